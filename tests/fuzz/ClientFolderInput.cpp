/*
 * Turns a fuzz input into a client folder's files and builds such inputs: ClientFolderFiles splits
 * at each separator, the first part becoming jarvui.cfg and later nonempty ones presets, and
 * ClientFolderInput joins parts the same way.
 */
#include "ClientFolderInput.h"

const char* const kPresetNames[kPresetNameCount] = {
    "default.cfg", "party.cfg", "a.cfg.cfg", "a.xcf.cfg", "B.cfg", "b.cfg", "notes.CFG", ".cfg",
};

ClientFiles ClientFolderFiles(std::string_view input) {
  ClientFiles files;
  size_t start = 0;
  // Parts 0 to kMaxPresets are the client file and up to kMaxPresets presets; any later part is
  // ignored.
  for (size_t part = 0; part <= kMaxPresets; ++part) {
    const size_t end = input.find(kFileSeparator, start);
    const std::string_view bytes = input.substr(start, end == input.npos ? end : end - start);
    if (part == 0) {
      files["jarvui.cfg"] = std::string(bytes);
    } else if (!bytes.empty()) {
      // A selector of 9 gives 9 % 8 = 1, which is party.cfg.
      const unsigned char selector = static_cast<unsigned char>(bytes[0]);
      files[std::string("userpresets/") + kPresetNames[selector % kPresetNameCount]] =
          std::string(bytes.substr(1));
    }
    if (end == input.npos) break;
    start = end + kFileSeparator.size();
  }
  return files;
}

std::string ClientFolderInput(const std::string& clientConfig,
                              const std::vector<PresetPart>& presets) {
  std::string input = clientConfig;
  for (const PresetPart& preset : presets) {
    input += kFileSeparator;
    input += static_cast<char>(preset.name);
    input += preset.bytes;
  }
  return input;
}
