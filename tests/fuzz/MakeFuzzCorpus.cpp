// Writes the seed corpus of the fuzz targets with the project's own legacy
// file builders: FOLDER/client_config, FOLDER/playlist_window and
// FOLDER/conversion_pass, one file per seed, named after what it holds.
// Existing files of the same names are replaced; others are left alone.
//
// The seeds are few and small, each showing the fuzzer one way a file is
// built or damaged: typical files, files cut short inside lists and
// blocks, counts past the end of the file, texts at and over the length
// limit, texts that need escaping, and (for the pass) folders with
// coinciding document names and unreadable files.
//
// Usage: make_fuzz_corpus FOLDER
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "ClientFolderInput.h"
#include "support/ClientConfigLegacy.h"
#include "support/LegacyBytes.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Seed {
  const char* name;
  std::string bytes;
};

// Texts an escaping writer must get right: every markup character, an
// entity reference already written, line ends, control and code-page bytes.
const char kAwkwardText[] = "a&b <c> \"d\" 'e' &amp; x\r\ny\n\x01\x1F\xE9\xFF";

// A client that has been in use for a while: lists, sound presets, names.
LegacyClientConfig InUseConfig() {
  LegacyClientConfig config;
  config.skinname = "Midnight";
  config.themename = "Blue";
  config.layoutname = "Compact";
  config.lastprimarylistname = "Evening.playlist";
  config.pattern1 = {"beatles", "stones"};
  config.pattern2 = {"live & unplugged"};
  config.pattern3 = {""};
  config.recentplaylist = {{"C:\\Music\\Evening.playlist", "Evening"}};
  config.recentfile = {{"C:\\Music\\intro.mod", "intro.mod"}, {"", ""}};
  LegacyEqualizer rock;
  rock.name = "Rock";
  for (int i = 0; i < 10; ++i) rock.gain[i] = i - 5;
  config.equalizer = {rock, LegacyEqualizer{}};
  config.activeequalizer = 1;
  LegacyReverb hall;
  hall.name = "Hall";
  hall.room = 80;
  config.reverb = {hall};
  config.configwindowposition[2] = 740;
  return config;
}

std::vector<Seed> ClientConfigSeeds() {
  const std::string inUse = LegacyClientConfigBytes(InUseConfig());
  LegacyOffsets at;
  LegacyClientConfigBytes(InUseConfig(), &at);

  LegacyClientConfig awkward;
  awkward.skinname = kAwkwardText;
  awkward.convertchars = kAwkwardText;
  awkward.pattern4 = {kAwkwardText};
  awkward.recentplaylist = {{kAwkwardText, kAwkwardText}};
  awkward.traytemplate = kAwkwardText;

  LegacyClientConfig longTexts;
  longTexts.skinname = std::string(1024, 's');   // the longest text read
  longTexts.themename = std::string(1025, 't');  // one byte too long

  LegacyClientConfig extremes;
  extremes.onstartup = std::numeric_limits<int32_t>::min();
  extremes.x = std::numeric_limits<int32_t>::max();
  extremes.activeequalizer = -1;
  extremes.activereverb = 7;  // beyond the list
  extremes.reverb = {LegacyReverb{}};
  extremes.configwindowposition[0] = std::numeric_limits<int32_t>::min();
  extremes.trailing = "bytes after the last field";

  LegacyClientConfig wrongSignature;
  wrongSignature.signature = "JARVUICFG1000";

  // A list count far beyond the file: the bytes after it are read as items
  // until the file ends.
  const std::string hugeCount = inUse.substr(0, at["pattern2"]) +
                                LegacyBytes().UInt32(0xFFFFFFFF).bytes() +
                                inUse.substr(at["pattern2"] + 4, 40);

  return {
      {"defaults", LegacyClientConfigBytes(LegacyClientConfig{})},
      {"in-use", inUse},
      {"signature-only", "JARVUICFG1001"},
      {"wrong-signature", LegacyClientConfigBytes(wrongSignature)},
      {"awkward-texts", LegacyClientConfigBytes(awkward)},
      {"long-texts", LegacyClientConfigBytes(longTexts)},
      {"extremes", LegacyClientConfigBytes(extremes)},
      {"huge-count", hugeCount},
      {"cut-in-recent-file", inUse.substr(0, at["recentfile"] + 10)},
      {"cut-in-equalizer", inUse.substr(0, at["activeequalizer"] - 20)},
      {"cut-in-level-meter", inUse.substr(0, at["levelmeter"] + 30)},
      {"cut-in-last-field", inUse.substr(0, inUse.size() - 2)},
  };
}

PlaylistWindowLegacy PartyPreset() {
  PlaylistWindowLegacy preset;
  preset.title = "Party & friends";
  preset.currentlist = "Party.playlist";
  preset.alwaysontop = 1;
  preset.opacity = 0.85f;
  preset.shortcut = 'P';
  preset.fontweight = 700;
  preset.columns = {21, 5};
  preset.sorthierarchy = {21};
  return preset;
}

std::vector<Seed> PlaylistWindowSeeds() {
  const PlaylistWindowLegacy defaults;
  const std::string party = PartyPreset().Bytes();

  PlaylistWindowLegacy narrow;
  narrow.fields.resize(6);
  narrow.columns = {0, 5, -1, 99};  // indices are never checked
  narrow.sorthierarchy = {};
  narrow.opacity = 0.1f;

  // "Status" and "ETA" are dropped below position 29 only; "Location" and
  // position 12 are always left-aligned.
  PlaylistWindowLegacy captions;
  captions.fields[3] = {"Status", 40, 1};
  captions.fields[7] = {"ETA", 40, 1};
  captions.fields[12].align = 1;
  captions.fields[14] = {"Location", 110, 1};
  captions.fields.push_back({"Status", 41, 1});
  captions.fields.push_back({"ETA", 42, 1});

  PlaylistWindowLegacy awkward;
  awkward.title = kAwkwardText;
  awkward.currentlist = "";  // an empty path keeps its default
  awkward.fontfacename = "";
  awkward.fields = {{kAwkwardText, 10, 0}, {"", -1, 7}};
  awkward.shortcut = '"';

  PlaylistWindowLegacy notANumber;
  notANumber.opacity = std::numeric_limits<float>::quiet_NaN();
  notANumber.fields = {};
  notANumber.columns = {};
  notANumber.sorthierarchy = {};

  PlaylistWindowLegacy longTitle;
  longTitle.title = std::string(1025, 't');  // one byte too long

  // Counts that the file cannot hold: negative, and far beyond its end.
  LegacyBytes negative = defaults.Head();
  negative.Int32(-1).Int32(-5).Int32(std::numeric_limits<int32_t>::min());
  defaults.AppendTail(negative);
  LegacyBytes huge = defaults.Head();
  AppendColumn(huge.Int32(1), {"Album", 110, 0}).Int32(0x7FFFFFFF).Int32(6).Int32(21);

  const LegacyBytes head = PartyPreset().Head();
  return {
      {"defaults", defaults.Bytes()},
      {"party", party},
      {"narrow", narrow.Bytes()},
      {"captions", captions.Bytes()},
      {"awkward-texts", awkward.Bytes()},
      {"no-number-opacity", notANumber.Bytes()},
      {"long-title", longTitle.Bytes()},
      {"negative-counts", negative.bytes()},
      {"huge-count", huge.bytes()},
      {"signature-only", "JARVCLIENTCONTROL_PLAYLIST11"},
      {"wrong-signature", "JARVCLIENTCONTROL_PLAYLIST10" + party.substr(28)},
      {"cut-in-fields", party.substr(0, head.size() + 30)},
      {"cut-in-tail", party.substr(0, party.size() - 7)},
  };
}

std::vector<Seed> ConversionPassSeeds() {
  const std::string client = LegacyClientConfigBytes(InUseConfig());
  const std::string preset = PlaylistWindowLegacy{}.Bytes();
  const std::string party = PartyPreset().Bytes();
  // Indices into kPresetNames.
  enum : size_t { kDefault, kParty, kACfgCfg, kAXcfCfg, kUpperB, kLowerB, kNotes, kDotCfg };
  return {
      {"client-only", ClientFolderInput(client, {})},
      {"sample", ClientFolderInput(client, {{kDefault, preset}, {kParty, party}})},
      {"coinciding-names", ClientFolderInput(client, {{kACfgCfg, preset},
                                                      {kAXcfCfg, party},
                                                      {kUpperB, preset},
                                                      {kLowerB, party},
                                                      {kDotCfg, preset}})},
      {"unreadable", ClientFolderInput("JARVUICFG", {{kDefault, "JARVCLIENTCONTROL"},
                                                     {kNotes, preset},
                                                     {kParty, party.substr(0, 40)}})},
      {"empty", ""},
  };
}

// Writes every seed into `folder`, made if need be. Throws
// std::runtime_error when a file cannot be written.
void Write(const fs::path& folder, const std::vector<Seed>& seeds) {
  fs::create_directories(folder);
  for (const Seed& seed : seeds) WriteFile(folder / seed.name, seed.bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  try {
    Write(folder / "client_config", ClientConfigSeeds());
    Write(folder / "playlist_window", PlaylistWindowSeeds());
    Write(folder / "conversion_pass", ConversionPassSeeds());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cannot write the corpus in %s: %s\n", folder.string().c_str(),
                 error.what());
    return 1;
  }
  return 0;
}
