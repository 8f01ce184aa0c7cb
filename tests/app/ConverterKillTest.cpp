// The built converter, killed with SIGKILL at every system call of a pass
// over a client folder with twelve presets, never loses or damages a
// settings file, and a later run finishes the job.
//
// A kill point is the number of a system call, counted from the pass's first
// call: the converter is traced and killed as it enters that call, so each
// point is repeatable and independent of timing. Every call is one: the
// client configuration's conversion, store and every step of its deletion
// (the check, the move aside, the check of the moved name and the delete),
// the change into the preset folder and its listing, and the presets'
// group: each preset read and its document written into its temporary, the
// group's commit (the writeback started for every temporary, then each one
// synced, closed and renamed), the folder sync and every preset's deletion.
// The work is bounded by the folder, some 350 runs killed and as many
// reruns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "contract/OutputName.h"
#include "support/ChildProcess.h"
#include "support/ClientConfigLegacy.h"
#include "support/ClientFolderRun.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Presets enough for a group of several, and for one of more than 16 KiB.
constexpr int kPresets = 12;

// ---------------------------------------------------------------------------
// The client folder.

// A client configuration of more than one read buffer (16 KiB), so that the
// pass is also killed between two reads of one file.
std::string ClientConfiguration() {
  LegacyClientConfig config;
  config.skinname = "Midnight";
  config.themename = "Blue";
  config.layoutname = "Compact";
  config.lastprimarylistname = "Evening & night.playlist";
  config.randomplay = 1;
  config.repeatmode = 2;
  config.pattern1 = {"beatles", "stones <live>"};
  config.pattern3 = {"\"quoted\"", "caf\xE9"};
  for (int i = 0; i < 450; ++i) {
    config.recentfile.push_back(
        {"C:\\Music\\Album " + std::to_string(i) + "\\track.mod", "track " + std::to_string(i)});
  }
  config.recentplaylist = {{"C:\\Music\\Evening.playlist", "Evening"}};
  LegacyEqualizer rock;
  rock.name = "Rock";
  for (int i = 0; i < 10; ++i) rock.gain[i] = i - 4;
  config.equalizer = {rock, LegacyEqualizer{"Flat", {}, 0}};
  config.activeequalizer = 1;
  config.reverb = {LegacyReverb{"Hall", 80, 100, 20, 30}};
  config.wavescope.colorscheme = "green.png";
  config.configwindowposition[2] = 740;
  return LegacyClientConfigBytes(config);
}

// Preset `index`, its settings drawn from `random`; every fiftieth has more
// than 16 KiB of column entries, the first of them the eighth.
std::string Preset(int index, std::mt19937& random) {
  const auto pick = [&random](uint32_t choices) {
    return static_cast<int32_t>(random() % choices);
  };
  const char* const decorations[] = {"", " & friends", " <live>", " \"quoted\"", " caf\xE9"};
  const char* const faces[] = {"MS Sans Serif", "Tahoma", "Courier New", "Verdana"};
  PlaylistWindowLegacy preset;
  preset.title = "Window " + std::to_string(index) + decorations[index % 5];
  preset.currentlist = "list" + std::to_string(pick(1000)) + ".playlist";
  if (pick(2) != 0) preset.lists = "C:\\Lists\\" + std::to_string(index);
  preset.alwaysontop = static_cast<uint8_t>(pick(2));
  preset.hidecaption = static_cast<uint8_t>(pick(2));
  preset.reversesort = static_cast<uint8_t>(pick(2));
  preset.fontheight = 60 + pick(80);
  preset.fontweight = 100 * pick(10);
  preset.fontitalic = static_cast<uint8_t>(pick(2));
  preset.fontfacename = faces[pick(4)];
  preset.colormode = pick(3);
  preset.normalbackcolor = static_cast<uint32_t>(random() & 0xFFFFFF);
  preset.selectedtextcolor = static_cast<uint32_t>(random() & 0xFFFFFF);
  preset.opacity = static_cast<float>(pick(101)) / 100.0f;
  preset.shortcut = pick(3) == 0 ? '\0' : static_cast<char>('A' + pick(26));
  preset.showhgrid = static_cast<uint8_t>(pick(2));
  preset.fields.resize(static_cast<size_t>(1 + pick(29)));
  if (index % 50 == 7) {
    for (int i = 0; i < 800; ++i) {
      preset.fields.push_back({"Column " + std::to_string(i), 40 + i, i % 3});
    }
  }
  const int32_t fieldCount = static_cast<int32_t>(preset.fields.size());
  preset.columns.clear();
  for (int32_t i = pick(3); i < fieldCount; i += 1 + pick(4)) preset.columns.push_back(i);
  preset.sorthierarchy.clear();
  for (int i = pick(4); i > 0; --i) {
    preset.sorthierarchy.push_back(pick(static_cast<uint32_t>(fieldCount)));
  }
  return preset.Bytes();
}

std::string PresetName(int index) {
  const std::string number = std::to_string(index);
  if (index == 9) return std::string(251, 'L') + ".cfg";  // 255 bytes, the longest a name may be
  if (index % 7 == 3) return "Late Night " + number + ".cfg";
  if (index % 11 == 5) return "MIX_" + number + ".cfg";
  return "preset-" + std::string(3 - std::min<size_t>(3, number.size()), '0') + number + ".cfg";
}

struct ClientFolder {
  Tree files;
  std::set<std::string> leftAlone;  // files that no run converts
};

// A jarvui.cfg and kPresets presets, plus files the pass leaves alone: a
// preset of another format, two presets whose documents would share a name
// and a file that is no preset.
ClientFolder LegacyClientFolder() {
  ClientFolder folder;
  folder.files["jarvui.cfg"] = ClientConfiguration();
  std::mt19937 random(20240611);
  for (int i = 0; i < kPresets; ++i) {
    folder.files["userpresets/" + PresetName(i)] = Preset(i, random);
  }
  folder.leftAlone = {"userpresets/other format.cfg", "userpresets/twin.cfg.cfg",
                      "userpresets/twin.xcf.cfg", "userpresets/notes.txt"};
  folder.files["userpresets/other format.cfg"] =
      "JARVCLIENTCONTROL_PLAYLIST10" + std::string(200, '\1');
  folder.files["userpresets/twin.cfg.cfg"] = PlaylistWindowLegacy().Bytes();
  folder.files["userpresets/twin.xcf.cfg"] = PlaylistWindowLegacy().Bytes();
  folder.files["userpresets/notes.txt"] = "not a preset";
  return folder;
}

// How the documents were stored in a run whose calls were `calls`: the
// numbers of the calls that created and renamed temporaries and deleted
// legacy files (under their aside names), the client configuration's first.
struct PresetStores {
  std::vector<uint64_t> creates;  // of a temporary
  std::vector<uint64_t> renames;  // of a temporary over its document
  std::vector<uint64_t> deletes;  // of a legacy file moved aside
};

PresetStores FindPresetStores(const std::vector<SystemCall>& calls) {
  PresetStores stores;
  for (const SystemCall& call : calls) {
    if (call.name == "openat" && IsTemporary(call.path)) stores.creates.push_back(call.number);
    if (call.name.rfind("rename", 0) == 0 && IsTemporary(call.path)) {
      stores.renames.push_back(call.number);
    }
    if (call.name.rfind("unlink", 0) == 0 && IsAside(call.path)) {
      stores.deletes.push_back(call.number);
    }
  }
  return stores;
}

// ---------------------------------------------------------------------------
// What went wrong, by kind, with the kill points it went wrong at.

class Findings {
 public:
  void Add(const std::string& kind, const std::string& killPoint, const std::string& detail) {
    Kind& found = kinds_[kind];
    if (found.killPoints.insert(killPoint).second && found.examples.size() < 3) {
      found.examples.push_back("after a kill at " + killPoint + ": " + detail);
    }
  }

  // One test failure per kind.
  void Report(size_t killPoints) const {
    for (const auto& [kind, found] : kinds_) {
      std::string text = kind + ", at " + std::to_string(found.killPoints.size()) + " of " +
                         std::to_string(killPoints) + " kill points; first:";
      for (const std::string& example : found.examples) text += "\n  " + example;
      ADD_FAILURE() << text;
    }
  }

 private:
  struct Kind {
    std::set<std::string> killPoints;
    std::vector<std::string> examples;
  };
  std::map<std::string, Kind> kinds_;
};

class ConverterKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* converter = std::getenv("CFG2XCF");
    ASSERT_NE(converter, nullptr) << "CFG2XCF must name the built converter";
    converter_ = converter;
  }

  ChildResult Run(ChildRun how) {
    how.program = converter_;
    how.folder = run_.string();
    return RunChild(how);
  }

  // The converter as the installer starts it: it ends by itself with status
  // 0 and prints nothing.
  void Rerun(const std::string& killPoint, Findings* findings) {
    const ChildResult result = Run(ChildRun{});
    if (!result.exited || result.exitStatus != 0 || !result.output.empty()) {
      findings->Add("the rerun failed or printed", killPoint,
                    result.Describe() + ", printed \"" + result.output + "\"");
    }
  }

  // After a kill: see ClientFolderCheck::AfterInterruptedRun.
  void CheckAfterKill(const Tree& now, const std::string& killPoint, Findings* findings,
                      int* bothKept, int* temporaryKept) {
    bool both = false;
    int temporaries = 0;
    for (const Finding& found : check_.AfterInterruptedRun(now, &both, &temporaries)) {
      findings->Add(found.kind + " after a kill", killPoint, found.detail);
    }
    *bothKept += both;
    *temporaryKept += temporaries > 0;
  }

  // After a run to its end (`run` says which): the folder is the reference
  // folder, with no temporary and no file aside.
  void CheckFinished(const Tree& now, const std::string& run, const std::string& killPoint,
                     Findings* findings) {
    for (const Finding& found : check_.AfterFinishedRun(now, run)) {
      findings->Add(found.kind, killPoint, found.detail);
    }
  }

  std::string converter_;
  WorkFolder work_;
  const fs::path run_ = work_.path() / "client";
  const ClientFolder folder_ = LegacyClientFolder();
  ClientFolderCheck check_{folder_.files, folder_.leftAlone, {}};
};

TEST_F(ConverterKillTest, EveryKillKeepsEachSettingsFileAndARerunFinishesTheJob) {
  // The reference: one unkilled run. It converts all but the files the pass
  // leaves alone.
  WriteTree(run_, check_.legacy);
  const ChildResult plain = Run(ChildRun{});
  ASSERT_TRUE(plain.exited && plain.exitStatus == 0) << plain.Describe();
  ASSERT_EQ(plain.output, "");
  check_.reference = ReadTree(run_);
  std::set<std::string> referenceNames, expectedNames = folder_.leftAlone;
  for (const auto& entry : check_.reference) referenceNames.insert(entry.first);
  for (const auto& entry : check_.legacy) {
    if (folder_.leftAlone.count(entry.first) == 0)
      expectedNames.insert(DocumentName(entry.first.c_str()));
  }
  ASSERT_EQ(referenceNames, expectedNames);

  // One traced run to its end: tracing changes nothing, and its calls give
  // the kill points.
  WriteTree(run_, check_.legacy);
  ChildRun counting;
  counting.traced = true;
  counting.keepCalls = true;
  const ChildResult counted = Run(counting);
  ASSERT_TRUE(counted.exited && counted.exitStatus == 0) << counted.Describe();
  ASSERT_EQ(counted.output, "");
  ASSERT_TRUE(ReadTree(run_) == check_.reference) << "a traced run converts differently";

  // The client configuration alone, then the presets as one group: every
  // temporary created before the first is renamed, every document renamed
  // before the first legacy file is deleted.
  const PresetStores stores = FindPresetStores(counted.calls);
  ASSERT_EQ(stores.creates.size(), 1u + kPresets);
  ASSERT_EQ(stores.renames.size(), 1u + kPresets);
  ASSERT_EQ(stores.deletes.size(), 1u + kPresets);
  EXPECT_LT(stores.creates.back(), stores.renames[1]) << "the presets were stored one by one";
  EXPECT_LT(stores.renames.back(), stores.deletes[1]);
  std::vector<uint64_t> killPoints(counted.calls.size());
  for (size_t i = 0; i < killPoints.size(); ++i) killPoints[i] = i + 1;

  // A run may make fewer calls than the counting run did: nothing makes two
  // runs alike (a sanitizer's runtime, for one, may make calls of its own).
  // One that ends before its kill point is a complete run, checked as such.
  Findings findings;
  int landed = 0, endedBefore = 0, bothKept = 0, temporaryKept = 0;
  std::map<std::string, int> killedIn;
  for (const uint64_t killAt : killPoints) {
    WriteTree(run_, check_.legacy);
    ChildRun killing;
    killing.traced = true;
    killing.killAt = killAt;
    const ChildResult killed = Run(killing);
    std::string point = "#" + std::to_string(killAt);
    if (killed.killed) {
      ++landed;
      ++killedIn[killed.killedAt.name];
      point = killed.killedAt.Describe();
      CheckAfterKill(ReadTree(run_), point, &findings, &bothKept, &temporaryKept);
    } else {
      ++endedBefore;
      if (!killed.exited || killed.exitStatus != 0) {
        findings.Add("a traced run failed", point, killed.Describe());
      }
      CheckFinished(ReadTree(run_), "a run that ended before its kill point", point, &findings);
    }
    if (!killed.output.empty()) findings.Add("a killed run printed", point, killed.output);

    Rerun(point, &findings);
    CheckFinished(ReadTree(run_), "the rerun", point, &findings);
  }

  std::cout << "pass: calls 1 to " << counted.calls.size() << ", the presets' temporaries created "
            << stores.creates[1] << " to " << stores.creates.back() << ", renamed "
            << stores.renames[1] << " to " << stores.renames.back() << ", legacy files deleted "
            << stores.deletes[1] << " to " << stores.deletes.back() << "\n"
            << "kill points: " << killPoints.size() << " tried, " << landed << " landed, "
            << endedBefore << " runs ended before their kill point\n"
            << "after the kill: legacy file and document both present " << bothKept
            << " times, a temporary present " << temporaryKept << " times\nkilled in:";
  for (const auto& [name, count] : killedIn) std::cout << " " << name << " " << count;
  std::cout << std::endl;
  findings.Report(killPoints.size());
}


// The numbers of the calls of `calls`, a whole run's, that tidy up after an
// interrupted run: from the first call to the first open of the client
// configuration for its conversion, and from the change into the preset
// folder to the first open of a preset there. The calls between and after
// them convert and delete, as in a run with nothing to tidy, whose every
// call the sweep above kills at. All of them when those calls are not
// found.
std::vector<uint64_t> TidyUpCalls(const std::vector<SystemCall>& calls) {
  const auto opens = [](const SystemCall& call, bool preset) {
    return call.name == "openat" &&
           (preset ? call.path.find('/') == std::string::npos &&
                         call.path.size() > 4 &&
                         call.path.compare(call.path.size() - 4, 4, ".cfg") == 0
                   : call.path == "jarvui.cfg");
  };
  const auto clientRead =
      std::find_if(calls.begin(), calls.end(), [&](const SystemCall& c) { return opens(c, false); });
  const auto intoPresets = std::find_if(clientRead, calls.end(), [](const SystemCall& c) {
    return c.name == "chdir" && c.path == "userpresets";
  });
  const auto presetRead =
      std::find_if(intoPresets, calls.end(), [&](const SystemCall& c) { return opens(c, true); });
  std::vector<uint64_t> numbers;
  for (const SystemCall& call : calls) {
    const bool tidying = presetRead == calls.end() ||
                         call.number <= clientRead->number ||
                         (call.number >= intoPresets->number && call.number <= presetRead->number);
    if (tidying) numbers.push_back(call.number);
  }
  return numbers;
}

// A run killed between the moves aside and the deletes left the client
// configuration and two presets (the one of the longest name among them)
// in the scratch folders, their documents stored. The run that tidies
// this up is killed at each of its calls, the move back of each file and
// the scratch folders' removal among them: every legacy file is then under
// its name, or aside with its exact document stored, and a rerun finishes
// the job.
TEST_F(ConverterKillTest, EveryKillOfTheTidyUpKeepsEachSettingsFileAndARerunFinishesTheJob) {
  WriteTree(run_, check_.legacy);
  ASSERT_TRUE(Run(ChildRun{}).exited);
  check_.reference = ReadTree(run_);
  const std::vector<std::string> leftAside = {"jarvui.cfg", "userpresets/" + PresetName(9),
                                              "userpresets/" + PresetName(2)};
  Tree interrupted = check_.legacy;
  for (const std::string& path : leftAside) {
    interrupted.erase(path);
    const std::string document = DocumentName(path.c_str());
    interrupted[document] = check_.reference.at(document);
  }
  const auto writeInterrupted = [&] {
    WriteTree(run_, interrupted);
    for (const std::string& path : leftAside) {
      fs::create_directories((run_ / AsideName(path)).parent_path());
      WriteFile(run_ / AsideName(path), check_.legacy.at(path));
    }
  };

  writeInterrupted();
  ChildRun counting;
  counting.traced = true;
  counting.keepCalls = true;
  const ChildResult counted = Run(counting);
  ASSERT_TRUE(counted.exited && counted.exitStatus == 0) << counted.Describe();
  Findings findings;
  CheckFinished(ReadTree(run_), "the tidying run", "none", &findings);

  int bothKept = 0, temporaryKept = 0;
  const std::vector<uint64_t> killPoints = TidyUpCalls(counted.calls);
  for (const uint64_t killAt : killPoints) {
    writeInterrupted();
    ChildRun killing;
    killing.traced = true;
    killing.killAt = killAt;
    const ChildResult killed = Run(killing);
    const std::string point =
        killed.killed ? killed.killedAt.Describe() : "#" + std::to_string(killAt);
    if (killed.killed) CheckAfterKill(ReadTree(run_), point, &findings, &bothKept, &temporaryKept);
    Rerun(point, &findings);
    CheckFinished(ReadTree(run_), "the rerun", point, &findings);
  }
  findings.Report(killPoints.size());
}

}  // namespace
