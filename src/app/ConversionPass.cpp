#include "app/ConversionPass.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <new>
#include <utility>

#include "contract/LegacyFileNames.h"
#include "contract/OutputName.h"
#include "platform/CurrentDirGuard.h"
#include "platform/InterruptedRun.h"
#include "platform/Platform.h"

namespace {

constexpr char kLegacySuffix[] = ".cfg";
constexpr size_t kLegacySuffixLength = sizeof kLegacySuffix - 1;

bool IsLegacyName(const std::string& name) {
  return name.size() >= kLegacySuffixLength &&
         name.compare(name.size() - kLegacySuffixLength, kLegacySuffixLength, kLegacySuffix) == 0;
}

// The name a legacy file's document gets, with letter case folded as the
// platform's file systems ignore it.
std::string OutputKey(const std::string& legacyName) {
  return platform::CaseFoldedName(DocumentName(legacyName.c_str()));
}

// Removes every name whose document name it shares with another name,
// reporting it to `observer` with the first of those others: converting
// both would store the second document over the first after the first
// legacy file was deleted. Their legacy files stay, run after run.
void DropCollidingNames(std::vector<std::string>* names, PassObserver& observer) {
  std::vector<std::string> keys;
  std::map<std::string, std::vector<size_t>> uses;  // the names of each key
  for (size_t i = 0; i < names->size(); ++i) {
    uses[keys.emplace_back(OutputKey((*names)[i]))].push_back(i);
  }
  std::vector<std::string> kept;
  for (size_t i = 0; i < names->size(); ++i) {
    const std::vector<size_t>& sharing = uses[keys[i]];
    if (sharing.size() == 1) {
      kept.push_back(std::move((*names)[i]));
    } else {
      FileOutcome collides;
      collides.folder = kPresetFolder;
      collides.name = (*names)[i].c_str();
      collides.why = KeptReason::kCollides;
      collides.partner = (*names)[sharing[0] == i ? sharing[1] : sharing[0]].c_str();
      observer.FileSettled(collides);
    }
  }
  names->swap(kept);
}

// Tidies the current directory, the folder `folder` (see FileOutcome),
// after an interrupted run (see platform::RecoverInterruptedRun) and
// reports to `observer` every file that stays aside. Never throws.
void RecoverFolder(const char* folder, PassObserver& observer) {
  std::vector<platform::LeftAsideFile> leftAside;
  platform::RecoverInterruptedRun(&leftAside);
  for (const platform::LeftAsideFile& file : leftAside) {
    FileOutcome stays;
    stays.folder = folder;
    stays.name = file.name.c_str();
    stays.why = KeptReason::kLeftAside;
    stays.error = file.error;
    observer.FileSettled(stays);
  }
}

// Whether something that is not a regular file (a folder, a link) has the
// name of the preset folder: when it cannot be entered, its presets stay.
bool PresetFolderExists() {
  // The name itself is looked at: a link is not followed, and a regular
  // file is told from a folder.
  platform::FileAttributes ignored;
  const platform::TargetKind kind =
      platform::CurrentPlatform().InspectTarget(kPresetFolder, &ignored);
  return kind == platform::TargetKind::kOther || kind == platform::TargetKind::kLink;
}

// A legacy file of the current directory whose document was stored there,
// waiting for the folder sync that makes the document durable: only then
// may the legacy file go.
struct ConvertedFile {
  const char* legacyName = nullptr;
  platform::FileIdentity readFile;  // the legacy file as it was read
  std::string documentName;
  bool replacedOlder = false;  // its document replaced an older one
};

// The reason a legacy file stays whose document was refused or failed as
// `result` says.
KeptReason NotStoredReason(platform::StoreResult result) {
  switch (result) {
    case platform::StoreResult::kTargetNotAFile:
      return KeptReason::kTargetNotAFile;
    case platform::StoreResult::kTargetReadOnly:
      return KeptReason::kTargetReadOnly;
    default:
      return KeptReason::kNotStored;
  }
}

// Converts the legacy file `legacyName` of the current directory, the
// folder `folder` (see FileOutcome), with `converter`, storing its document
// without syncing the folder, and records it in `*converted` for the
// delete. True, with `*converted` describing the file, when the converter
// read the file and stored its document; otherwise the file stays, and
// its outcome, with the error of the call that failed, goes to `observer`.
// A missing file is no outcome, but a name the folder's listing gave
// (`listed`) that then is missing was there a moment ago, and is reported
// as unreadable, never passed over without a word. Whatever the converter
// lets out, memory running out included, fails this file alone. Never
// throws.
bool ConvertLegacyFile(LegacyFileConverter converter, const char* folder, const char* legacyName,
                       bool listed, ConvertedFile* converted, PassObserver& observer) {
  LegacyRead read;
  read.outcome = LegacyReadOutcome::kOutOfMemory;  // unless the converter gets to read
  platform::StoreResult result = platform::StoreResult::kFailed;
  bool stored = false;
  platform::RecordError(0);
  try {
    stored = converter(legacyName, &read, &converted->documentName, &result);
  } catch (...) {
    // The legacy file stays; the next file is converted all the same.
  }
  // Taken at once: the error of the store's failing step, before any other
  // call records its own.
  const int storeError = platform::LastError();
  if (stored) {
    converted->legacyName = legacyName;
    converted->readFile = read.identity;
    converted->replacedOlder = result == platform::StoreResult::kReplaced;
    return true;
  }
  if (listed && read.outcome == LegacyReadOutcome::kMissing) {
    read.outcome = LegacyReadOutcome::kUnreadable;
  }
  // A converter names the document once it read the file: without a name
  // memory ran out on the way.
  if (read.outcome == LegacyReadOutcome::kRead && converted->documentName.empty()) {
    read.outcome = LegacyReadOutcome::kOutOfMemory;
  }
  if (read.outcome == LegacyReadOutcome::kMissing) return false;
  FileOutcome kept;
  kept.folder = folder;
  kept.name = legacyName;
  kept.read = read.outcome;
  if (read.outcome == LegacyReadOutcome::kRead) {
    kept.why = NotStoredReason(result);
    kept.document = converted->documentName.c_str();
    kept.error = kept.why == KeptReason::kNotStored ? storeError : 0;
  } else {
    kept.error = read.outcome == LegacyReadOutcome::kUnreadable ? read.error : 0;
  }
  observer.FileSettled(kept);
  return false;
}

// Reports the legacy file of `converted`, in the folder `folder`, to
// `observer`: converted, or kept for `why` with the error `error`.
void ReportDelete(const ConvertedFile& converted, const char* folder, bool deleted, KeptReason why,
                  int error, PassObserver& observer) {
  FileOutcome outcome;
  outcome.folder = folder;
  outcome.name = converted.legacyName;
  outcome.converted = deleted;
  outcome.replacedOlder = converted.replacedOlder;
  outcome.why = why;
  outcome.document = converted.documentName.c_str();
  outcome.error = error;
  observer.FileSettled(outcome);
}

// Makes the `count` documents of `converted`, all in the current directory,
// durable by one sync of the folder; then deletes each legacy file whose
// name still refers to the file that was read, unchanged; then makes the
// deletes durable by a second sync: until then a power cut could bring a
// deleted legacy file back, and a later run would convert it over the
// settings saved since. When the first sync fails every legacy file stays.
// The folder is synced through a document, so that a folder that may be
// written but not read is synced all the same. What becomes of each legacy
// file of the folder `folder` (see FileOutcome) is reported to `observer`.
// Never throws.
void DeleteConvertedLegacyFiles(const ConvertedFile* converted, size_t count, const char* folder,
                                PassObserver& observer) {
  if (count == 0) return;
  platform::Platform& fs = platform::CurrentPlatform();
  const char* const folderEntry = converted[0].documentName.c_str();
  platform::RecordError(0);
  if (!fs.SyncDirectoryOf(folderEntry)) {
    const int error = platform::LastError();
    for (size_t i = 0; i < count; ++i) {
      ReportDelete(converted[i], folder, false, KeptReason::kFolderNotSynced, error, observer);
    }
    return;
  }
  bool deleted = false;
  for (size_t i = 0; i < count; ++i) {
    platform::RecordError(0);
    const bool gone = fs.DeleteFileIfUnchanged(converted[i].legacyName, converted[i].readFile);
    ReportDelete(converted[i], folder, gone, KeptReason::kNotDeleted,
                 gone ? 0 : platform::LastError(), observer);
    deleted = deleted || gone;
  }
  if (deleted) fs.SyncDirectoryOf(folderEntry);
}

}  // namespace

std::vector<std::string> ListLegacyPresets(PassObserver& observer) {
  std::vector<std::string> names;
  FolderOutcome notListed;
  notListed.folder = kPresetFolder;
  notListed.kind = FolderOutcome::Kind::kNotListed;
  try {
    platform::RecordError(0);
    // Collisions can only be ruled out against the whole folder: a listing
    // cut short by an error might miss the partner of a listed name, so it
    // converts nothing.
    if (platform::CurrentPlatform().ListCurrentDir(&names)) {
      names.erase(std::remove_if(names.begin(), names.end(),
                                 [](const std::string& name) { return !IsLegacyName(name); }),
                  names.end());
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      DropCollidingNames(&names, observer);
      return names;
    }
  } catch (const std::bad_alloc&) {
    // As a listing cut short: the names that were had may lack a partner.
  }
  notListed.error = platform::LastError();
  std::vector<std::string>().swap(names);  // their memory, for the report
  observer.FolderKept(notListed);
  return {};
}

void RunConversionPass(const ConverterKinds& converters, PassObserver& observer) {
  RecoverFolder("", observer);
  ConvertedFile client;
  if (ConvertLegacyFile(converters.clientConfig, "", kClientConfigFile, false, &client, observer)) {
    DeleteConvertedLegacyFiles(&client, 1, "", observer);
  }

  platform::RecordError(0);
  const platform::CurrentDirGuard presetFolder(kPresetFolder);
  if (!presetFolder.Entered()) {
    FolderOutcome notEntered;
    notEntered.folder = kPresetFolder;
    notEntered.error = platform::LastError();
    if (PresetFolderExists()) observer.FolderKept(notEntered);
    return;
  }
  RecoverFolder(kPresetFolder, observer);
  const std::vector<std::string> presets = ListLegacyPresets(observer);
  std::vector<ConvertedFile> converted;
  converted.reserve(presets.size());  // so that recording a converted preset never throws
  for (const std::string& name : presets) {
    ConvertedFile preset;
    if (ConvertLegacyFile(converters.preset, kPresetFolder, name.c_str(), true, &preset,
                          observer)) {
      converted.push_back(std::move(preset));
    }
  }
  DeleteConvertedLegacyFiles(converted.data(), converted.size(), kPresetFolder, observer);
}

void RunConversionPass(const ConverterKinds& converters) {
  PassObserver silent;
  RunConversionPass(converters, silent);
}
