#ifndef CFG2XCF_TESTS_FUZZ_CLIENTFOLDERINPUT_H_
#define CFG2XCF_TESTS_FUZZ_CLIENTFOLDERINPUT_H_

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The input of the conversion pass target: a whole client folder in one
// byte string. Its parts, split at kFileSeparator, are
//   - first, the bytes of "jarvui.cfg" (always written, empty or not);
//   - then up to kMaxPresets presets, each a selector byte choosing the
//     name kPresetNames[selector % kPresetNameCount], then the file's bytes.
//     An empty part stands for no preset; a later preset of a name already
//     taken replaces the earlier one; parts beyond the last are ignored.
// The names include pairs whose documents would coincide (a.cfg.cfg and
// a.xcf.cfg, B.cfg and b.cfg) and names that are no legacy name.

constexpr std::string_view kFileSeparator = "\n--\n";
constexpr size_t kMaxPresets = 8;
constexpr size_t kPresetNameCount = 8;
extern const char* const kPresetNames[kPresetNameCount];

// The folder's files: path relative to the client folder ("jarvui.cfg",
// "userpresets/NAME") to bytes.
using ClientFiles = std::map<std::string, std::string>;

// The files `input` describes.
ClientFiles ClientFolderFiles(std::string_view input);

// One preset of an input, for building inputs.
struct PresetPart {
  size_t name;  // index into kPresetNames
  std::string bytes;
};

// The input describing a folder with `clientConfig` and `presets`.
std::string ClientFolderInput(const std::string& clientConfig,
                              const std::vector<PresetPart>& presets);

#endif  // CFG2XCF_TESTS_FUZZ_CLIENTFOLDERINPUT_H_
