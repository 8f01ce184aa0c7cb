#ifndef CFG2XCF_APP_CONVERSIONPASS_H_
#define CFG2XCF_APP_CONVERSIONPASS_H_

#include <string>
#include <vector>

#include "app/ConverterContract.h"
#include "app/CurrentDirGuard.h"
#include "platform/Platform.h"

// The folder of the playlist window presets, relative to the client folder,
// with the platform's path separator.
extern const char* const kPresetFolder;

// The entries of the current directory that the preset pass converts: every
// name ending in ".cfg" in exactly that case, each once, in a fixed order,
// except the names whose output names (see MakeOutputName) are equal when
// ASCII letter case is ignored: none of those is converted, whatever the
// order of the directory. Empty when the directory could not be listed in
// full. Throws std::bad_alloc when memory runs out.
std::vector<std::string> ListLegacyPresets();

// Converts the client configuration of the current directory, then every
// preset in its preset folder, each with a fresh converter, and deletes each
// legacy file whose LoadLegacy and SaveXml both returned true. Failures
// leave their legacy file and the run goes on. The current directory is the
// same afterwards. Throws only when memory runs out.
template <typename ClientConverter, typename PresetConverter>
void RunConversionPass() {
  platform::Platform& fs = platform::CurrentPlatform();
  ClientConverter client;
  if (client.LoadLegacy(kClientConfigFile) && client.SaveXml(kClientConfigFile)) {
    fs.DeleteFile(kClientConfigFile);
  }

  const CurrentDirGuard presetFolder(kPresetFolder);
  if (!presetFolder.Entered()) return;
  for (const std::string& name : ListLegacyPresets()) {
    PresetConverter preset;
    if (preset.LoadLegacy(name.c_str()) && preset.SaveXml(name.c_str())) {
      fs.DeleteFile(name.c_str());
    }
  }
}

#endif  // CFG2XCF_APP_CONVERSIONPASS_H_
