#ifndef CFG2XCF_APP_CONVERSIONPASS_H_
#define CFG2XCF_APP_CONVERSIONPASS_H_

#include <cstddef>
#include <string>
#include <utility>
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
// except the names whose output names (see MakeOutputName) are equal with
// letter case folded as platform::CaseFoldedName folds it: none of those is
// converted, whatever the order of the directory, and each is reported to
// `observer` with a partner. Empty, and reported to `observer` as a folder
// not listed in full, when the directory could not be listed or memory ran
// out on the way: no legacy file is passed over without a word.
std::vector<std::string> ListLegacyPresets(PassObserver& observer);

// Tidies the current directory after an interrupted run (see
// platform::RecoverInterruptedRun) and reports to `observer` every file
// that stays aside. Never throws.
void RecoverFolder(PassObserver& observer);

// Whether something that is not a regular file (a folder, a link) has the
// name of the preset folder: when it cannot be entered, its presets stay.
bool PresetFolderExists();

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
// How reading and storing went is reported to `observer` afterwards; a
// name the folder's listing gave (`listed`) that then is missing was there
// a moment ago, and is reported as unreadable, never passed over without a
// word. Memory running out fails this file alone. Never throws.
template <typename Converter>
bool StoreDocument(const char* legacyName, bool listed, StoredDocument* stored,
                   PassObserver& observer) {
  LegacyRead read;
  read.outcome = LegacyReadOutcome::kOutOfMemory;  // unless the converter gets to read
  platform::StoreResult result = platform::StoreResult::kFailed;
  bool recorded = false;
  try {
    Converter converter;
    if (converter.LoadLegacy(legacyName, &read)) {
      // Named before the document is stored, so that no failure comes
      // between its rename and the record of it.
      std::string documentName = DocumentName(legacyName);
      if (converter.SaveXml(legacyName, platform::FolderSync::kByCaller, &result)) {
        stored->legacyName = legacyName;
        stored->readFile = read.identity;
        stored->documentName.swap(documentName);
        recorded = true;
      }
    }
  } catch (...) {
    // The legacy file stays; the next file is converted all the same.
  }
  if (listed && read.outcome == LegacyReadOutcome::kMissing) {
    read.outcome = LegacyReadOutcome::kUnreadable;
  }
  observer.Read(legacyName, read.outcome);
  if (read.outcome == LegacyReadOutcome::kRead) observer.Stored(legacyName, result);
  return recorded;
}

// Makes the `count` documents of `stored`, all in the current directory,
// durable by one sync of the folder; then deletes each legacy file whose
// name still refers to the file that was read, unchanged; then makes the
// deletes durable by a second sync: until then a power cut could bring a
// deleted legacy file back, and a later run would convert it over the
// settings saved since. When the first sync fails every legacy file stays.
// The folder is synced through a document, so that a folder that may be
// written but not read is synced all the same. What becomes of each legacy
// file is reported to `observer`. Never throws.
void DeleteConvertedLegacyFiles(const StoredDocument* stored, size_t count, PassObserver& observer);

// Converts the client configuration of the current directory, then every
// preset in its preset folder, each on its own (see StoreDocument), telling
// `observer` what it does as it goes. In
// each folder every document is stored first, then the folder is synced
// once and the legacy files are deleted (see DeleteConvertedLegacyFiles).
// What an interrupted run left in either folder is tidied first (see
// RecoverFolder), so that a file it left aside is converted too.
// Failures leave their legacy file and the run goes on. The current
// directory is the same afterwards. Throws only when memory runs out, and
// then before the first preset is converted.
template <typename ClientConverter, typename PresetConverter>
void RunConversionPass(PassObserver& observer) {
  observer.EnteredFolder("");
  RecoverFolder(observer);
  StoredDocument client;
  if (StoreDocument<ClientConverter>(kClientConfigFile, false, &client, observer)) {
    DeleteConvertedLegacyFiles(&client, 1, observer);
  }

  const CurrentDirGuard presetFolder(kPresetFolder);
  if (!presetFolder.Entered()) {
    if (PresetFolderExists()) observer.FolderNotEntered(kPresetFolder);
    return;
  }
  observer.EnteredFolder(kPresetFolder);
  RecoverFolder(observer);
  const std::vector<std::string> presets = ListLegacyPresets(observer);
  std::vector<StoredDocument> stored;
  stored.reserve(presets.size());  // so that recording a stored preset never throws
  for (const std::string& name : presets) {
    StoredDocument preset;
    if (StoreDocument<PresetConverter>(name.c_str(), true, &preset, observer)) {
      stored.push_back(std::move(preset));
    }
  }
  DeleteConvertedLegacyFiles(stored.data(), stored.size(), observer);
}

// The pass as the client's installer runs it: silent.
template <typename ClientConverter, typename PresetConverter>
void RunConversionPass() {
  PassObserver silent;
  RunConversionPass<ClientConverter, PresetConverter>(silent);
}

#endif  // CFG2XCF_APP_CONVERSIONPASS_H_
