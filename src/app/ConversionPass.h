#ifndef CFG2XCF_APP_CONVERSIONPASS_H_
#define CFG2XCF_APP_CONVERSIONPASS_H_

#include <string>
#include <vector>

#include "contract/ConverterContract.h"
#include "contract/CurrentDirGuard.h"
#include "contract/LegacyFileNames.h"
#include "platform/AtomicStore.h"
#include "platform/Platform.h"
#include "util/LegacyStream.h"

// The entries of the current directory that the preset pass converts: every
// name ending in ".cfg" in exactly that case, each once, in a fixed order,
// except the names whose output names (see MakeOutputName) are equal when
// ASCII letter case is ignored: none of those is converted, whatever the
// order of the directory. Empty when the directory could not be listed in
// full. Throws std::bad_alloc when memory runs out.
std::vector<std::string> ListLegacyPresets();

// Converts the legacy file `legacyName` of the current directory with a
// fresh Converter, released before this returns, and deletes the legacy
// file when LoadLegacy and SaveXml both returned true and the name still
// refers to the file that was read, unchanged. Memory running out fails
// this file alone. True when the legacy file was deleted. Never throws.
template <typename Converter>
bool ConvertLegacyFile(const char* legacyName) {
  try {
    LegacyRead read;
    Converter converter;
    return converter.LoadLegacy(legacyName, &read) && converter.SaveXml(legacyName) &&
           platform::CurrentPlatform().DeleteFileIfUnchanged(legacyName, read.identity);
  } catch (...) {
    return false;  // the legacy file stays; the next file is converted all the same
  }
}

// Makes the deletes in the current directory durable by a sync of the
// folder, named through the document that replaced `legacyName` there: a
// folder that may be written but not read is synced through that file.
// Until then a power cut could bring a deleted legacy file back, and a
// later run would convert it over the settings saved since. Never throws.
void SyncDeletesBeside(const char* legacyName);

// Converts the client configuration of the current directory, then every
// preset in its preset folder, each on its own (see ConvertLegacyFile).
// Temporaries an interrupted run left in either folder are deleted first;
// the deletes of legacy files in a folder are made durable once its work is
// done. Failures leave their legacy file and the run goes on. The current
// directory is the same afterwards. Throws only when memory runs out.
template <typename ClientConverter, typename PresetConverter>
void RunConversionPass() {
  platform::RemoveLeftoverTemporaries();
  if (ConvertLegacyFile<ClientConverter>(kClientConfigFile)) SyncDeletesBeside(kClientConfigFile);

  const CurrentDirGuard presetFolder(kPresetFolder);
  if (!presetFolder.Entered()) return;
  platform::RemoveLeftoverTemporaries();
  const std::vector<std::string> presets = ListLegacyPresets();
  const std::string* deleted = nullptr;  // one sync covers every delete
  for (const std::string& name : presets) {
    if (ConvertLegacyFile<PresetConverter>(name.c_str())) deleted = &name;
  }
  if (deleted != nullptr) SyncDeletesBeside(deleted->c_str());
}

#endif  // CFG2XCF_APP_CONVERSIONPASS_H_
