#ifndef CFG2XCF_APP_CONVERSIONPASS_H_
#define CFG2XCF_APP_CONVERSIONPASS_H_

#include <string>
#include <vector>

#include "app/PassObserver.h"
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
// order of the directory, and each is reported to `observer` with a
// partner. Empty when the directory could not be listed in full. Throws
// std::bad_alloc when memory runs out.
std::vector<std::string> ListLegacyPresets(PassObserver& observer);

// Converts the legacy file `legacyName` of the current directory with a
// fresh Converter, released before this returns, and deletes the legacy
// file when LoadLegacy and SaveXml both returned true and the name still
// refers to the file that was read, unchanged. Each step that was taken is
// reported to `observer`. Memory running out fails this file alone. True
// when the legacy file was deleted. Never throws.
template <typename Converter>
bool ConvertLegacyFile(const char* legacyName, PassObserver& observer) {
  LegacyRead read;
  read.outcome = LegacyReadOutcome::kOutOfMemory;  // unless the converter reads
  try {
    Converter converter;
    const bool loaded = converter.LoadLegacy(legacyName, &read);
    observer.Read(legacyName, read.outcome);
    if (!loaded) return false;
    platform::StoreResult stored = platform::StoreResult::kFailed;
    const bool saved = converter.SaveXml(legacyName, &stored);
    observer.Stored(legacyName, stored);
    if (!saved) return false;
  } catch (...) {
    // Making the converter may run out of memory, and no converter lets
    // an error out once made: the legacy file stays, and the next file is
    // converted all the same.
    observer.Read(legacyName, read.outcome);
    return false;
  }
  const bool deleted =
      platform::CurrentPlatform().DeleteFileIfUnchanged(legacyName, read.identity);
  observer.Deleted(legacyName, deleted ? DeleteOutcome::kDeleted : DeleteOutcome::kNotDeleted);
  return deleted;
}

// Makes the deletes in the current directory durable by a sync of the
// folder, named through the document that replaced `legacyName` there: a
// folder that may be written but not read is synced through that file.
// Until then a power cut could bring a deleted legacy file back, and a
// later run would convert it over the settings saved since. Never throws.
void SyncDeletesBeside(const char* legacyName);

// Converts the client configuration of the current directory, then every
// preset in its preset folder, each on its own (see ConvertLegacyFile),
// telling `observer` what it does. Temporaries an interrupted run left in
// either folder are deleted first; the deletes of legacy files in a folder
// are made durable once its work is done. Failures leave their legacy file
// and the run goes on. The current directory is the same afterwards.
// Throws only when memory runs out.
template <typename ClientConverter, typename PresetConverter>
void RunConversionPass(PassObserver& observer) {
  platform::RemoveLeftoverTemporaries();
  observer.EnteredFolder("");
  if (ConvertLegacyFile<ClientConverter>(kClientConfigFile, observer)) {
    SyncDeletesBeside(kClientConfigFile);
  }

  const CurrentDirGuard presetFolder(kPresetFolder);
  if (!presetFolder.Entered()) return;
  observer.EnteredFolder(kPresetFolder);
  platform::RemoveLeftoverTemporaries();
  const std::vector<std::string> presets = ListLegacyPresets(observer);
  const std::string* deleted = nullptr;  // one sync covers every delete
  for (const std::string& name : presets) {
    if (ConvertLegacyFile<PresetConverter>(name.c_str(), observer)) deleted = &name;
  }
  if (deleted != nullptr) SyncDeletesBeside(deleted->c_str());
}

// The pass as the client's installer runs it: silent.
template <typename ClientConverter, typename PresetConverter>
void RunConversionPass() {
  PassObserver silent;
  RunConversionPass<ClientConverter, PresetConverter>(silent);
}

#endif  // CFG2XCF_APP_CONVERSIONPASS_H_
