/*
 * Builds a large client folder for fault sweeps and checks what a pass left behind against it and
 * against a fault-free pass. The builders chain: Texts makes padded texts with characters a
 * document must escape, ClientConfigBytes and PresetBytes feed them into legacy models and
 * serialize them, and LargeClientFolder assembles the FileTree. ExpectNoFileLost compares three
 * FileTrees path by path through FileOf, treating absence as a value of its own, and returns the
 * unknown files for the caller to inspect.
 */
#include "support/PassSweep.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "platform/AtomicStore.h"
#include "support/ClientConfigLegacy.h"
#include "support/PlaylistWindowLegacy.h"

namespace {

// 16384 bytes; the check in LargeClientFolder keeps every legacy file above this.
constexpr size_t kLegacyReadBlock = 16 * 1024;

// `count` texts "<prefix> <n> & <more> \"quoted\" ...", about `length` bytes each.
std::vector<std::string> Texts(const std::string& prefix, int count, size_t length) {
  std::vector<std::string> texts;
  for (int n = 0; n < count; ++n) {
    std::string text = prefix + " " + std::to_string(n) + " & <more> \"quoted\" \xC3\xA9";
    while (text.size() < length) text += " " + std::to_string(n * 7 + text.size());
    texts.push_back(text);
  }
  return texts;
}

std::string ClientConfigBytes() {
  LegacyClientConfig config;
  config.skinname = "Night & Day";
  config.pattern1 = Texts("artist", 40, 60);
  config.pattern2 = Texts("album", 30, 80);
  config.pattern3 = Texts("title", 20, 40);
  config.pattern4 = Texts("genre", 10, 30);
  for (const std::string& text : Texts("C:\\Music\\list", 40, 120)) {
    config.recentplaylist.push_back({text + ".playlist", text});
    config.recentfile.push_back({text + ".mod", "file " + text});
  }
  // One counter runs through equalizers and reverbs, so no two presets share values; the first
  // equalizer gets -12, and its bands start at -11 % 24, which is -11 because C++ keeps the sign.
  int32_t gain = -12;
  for (const std::string& name : Texts("equalizer", 30, 40)) {
    LegacyEqualizer equalizer{name, {}, gain++};
    for (int32_t& band : equalizer.gain) band = gain++ % 24;
    config.equalizer.push_back(equalizer);
  }
  for (const std::string& name : Texts("reverb", 30, 40)) {
    config.reverb.push_back({name, gain++, gain++, gain++, gain++});
  }
  config.activeequalizer = 3;
  config.activereverb = 2;
  return LegacyClientConfigBytes(config);
}

// A preset whose column table holds `columns` more entries than the default.
std::string PresetBytes(const std::string& title, int columns) {
  PlaylistWindowLegacy preset;
  preset.title = title;
  preset.lists = "C:\\Lists & more";
  int32_t width = 20;
  for (const std::string& name : Texts("Column", columns, 24)) {
    // Alignment cycles through 0, 1 and 2 as width rises from 21.
    preset.fields.push_back({name, width++, width % 3});
  }
  // Every third index below `columns`: for 500, the indices 0, 3, ... 498.
  for (int32_t i = 0; i < columns; i += 3) preset.columns.push_back(i);
  // Counts down by five from `columns`: for 900, the keys 900, 895, ... 5.
  for (int32_t i = columns; i > 0; i -= 5) preset.sorthierarchy.push_back(i);
  return preset.Bytes();
}

// Absence comes back as nullopt, so a file missing from two trees compares equal in
// ExpectNoFileLost.
std::optional<std::string> FileOf(const FileTree& tree, const std::string& path) {
  const auto found = tree.files.find(path);
  if (found == tree.files.end()) return std::nullopt;
  return found->second;
}

// With no '/', rfind returns npos and npos + 1 wraps to 0, giving the whole path: "jarvui.cfg"
// stays "jarvui.cfg".
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

FileTree LargeClientFolder() {
  FileTree tree;
  tree.folders = {"userpresets"};
  tree.files["jarvui.cfg"] = ClientConfigBytes();
  tree.files["userpresets/a.cfg"] = PresetBytes("first & <one>", 500);
  tree.files["userpresets/b.cfg"] = PresetBytes("second", 900);
  tree.files["userpresets/c.cfg"] = PresetBytes("third \"one\"", 450);
  tree.files["userpresets/b.xcf"] = "an older document of b.cfg\r\n";
  for (const auto& [path, bytes] : tree.files) {
    // Guards the setup itself: if shorter texts made a .cfg fit in one 16384-byte block, the test
    // fails here instead of sweeping a single-block read.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".cfg") == 0) {
      EXPECT_GT(bytes.size(), kLegacyReadBlock) << path;
    }
  }
  return tree;
}

std::vector<std::string> ExpectNoFileLost(const FileTree& before, const FileTree& converted,
                                          const FileTree& after) {
  // A scratch folder stays where its removal failed, empty or holding a
  // file left aside, for the next run to tidy.
  std::set<std::string> folders;
  for (const std::string& folder : after.folders) {
    // Aside folders are matched by their last name only, at any depth.
    if (NameOf(folder) != platform::kAsideFolder) folders.insert(folder);
  }
  EXPECT_EQ(folders, before.folders);
  std::set<std::string> known;
  for (const FileTree* tree : {&before, &converted}) {
    for (const auto& file : tree->files) known.insert(file.first);
  }
  for (const std::string& path : known) {
    const std::optional<std::string> now = FileOf(after, path);
    // Comparing optionals lets "absent" match too: a .cfg a fault-free pass removes may be absent
    // from `after`, since it is absent from `converted`.
    EXPECT_TRUE(now == FileOf(before, path) || now == FileOf(converted, path))
        << path << " is neither as before nor as converted";
    // A legacy file is one a pass without faults removes.
    if (!FileOf(before, path) || FileOf(converted, path) || now) continue;
    // Swaps the last four characters: "userpresets/a.cfg" gives "userpresets/a.xcf".
    const std::string document = path.substr(0, path.size() - 4) + ".xcf";
    EXPECT_TRUE(FileOf(converted, document).has_value()) << document;
    EXPECT_TRUE(FileOf(after, document) == FileOf(converted, document))
        << path << " is gone, but " << document << " is not its complete document";
  }
  std::vector<std::string> temporaries;
  for (const auto& file : after.files) {
    // Only paths in neither reference tree get here; each must be a temporary, and all are
    // returned.
    if (known.count(file.first) != 0) continue;
    EXPECT_TRUE(platform::IsTemporaryName(NameOf(file.first))) << "stray file " << file.first;
    temporaries.push_back(file.first);
  }
  return temporaries;
}
