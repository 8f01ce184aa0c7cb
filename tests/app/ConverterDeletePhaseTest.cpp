// The built converter's delete phase, call by call: another program saving
// a legacy file anew while the converter is stopped at any call of that
// file's delete, or each call of the phase failing in turn, never costs a
// settings file that was not converted, and a later run finishes the job.
//
// The converter is traced (see ChildProcess.h): a counting run gives the
// calls of the pass, and each further run stops at one of them, where the
// test saves a file or makes the call fail with an error. The delete phase
// of a folder is every call after its last document's rename: the folder
// sync, each legacy file's watch, check, move aside, check and reading of
// the moved file, reading of the watch and delete, and the sync that makes
// the deletes durable. The saves are also made on systems that lack the
// no-replace rename, or hard links as well, where the moves aside and back
// take other calls. The work is bounded by the calls of that phase in a
// client folder with three presets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "contract/OutputName.h"
#include "support/ChildProcess.h"
#include "support/ClientConfigLegacy.h"
#include "support/ClientFolderRun.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

std::string ClientBytes(const std::string& skinname) {
  LegacyClientConfig config;
  config.skinname = skinname;
  return LegacyClientConfigBytes(config);
}

std::string PresetBytes(const std::string& title) {
  PlaylistWindowLegacy preset;
  preset.title = title;
  return preset.Bytes();
}

// The client configuration and three presets, all saved by the client as
// `version`; every version has the same size.
Tree ClientFolder(const std::string& version) {
  return {{"jarvui.cfg", ClientBytes(version)},
          {"userpresets/evening.cfg", PresetBytes("evening " + version)},
          {"userpresets/morning.cfg", PresetBytes("morning " + version)},
          {"userpresets/night.cfg", PresetBytes("night " + version)}};
}

// A legacy file of the folder: its path from the client folder, and its
// name in the calls of the pass, made in its own folder.
struct LegacyFile {
  std::string path;
  std::string name;
};

const LegacyFile kClientConfig{"jarvui.cfg", "jarvui.cfg"};
const LegacyFile kPreset{"userpresets/evening.cfg", "evening.cfg"};

// A kernel and file system as far as the moves aside and back differ on
// them: what they lack.
struct System {
  const char* name;
  std::vector<LackedCall> lacked;
};

const System kNative{"native", {}};
const System kWithoutNoReplace{"without RENAME_NOREPLACE", {{SYS_renameat2, EINVAL}}};
const System kWithoutRenameat2{"a kernel without renameat2", {{SYS_renameat2, ENOSYS}}};
const System kWithoutLinks{"without RENAME_NOREPLACE and hard links",
                           {{SYS_renameat2, EINVAL}, {SYS_linkat, EPERM}}};

// The calls of `file`'s delete in `phase`: from the first that names it or
// its aside name through the last.
std::vector<SystemCall> CallsOfTheDelete(const std::vector<SystemCall>& phase,
                                         const LegacyFile& file) {
  const auto names = [&file](const SystemCall& call) {
    return call.path == file.name || call.path == AsideName(file.name);
  };
  const auto first = std::find_if(phase.begin(), phase.end(), names);
  const auto last = std::find_if(phase.rbegin(), phase.rend(), names);
  if (first == phase.end()) return {};
  return std::vector<SystemCall>(first, last.base());
}

// Saves a new version of the file `path` of the client folder `folder`:
// written beside it and renamed over it.
void Save(const fs::path& folder, const std::string& path, const std::string& bytes) {
  WriteFile(folder / (path + ".saving"), bytes);
  fs::rename(folder / (path + ".saving"), folder / path);
}

// Writes `bytes`, as many as the open file `fd` holds, over its contents
// and sets its times back to what they were: only its change time tells.
void RewriteKeepingSizeAndTime(int fd, const std::string& bytes) {
  struct stat before;
  ASSERT_EQ(fstat(fd, &before), 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  const timespec times[] = {before.st_atim, before.st_mtim};
  // Each setting of the times sets the change time to the clock's present,
  // which moves on at last: the rewrite must show in it.
  struct stat after;
  do {
    ASSERT_EQ(futimens(fd, times), 0);
    ASSERT_EQ(fstat(fd, &after), 0);
  } while (after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
           after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
  ASSERT_EQ(after.st_size, before.st_size);
}

// The file `path` rewritten in place through its name, as by
// RewriteKeepingSizeAndTime.
void RewriteKeepingSizeAndTime(const fs::path& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  RewriteKeepingSizeAndTime(fd, bytes);
  close(fd);
}

class ConverterDeletePhaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* converter = std::getenv("CFG2XCF");
    ASSERT_NE(converter, nullptr) << "CFG2XCF must name the built converter";
    converter_ = converter;
    // The references: whole runs over the old and the new folder.
    check_.legacy = ClientFolder("old");
    for (const char* version : {"new", "old"}) {
      WriteTree(run_, ClientFolder(version));
      const ChildResult plain = Run(ChildRun{});
      ASSERT_TRUE(plain.exited && plain.exitStatus == 0) << plain.Describe();
      (version == std::string("new") ? newReference_ : check_.reference) = ReadTree(run_);
    }
    ASSERT_EQ(check_.reference.size(), check_.legacy.size());
    ASSERT_EQ(check_.reference.count("userpresets/evening.xcf"), 1u);
  }

  // The calls of the delete phase of a traced run over the old folder on
  // `system`, which converts as a plain run.
  void CountDeletePhase(const System& system, std::vector<SystemCall>* phase) {
    WriteTree(run_, check_.legacy);
    ChildRun counting;
    counting.traced = true;
    counting.keepCalls = true;
    counting.lacked = system.lacked;
    const ChildResult counted = Run(counting);
    ASSERT_TRUE(counted.exited && counted.exitStatus == 0) << system.name << counted.Describe();
    ASSERT_TRUE(ReadTree(run_) == check_.reference)
        << system.name << ": a traced run converts differently";
    *phase = DeletePhase(counted.calls);
    ASSERT_FALSE(phase->empty()) << system.name;
  }

  ChildResult Run(ChildRun how) {
    how.program = converter_;
    how.folder = run_.string();
    return RunChild(how);
  }

  // Runs the converter on the legacy folder as on `system`, making the acts
  // `before`, then saving a new version of `file` while the converter waits
  // at `point`; the run must get to `point` and end with status 0, and the
  // new save must be under the file's name.
  void RunSavingAt(const System& system, const LegacyFile& file, const SystemCall& point,
                   std::vector<CallAct> before, const std::string& where) {
    const std::string saved = ClientFolder("new").at(file.path);
    WriteTree(run_, check_.legacy);
    ChildRun saving;
    saving.traced = true;
    saving.lacked = system.lacked;
    saving.acts = std::move(before);
    saving.acts.push_back({point.number, [&](const SystemCall&) { Save(run_, file.path, saved); }});
    const ChildResult result = Run(saving);
    ASSERT_EQ(result.actedAt.size(), saving.acts.size())
        << where << ": the run ended before, " << result.Describe();
    EXPECT_EQ(result.actedAt.back().Describe(), point.Describe()) << where;
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << where << ": " << result.Describe();
    EXPECT_TRUE(ReadFile(run_ / file.path) == saved) << where << ": the new save is lost";
  }

  // The calls of each folder's delete phase: from the call after its last
  // document's rename to the change into the preset folder, and to the end
  // of the pass but its exit.
  static std::vector<SystemCall> DeletePhase(const std::vector<SystemCall>& calls) {
    std::vector<SystemCall> phase;
    size_t begin = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
      const SystemCall& call = calls[i];
      if (call.name.rfind("rename", 0) == 0 && IsTemporary(call.path)) {
        begin = i + 1;
      } else if (call.name == "chdir" || call.name == "exit_group") {
        if (begin != 0) phase.insert(phase.end(), calls.begin() + begin, calls.begin() + i);
        begin = 0;
      }
    }
    return phase;
  }

  // The converter as the installer starts it, after a run stopped at
  // `point`: it ends with status 0, and the folder is `reference`.
  void RerunFinishes(const Tree& reference, const std::string& point) {
    const ChildResult rerun = Run(ChildRun{});
    EXPECT_TRUE(rerun.exited && rerun.exitStatus == 0) << point << ": " << rerun.Describe();
    const ClientFolderCheck check{check_.legacy, {}, reference};
    for (const Finding& found : check.AfterFinishedRun(ReadTree(run_), "the rerun")) {
      ADD_FAILURE() << point << ": " << found.kind << ": " << found.detail;
    }
  }

  std::string converter_;
  WorkFolder work_;
  fs::path run_ = work_.path() / "client";  // the client folder of the runs
  ClientFolderCheck check_;
  Tree newReference_;
};

// A new version of the file saved while the converter waits at any call of
// that file's delete survives under its name with its new bytes, and the
// next run converts it; also where the moves aside and back fall back to
// other calls.
TEST_F(ConverterDeletePhaseTest, ASaveDuringTheDeleteSurvives) {
  for (const System& system : {kNative, kWithoutNoReplace, kWithoutLinks}) {
    std::vector<SystemCall> phase;
    ASSERT_NO_FATAL_FAILURE(CountDeletePhase(system, &phase));
    for (const LegacyFile& file : {kClientConfig, kPreset}) {
      const std::vector<SystemCall> points = CallsOfTheDelete(phase, file);
      ASSERT_GE(points.size(), 2u) << file.name << ": its check and its delete at least";
      for (const SystemCall& point : points) {
        const std::string where =
            std::string(system.name) + ": " + file.path + " saved at " + point.Describe();
        ASSERT_NO_FATAL_FAILURE(RunSavingAt(system, file, point, {}, where));
        EXPECT_FALSE(fs::exists(run_ / AsideName(file.path))) << where;

        Tree reference = check_.reference;
        reference[DocumentName(file.path.c_str())] =
            newReference_.at(DocumentName(file.path.c_str()));
        RerunFinishes(reference, where);
      }
    }
  }
}

// How another program's rewrite reaches the legacy file: through the name
// that holds the file at that moment (its own, or the aside name); through a
// second hard link in another folder, made before the run or at that moment;
// through a descriptor opened by such a link before the run, the link
// removed since; or by renaming the file away within its folder, writing it
// and renaming it back. Only the first raises an event naming the file in its
// folder.
enum class RewriteWay {
  kItsName,
  kLinkMadeBefore,
  kLinkMadeThen,
  kDescriptorOfARemovedLink,
  kRenamedAwayAndBack
};

// The file rewritten in place at any call of its delete before the unlink,
// with its size kept and its modification time set back, is the same file
// with other contents: the digest of the moved file shows it up to that
// file's reading, the change time during it, the watch on the file after
// it. It stays, and the next run converts it, whichever way the rewrite
// reaches it.
TEST_F(ConverterDeletePhaseTest, ARewriteWithItsTimeSetBackSurvives) {
  struct Case {
    const System& system;
    RewriteWay way;
    const char* how;
  };
  const Case cases[] = {
      {kNative, RewriteWay::kItsName, "through its name"},
      {kWithoutNoReplace, RewriteWay::kItsName, "through its name"},
      {kWithoutLinks, RewriteWay::kItsName, "through its name"},
      {kNative, RewriteWay::kLinkMadeBefore, "through a link made elsewhere before the run"},
      {kNative, RewriteWay::kLinkMadeThen, "through a link made elsewhere then"},
      {kNative, RewriteWay::kDescriptorOfARemovedLink,
       "through a descriptor of a link elsewhere, removed before the run"},
      {kNative, RewriteWay::kRenamedAwayAndBack, "renamed away, rewritten and renamed back"},
  };
  for (const Case& c : cases) {
    std::vector<SystemCall> phase;
    ASSERT_NO_FATAL_FAILURE(CountDeletePhase(c.system, &phase));
    for (const LegacyFile& file : {kClientConfig, kPreset}) {
      std::vector<SystemCall> points = CallsOfTheDelete(phase, file);
      ASSERT_GE(points.size(), 2u);
      ASSERT_EQ(points.back().path, AsideName(file.name)) << points.back().Describe();
      points.pop_back();  // the unlink
      const std::string rewritten = ClientFolder("new").at(file.path);
      ASSERT_EQ(rewritten.size(), check_.legacy.at(file.path).size());
      const fs::path elsewhere = work_.path() / "elsewhere" / file.name;
      for (const SystemCall& point : points) {
        const std::string where = std::string(c.system.name) + ": " + file.path + " rewritten " +
                                  c.how + " at " + point.Describe();
        WriteTree(run_, check_.legacy);
        fs::create_directories(elsewhere.parent_path());
        fs::remove(elsewhere);
        int opened = -1;
        if (c.way == RewriteWay::kLinkMadeBefore || c.way == RewriteWay::kDescriptorOfARemovedLink)
          fs::create_hard_link(run_ / file.path, elsewhere);
        if (c.way == RewriteWay::kDescriptorOfARemovedLink) {
          opened = open(elsewhere.c_str(), O_WRONLY | O_CLOEXEC);
          ASSERT_GE(opened, 0) << where;
          fs::remove(elsewhere);
        }
        ChildRun rewriting;
        rewriting.traced = true;
        rewriting.lacked = c.system.lacked;
        rewriting.acts = {{point.number, [&](const SystemCall&) {
                             const fs::path aside = run_ / AsideName(file.path);
                             const fs::path holder = fs::exists(aside) ? aside : run_ / file.path;
                             const fs::path away = holder.parent_path() / "away.tmp";
                             fs::path written = holder;
                             if (c.way == RewriteWay::kLinkMadeThen)
                               fs::create_hard_link(holder, elsewhere);
                             if (c.way == RewriteWay::kLinkMadeBefore ||
                                 c.way == RewriteWay::kLinkMadeThen) {
                               written = elsewhere;
                             } else if (c.way == RewriteWay::kRenamedAwayAndBack) {
                               fs::rename(holder, away);
                               written = away;
                             }
                             const int fd = c.way == RewriteWay::kDescriptorOfARemovedLink
                                                ? opened
                                                : open(written.c_str(), O_WRONLY | O_CLOEXEC);
                             ASSERT_GE(fd, 0);
                             RewriteKeepingSizeAndTime(fd, rewritten);
                             if (fd != opened) close(fd);
                             if (c.way == RewriteWay::kRenamedAwayAndBack) fs::rename(away, holder);
                           }}};
        const ChildResult result = Run(rewriting);
        if (opened >= 0) close(opened);
        ASSERT_EQ(result.actedAt.size(), 1u)
            << where << ": the run ended before, " << result.Describe();
        EXPECT_TRUE(result.exited && result.exitStatus == 0) << where << ": " << result.Describe();
        EXPECT_TRUE(ReadFile(run_ / file.path) == rewritten) << where << ": the rewrite is lost";

        Tree reference = check_.reference;
        reference[DocumentName(file.path.c_str())] =
            newReference_.at(DocumentName(file.path.c_str()));
        RerunFinishes(reference, where);
      }
    }
  }
}

// The move back, made when the moved file could not be confirmed (its
// check failing here), never replaces a save that took the name meanwhile,
// whichever of its calls the save lands at: on a kernel or file system
// without the no-replace rename, and on one without hard links too, where
// the file is copied back.
TEST_F(ConverterDeletePhaseTest, ASaveDuringTheMoveBackSurvives) {
  for (const System& system : {kNative, kWithoutNoReplace, kWithoutRenameat2, kWithoutLinks}) {
    std::vector<SystemCall> phase;
    ASSERT_NO_FATAL_FAILURE(CountDeletePhase(system, &phase));
    for (const LegacyFile& file : {kClientConfig, kPreset}) {
      const std::vector<SystemCall> calls = CallsOfTheDelete(phase, file);
      // The check of the moved file: its open under the aside name.
      const auto check = std::find_if(calls.rbegin(), calls.rend(), [&file](const SystemCall& c) {
        return c.name == "openat" && c.path == AsideName(file.name);
      });
      ASSERT_NE(check, calls.rend()) << system.name << ": " << file.name;
      const CallAct failedCheck{check->number, nullptr, EIO};

      WriteTree(run_, check_.legacy);
      ChildRun counting;
      counting.traced = true;
      counting.keepCalls = true;
      counting.lacked = system.lacked;
      counting.acts = {failedCheck};
      const ChildResult counted = Run(counting);
      ASSERT_TRUE(counted.exited && counted.exitStatus == 0) << counted.Describe();
      EXPECT_TRUE(ReadFile(run_ / file.path) == check_.legacy.at(file.path));
      std::vector<SystemCall> moveBack;
      for (const SystemCall& call : CallsOfTheDelete(DeletePhase(counted.calls), file)) {
        if (call.number > check->number) moveBack.push_back(call);
      }
      ASSERT_FALSE(moveBack.empty()) << system.name << ": " << file.name;

      for (const SystemCall& point : moveBack) {
        const std::string where =
            std::string(system.name) + ": " + file.path + " saved at " + point.Describe();
        ASSERT_NO_FATAL_FAILURE(RunSavingAt(system, file, point, {failedCheck}, where));
        // The file read stays aside, or, when the save came after the move
        // back, went with the name the save then took.
        const fs::path aside = run_ / AsideName(file.path);
        EXPECT_TRUE(!fs::exists(aside) || ReadFile(aside) == check_.legacy.at(file.path)) << where;
      }
    }
  }
}

// Whether `call` is one of the pass's own calls on files and folders: one
// that names a path, a sync, a close, a change of folder or the watch of a
// file being deleted (its reading among them). A sanitizer's
// runtime makes calls of its own in between (pipe2 and write, to probe
// memory), which the silent pass never makes there.
bool IsFileWork(const SystemCall& call) {
  return !call.path.empty() || call.name == "fsync" || call.name == "close" ||
         call.name == "fchdir" || call.name == "getcwd" || call.name == "inotify_init1" ||
         call.name == "inotify_rm_watch" || call.name == "read";
}

// Each call of the delete phase failing in turn (EIO; the moves aside also
// with EINVAL and ENOSYS, as on a file system or kernel without
// RENAME_NOREPLACE, where a plain rename takes over; the calls of the watch
// for writes also with ENOSYS, EMFILE and ENOSPC, as without inotify or
// with its limits reached) loses no settings file: each is under its name,
// converted, or aside with its document stored; and a rerun leaves the
// converted folder with nothing aside. A move aside that falls back to the
// plain rename still converts, and so does a delete without its watch.
TEST_F(ConverterDeletePhaseTest, AFailingCallOfTheDeletePhaseLosesNothing) {
  std::vector<SystemCall> deletePhase;
  ASSERT_NO_FATAL_FAILURE(CountDeletePhase(kNative, &deletePhase));
  int failedRuns = 0, fellBack = 0, unwatched = 0;
  for (const SystemCall& point : deletePhase) {
    if (!IsFileWork(point)) continue;
    std::vector<int> errors = {EIO};
    const bool moveAside = point.name == "renameat2";
    if (moveAside) errors.insert(errors.end(), {EINVAL, ENOSYS});
    const bool watch = point.name.rfind("inotify_", 0) == 0;
    if (watch) errors.insert(errors.end(), {ENOSYS, EMFILE, ENOSPC});
    for (const int error : errors) {
      const std::string where = point.Describe() + " failing with errno " + std::to_string(error);
      WriteTree(run_, check_.legacy);
      ChildRun failing;
      failing.traced = true;
      failing.acts = {{point.number, nullptr, error}};
      const ChildResult result = Run(failing);
      ASSERT_EQ(result.actedAt.size(), 1u)
          << where << ": the run ended before, " << result.Describe();
      EXPECT_EQ(result.actedAt[0].Describe(), point.Describe()) << where;
      EXPECT_TRUE(result.exited && result.exitStatus == 0) << where << ": " << result.Describe();
      const Tree after = ReadTree(run_);
      bool both = false;
      int temporaries = 0;
      for (const Finding& found : check_.AfterInterruptedRun(after, &both, &temporaries)) {
        ADD_FAILURE() << where << ": " << found.kind << ": " << found.detail;
      }
      EXPECT_EQ(temporaries, 0) << where;
      if (moveAside && error != EIO) {
        EXPECT_TRUE(after == check_.reference) << where << ": the plain rename did not take over";
        ++fellBack;
      }
      if (watch) {
        EXPECT_TRUE(after == check_.reference) << where << ": the delete needs its watch";
        ++unwatched;
      }
      ++failedRuns;
      RerunFinishes(check_.reference, where);
    }
  }
  EXPECT_EQ(fellBack, 8);  // the four moves aside, each with two errors
  // The descriptor's making and each file's watch, each with four errors
  // (the watch of a file whose last name went is left to the kernel).
  EXPECT_EQ(unwatched, 20);
  std::cout << "delete phase: " << deletePhase.size() << " calls, " << failedRuns
            << " runs with a failing call" << std::endl;
}

// The ways a delete finds no watch for writes: a kernel without inotify, a
// user whose inotify instances other programs used up (the run then has no
// descriptor to watch with), and the user's watch limit reached. The
// limit on watches (hundreds of thousands) is too large to use up in a
// test: inotify_add_watch is made to fail as it then does.
struct Unwatched {
  const char* name;
  std::vector<LackedCall> lacked;
  bool instancesUsedUp;
};

const Unwatched kUnwatched[] = {
    {"without inotify", {{SYS_inotify_init1, ENOSYS}}, false},
    {"with the watch limit reached", {{SYS_inotify_add_watch, ENOSPC}}, false},
    {"with the user's inotify instances used up", {}, true},
};

// Runs `body` as the unprivileged user holding every inotify instance that
// user may have, so that the converter started in it gets none. `*converter`
// is copied into `folder` first and names the copy: the build may lie where
// that user may not go.
void WithInstancesUsedUp(const fs::path& folder, std::string* converter,
                         const std::function<void()>& body) {
  *converter = CopyForUnprivileged(*converter, folder).string();
  EXPECT_TRUE(RunUnprivileged(folder, [&] {
    std::vector<int> instances;
    int instance;
    while ((instance = inotify_init1(IN_CLOEXEC)) >= 0) instances.push_back(instance);
    ASSERT_EQ(errno, EMFILE) << "the instances end for another reason";
    body();
    for (const int held : instances) close(held);
  }));
}

// Without a watch, a new save under the file's name or a rewrite in place
// with the size kept and the time set back, landing at any call of the
// delete from its first through the move aside, is never deleted: the
// moved file is checked again, its identity and the digest of its bytes.
// The change stays under the name, and the next run converts it; in the
// work folder in memory and in a folder on the disk alike.
TEST_F(ConverterDeletePhaseTest, WithoutAWatchAChangeBeforeTheMoveAsideSurvives) {
  const TempFolder disk;
  for (const auto& [place, folder] :
       {std::pair{"in memory", work_.path()}, std::pair{"on the disk", disk.path()}}) {
    SCOPED_TRACE(place);
    run_ = folder / "client";
    for (const Unwatched& way : kUnwatched) {
      const auto run = [&] {
        const System system{way.name, way.lacked};
        std::vector<SystemCall> phase;
        ASSERT_NO_FATAL_FAILURE(CountDeletePhase(system, &phase));
        ASSERT_TRUE(std::none_of(phase.begin(), phase.end(),
                                 [&](const SystemCall& call) {
                                   return way.instancesUsedUp && call.name == "inotify_add_watch";
                                 }))
            << way.name << ": the run had an inotify descriptor";
        for (const LegacyFile& file : {kClientConfig, kPreset}) {
          std::vector<SystemCall> points = CallsOfTheDelete(phase, file);
          const auto moveAside = std::find_if(
              points.begin(), points.end(),
              [&](const SystemCall& c) { return c.name == "renameat2" && c.path == file.name; });
          ASSERT_NE(moveAside, points.end()) << way.name << ": " << file.name;
          points.erase(moveAside + 1, points.end());
          const std::string changed = ClientFolder("new").at(file.path);
          ASSERT_EQ(changed.size(), check_.legacy.at(file.path).size());
          for (const bool rewrite : {false, true}) {
            for (const SystemCall& point : points) {
              const std::string where = std::string(way.name) + ": " + file.path +
                                        (rewrite ? " rewritten in place at " : " saved at ") +
                                        point.Describe();
              WriteTree(run_, check_.legacy);
              ChildRun changing;
              changing.traced = true;
              changing.lacked = way.lacked;
              changing.acts = {{point.number, [&](const SystemCall&) {
                                  if (rewrite) {
                                    RewriteKeepingSizeAndTime(run_ / file.path, changed);
                                  } else {
                                    Save(run_, file.path, changed);
                                  }
                                }}};
              const ChildResult result = Run(changing);
              ASSERT_EQ(result.actedAt.size(), 1u)
                  << where << ": the run ended before, " << result.Describe();
              EXPECT_TRUE(result.exited && result.exitStatus == 0)
                  << where << ": " << result.Describe();
              EXPECT_TRUE(ReadFile(run_ / file.path) == changed) << where << ": the change is lost";
              EXPECT_FALSE(fs::exists(run_ / AsideName(file.path))) << where;

              Tree reference = check_.reference;
              reference[DocumentName(file.path.c_str())] =
                  newReference_.at(DocumentName(file.path.c_str()));
              RerunFinishes(reference, where);
            }
          }
        }
      };
      if (way.instancesUsedUp) {
        WithInstancesUsedUp(folder, &converter_, run);
      } else {
        run();
      }
    }
  }
}

// One inotify descriptor serves the whole run, so the events of every
// earlier file's watch that is still alive (a deleted file another program
// holds open keeps its watch) wait in its queue ahead of those of the file
// being deleted. Hundreds of such events, more than one reading of the
// queue takes, come before the write to the last file, made in place with
// its size and time kept once its digest was taken: the write is still
// seen, and the file stays under its name with the new bytes.
TEST_F(ConverterDeletePhaseTest, AWriteBehindManyEarlierEventsIsSeen) {
  constexpr int kPresets = 400;
  Tree legacy = {{"jarvui.cfg", ClientBytes("old")}};
  for (int i = 0; i < kPresets; ++i) {
    legacy["userpresets/p" + std::to_string(1000 + i) + ".cfg"] =
        PresetBytes("preset " + std::to_string(1000 + i));
  }
  WriteTree(run_, legacy);
  ChildRun counting;
  counting.traced = true;
  counting.keepCalls = true;
  const ChildResult counted = Run(counting);
  ASSERT_TRUE(counted.exited && counted.exitStatus == 0) << counted.Describe();
  // The last delete of the run, and the reading of the watch right before it.
  const auto unlink = std::find_if(counted.calls.rbegin(), counted.calls.rend(),
                                   [](const SystemCall& c) { return c.name == "unlink"; });
  ASSERT_NE(unlink, counted.calls.rend());
  const auto reading = std::find_if(unlink, counted.calls.rend(),
                                    [](const SystemCall& c) { return c.name == "read"; });
  ASSERT_NE(reading, counted.calls.rend());
  const std::string last =
      "userpresets/" + fs::path(unlink->path).filename().string();
  const std::string aside = AsideName(last);
  ASSERT_EQ(legacy.count(last), 1u) << unlink->Describe();

  WriteTree(run_, legacy);
  std::vector<int> held;
  for (const auto& [path, bytes] : legacy) {
    if (path == last || path == "jarvui.cfg") continue;
    const int fd = open((run_ / path).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    held.push_back(fd);
  }
  const std::string number = last.substr(last.size() - 8, 4);
  ASSERT_EQ(PresetBytes("preset " + number), legacy.at(last));
  const std::string rewritten = PresetBytes("PRESET " + number);
  ASSERT_EQ(rewritten.size(), legacy.at(last).size());
  ChildRun writing;
  writing.traced = true;
  writing.acts = {{reading->number, [&](const SystemCall&) {
                     for (const int fd : held) ASSERT_EQ(pwrite(fd, "J", 1, 0), 1);
                     RewriteKeepingSizeAndTime(run_ / aside, rewritten);
                   }}};
  const ChildResult result = Run(writing);
  for (const int fd : held) close(fd);
  ASSERT_EQ(result.actedAt.size(), 1u) << "the run ended before, " << result.Describe();
  EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.Describe();
  EXPECT_TRUE(ReadFile(run_ / last) == rewritten) << last << ": the write is lost";
  EXPECT_FALSE(fs::exists(run_ / aside));
}

// An unlink of the moved file that fails (here with EBUSY) puts the file
// back under its name, and the report line of a verbose run carries the
// system's words for the unlink's error. When the move back fails too (here
// with EIO), the file is no longer under its name: the line says where it
// stays, and the next run moves it back and converts it.
TEST_F(ConverterDeletePhaseTest, AFailedUnlinkIsReportedWithItsError) {
  WriteTree(run_, check_.legacy);
  ChildRun verbose;
  verbose.traced = true;
  verbose.keepCalls = true;
  verbose.arguments = {"--verbose"};
  const ChildResult counted = Run(verbose);
  ASSERT_TRUE(counted.exited && counted.exitStatus == 0) << counted.Describe();
  const auto unlink = std::find_if(
      counted.calls.begin(), counted.calls.end(),
      [](const SystemCall& c) { return c.name == "unlink" && c.path == AsideName(kPreset.name); });
  ASSERT_NE(unlink, counted.calls.end());

  WriteTree(run_, check_.legacy);
  verbose.acts = {{unlink->number, nullptr, EBUSY}};
  const ChildResult result = Run(verbose);
  ASSERT_EQ(result.actedAt.size(), 1u) << result.Describe();
  EXPECT_TRUE(result.exited && result.exitStatus == 1) << result.Describe();
  const std::string line =
      "kept " + kPreset.path + ": could not be deleted: " + std::strerror(EBUSY) + ";";
  EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
  EXPECT_TRUE(ReadFile(run_ / kPreset.path) == check_.legacy.at(kPreset.path));
  EXPECT_FALSE(fs::exists(run_ / AsideName(kPreset.path)));

  const auto moveBack =
      std::find_if(result.calls.begin(), result.calls.end(), [&](const SystemCall& c) {
        return c.number > unlink->number && c.name == "renameat2";
      });
  ASSERT_NE(moveBack, result.calls.end()) << result.Describe();
  WriteTree(run_, check_.legacy);
  verbose.keepCalls = false;
  verbose.acts = {{unlink->number, nullptr, EBUSY}, {moveBack->number, nullptr, EIO}};
  const ChildResult stuck = Run(verbose);
  ASSERT_EQ(stuck.actedAt.size(), 2u) << stuck.Describe();
  EXPECT_TRUE(stuck.exited && stuck.exitStatus == 1) << stuck.Describe();
  const std::string aside = AsideName(kPreset.path);
  EXPECT_NE(stuck.output.find(line.substr(0, line.size() - 1) + "; it stays at " + aside),
            std::string::npos)
      << stuck.output;
  EXPECT_FALSE(fs::exists(run_ / kPreset.path));
  EXPECT_TRUE(ReadFile(run_ / aside) == check_.legacy.at(kPreset.path));
  const ChildResult next = Run(ChildRun{});
  EXPECT_TRUE(next.exited && next.exitStatus == 0) << next.Describe();
  EXPECT_FALSE(fs::exists(run_ / kPreset.path));
  EXPECT_FALSE(fs::exists(run_ / aside));
}

}  // namespace
