#ifndef CFG2XCF_APP_CONVERSIONPASS_H_
#define CFG2XCF_APP_CONVERSIONPASS_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "contract/ConverterContract.h"
#include "contract/CurrentDirGuard.h"
#include "contract/LegacyFileNames.h"
#include "platform/AtomicStore.h"
#include "platform/Platform.h"

// The entries of the current directory that the preset pass converts: every
// name ending in ".cfg" in exactly that case, each once, in a fixed order,
// except the names whose output names (see MakeOutputName) are equal when
// ASCII letter case is ignored: none of those is converted, whatever the
// order of the directory. Empty when the directory could not be listed in
// full. Throws std::bad_alloc when memory runs out.
std::vector<std::string> ListLegacyPresets();

// The name of the document that replaces `legacyName` (see MakeOutputName);
// empty when there is none. Throws std::bad_alloc when memory runs out.
std::string DocumentName(const char* legacyName);

// A legacy file of the current directory whose document was stored there,
// waiting for the folder sync that makes the document durable: only then
// may the legacy file go.
struct StoredDocument {
  const char* legacyName = nullptr;
  platform::FileIdentity readFile;  // the legacy file as it was read
  std::string documentName;
};

// Converts the legacy file `legacyName` of the current directory with a
// fresh Converter, released before this returns, and stores its document
// without syncing the folder (FolderSync::kByCaller). True, with `*stored`
// describing the file, when LoadLegacy and SaveXml both returned true.
// Memory running out fails this file alone. Never throws.
template <typename Converter>
bool StoreDocument(const char* legacyName, StoredDocument* stored) {
  try {
    Converter converter;
    platform::FileIdentity readFile;
    if (!converter.LoadLegacy(legacyName, &readFile)) return false;
    // Named before the document is stored, so that no failure comes between
    // its rename and the record of it.
    std::string documentName = DocumentName(legacyName);
    if (!converter.SaveXml(legacyName, platform::FolderSync::kByCaller)) return false;
    stored->legacyName = legacyName;
    stored->readFile = readFile;
    stored->documentName.swap(documentName);
    return true;
  } catch (...) {
    return false;  // the legacy file stays; the next file is converted all the same
  }
}

// Makes the `count` documents of `stored`, all in the current directory,
// durable by one sync of the folder; then deletes each legacy file whose
// name still refers to the file that was read, unchanged; then makes the
// deletes durable by a second sync: until then a power cut could bring a
// deleted legacy file back, and a later run would convert it over the
// settings saved since. When the first sync fails every legacy file stays.
// The folder is synced through a document, so that a folder that may be
// written but not read is synced all the same. Never throws.
void DeleteConvertedLegacyFiles(const StoredDocument* stored, size_t count);

// Converts the client configuration of the current directory, then every
// preset in its preset folder, each on its own (see StoreDocument). In
// each folder every document is stored first, then the folder is synced
// once and the legacy files are deleted (see DeleteConvertedLegacyFiles).
// Temporaries an interrupted run left in either folder are deleted first.
// Failures leave their legacy file and the run goes on. The current
// directory is the same afterwards. Throws only when memory runs out, and
// then before the first preset is converted.
template <typename ClientConverter, typename PresetConverter>
void RunConversionPass() {
  platform::RemoveLeftoverTemporaries();
  StoredDocument client;
  if (StoreDocument<ClientConverter>(kClientConfigFile, &client)) {
    DeleteConvertedLegacyFiles(&client, 1);
  }

  const CurrentDirGuard presetFolder(kPresetFolder);
  if (!presetFolder.Entered()) return;
  platform::RemoveLeftoverTemporaries();
  const std::vector<std::string> presets = ListLegacyPresets();
  std::vector<StoredDocument> stored;
  stored.reserve(presets.size());  // so that recording a stored preset never throws
  for (const std::string& name : presets) {
    StoredDocument preset;
    if (StoreDocument<PresetConverter>(name.c_str(), &preset)) stored.push_back(std::move(preset));
  }
  DeleteConvertedLegacyFiles(stored.data(), stored.size());
}

#endif  // CFG2XCF_APP_CONVERSIONPASS_H_
