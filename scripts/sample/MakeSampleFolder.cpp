// Writes the sample client folder: a legacy client configuration
// "jarvui.cfg" and three legacy playlist window presets in "userpresets",
// made with the project's own legacy file builders.
//
// Usage: make_sample_folder FOLDER   (FOLDER must not exist yet)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ClientConfigLegacy.h"
#include "support/PlaylistWindowLegacy.h"

namespace {

namespace fs = std::filesystem;

// The bytes are written in binary mode so they land unchanged. The result is true only when the
// stream is still good after the flush, so a failed open, write or flush all give false.
bool Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// A client that has been in use for a while: a skin, searches, recent
// lists and sound presets.
std::string ClientConfiguration() {
  LegacyClientConfig config;
  config.skinname = "Midnight";
  config.themename = "Blue";
  config.layoutname = "Compact";
  config.lastprimarylistname = "Evening.playlist";
  config.randomplay = 1;
  config.repeatmode = 2;
  config.pattern1 = {"beatles", "stones"};
  config.pattern2 = {"live & unplugged"};
  config.recentplaylist = {{"C:\\Music\\Evening.playlist", "Evening"},
                           {"C:\\Music\\Party.playlist", "Party"}};
  config.recentfile = {{"C:\\Music\\intro.mod", "intro.mod"}};
  LegacyEqualizer rock;
  rock.name = "Rock";
  // Bands 0 to 2 and 7 to 9 get 4, bands 3 to 6 get -2: i = 2 gives 4, i = 3 gives -2, i = 7 gives
  // 4.
  for (int i = 0; i < 10; ++i) rock.gain[i] = (i < 3 || i > 6) ? 4 : -2;
  rock.mastergain = -1;
  config.equalizer = {rock};
  // Index 0 selects the single equalizer just added; activereverb below does the same for the one
  // reverb.
  config.activeequalizer = 0;
  LegacyReverb hall;
  hall.name = "Hall";
  hall.room = 80;
  hall.width = 100;
  hall.damp = 20;
  hall.drywet = 30;
  config.reverb = {hall};
  config.activereverb = 0;
  config.configwindowposition[0] = 100;
  config.configwindowposition[1] = 80;
  config.configwindowposition[2] = 740;
  config.configwindowposition[3] = 560;
  return LegacyClientConfigBytes(config);
}

std::string DefaultPreset() {
  PlaylistWindowLegacy preset;
  preset.title = "Playlist";
  return preset.Bytes();
}

std::string PartyPreset() {
  PlaylistWindowLegacy preset;
  preset.title = "Party & friends";
  preset.currentlist = "Party.playlist";
  preset.alwaysontop = 1;
  preset.opacity = 0.85f;
  preset.shortcut = 'P';
  preset.fontheight = 100;
  preset.fontweight = 700;
  preset.columns = {21, 5};
  preset.sorthierarchy = {21};
  return preset.Bytes();
}

std::string NarrowPreset() {
  PlaylistWindowLegacy preset;
  preset.title = "Narrow";
  preset.fields.resize(6);
  preset.columns = {0, 5};
  preset.sorthierarchy = {};
  preset.opacity = 0.1f;  // below the floor: the document says 0.200000
  return preset.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  // The status is 2 for a wrong argument count and 1 when the folder or a file cannot be made.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  // One call makes FOLDER and userpresets. It returns false when userpresets already exists or on
  // an error reported through `error`, so either ends the run before any file is written.
  if (!fs::create_directories(folder / "userpresets", error)) {
    std::fprintf(stderr, "cannot make %s\n", (folder / "userpresets").string().c_str());
    return 1;
  }
  // The && chain stops at the first file that fails, so later files are not written and the status
  // is 1.
  const bool written = Write(folder / "jarvui.cfg", ClientConfiguration()) &&
                       Write(folder / "userpresets" / "default.cfg", DefaultPreset()) &&
                       Write(folder / "userpresets" / "party.cfg", PartyPreset()) &&
                       Write(folder / "userpresets" / "narrow.cfg", NarrowPreset());
  return written ? 0 : 1;
}
