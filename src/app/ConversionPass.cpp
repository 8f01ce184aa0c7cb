#include "app/ConversionPass.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "contract/ConverterContract.h"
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

// Reports to `observer` that the legacy file `name` of the folder `folder`
// (see FileOutcome) stays because its document would be that of `partner`.
void ReportCollides(const char* folder, const char* name, const char* partner,
                    PassObserver& observer) {
  FileOutcome collides;
  collides.folder = folder;
  collides.name = name;
  collides.why = KeptReason::kCollides;
  collides.partner = partner;
  observer.FileSettled(collides);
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
      ReportCollides(kPresetFolder, (*names)[i].c_str(),
                     (*names)[sharing[0] == i ? sharing[1] : sharing[0]].c_str(), observer);
    }
  }
  names->swap(kept);
}

// Tidies the current directory, the folder `folder` (see FileOutcome),
// after an interrupted run (see platform::RecoverInterruptedRun) and
// reports to `observer` every
// file it deleted or moved and every file that stays aside. Never throws.
void RecoverFolder(const char* folder, PassObserver& observer) {
  std::vector<platform::TidiedFile> tidied;
  platform::RecoverInterruptedRun(kDocumentHead, &tidied);
  for (const platform::TidiedFile& file : tidied) {
    if (file.kind == platform::TidiedFile::Kind::kLeftAside) {
      FileOutcome stays;
      stays.folder = folder;
      stays.name = file.name.c_str();
      stays.why = KeptReason::kLeftAside;
      stays.error = file.error;
      observer.FileSettled(stays);
      continue;
    }
    std::string original;
    try {
      if (file.kind == platform::TidiedFile::Kind::kMovedBack) {
        original = platform::NameBeforeAside(file.name);
      }
    } catch (const std::bad_alloc&) {
      continue;  // no memory for its line; the file was tidied all the same
    }
    TidyOutcome outcome;
    outcome.folder = folder;
    outcome.kind = file.kind == platform::TidiedFile::Kind::kMovedBack
                       ? TidyOutcome::Kind::kMovedBack
                       : TidyOutcome::Kind::kTemporaryDeleted;
    outcome.name = file.name.c_str();
    outcome.original = original.c_str();
    observer.FileTidied(outcome);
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

// A legacy file of the current directory whose document joined the
// folder's store group, waiting for the group's commit and then the folder
// sync that makes the document durable: only then may the legacy file go.
struct ConvertedFile {
  const char* legacyName = nullptr;
  platform::FileIdentity readFile;  // the legacy file as it was read
  std::string documentName;
  size_t groupIndex = 0;       // its document's file in the group
  bool replacedOlder = false;  // its document replaced an older one
  bool deleted = false;        // the legacy file was deleted
  int deleteError = 0;         // the error of its delete, when that failed
  KeptReason keptFor = KeptReason::kNotDeleted;  // why, when its delete failed
};

// Why the legacy file `name` of the current directory stays after its
// delete failed with `error`: a name taken in the scratch folder is an
// older copy of the file in the way, which its own line names; a file the
// delete moved aside and could not move back is no longer under its name,
// and its line says where it is. Never throws.
KeptReason NotDeletedReason(const char* name, int error) {
  if (platform::IsNameTaken(error)) return KeptReason::kAsideTaken;
  platform::Platform& fs = platform::CurrentPlatform();
  platform::FileAttributes ignored;
  try {
    if (fs.InspectTarget(name, &ignored) == platform::TargetKind::kMissing &&
        fs.InspectTarget(platform::AsidePath(name).c_str(), &ignored) !=
            platform::TargetKind::kMissing) {
      return KeptReason::kStaysAside;
    }
  } catch (const std::bad_alloc&) {
    // Said as a delete that failed.
  }
  return KeptReason::kNotDeleted;
}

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

// Reports to `observer` that the legacy file `legacyName`, read, stays in
// the folder `folder` because its document `documentName` was not stored,
// as `result` says, with the error `error` of the step that failed.
void ReportNotStored(const char* folder, const char* legacyName, const char* documentName,
                     platform::StoreResult result, int error, PassObserver& observer) {
  FileOutcome kept;
  kept.folder = folder;
  kept.name = legacyName;
  kept.read = LegacyReadOutcome::kRead;
  kept.why = NotStoredReason(result);
  kept.document = documentName;
  kept.error = kept.why == KeptReason::kNotStored ? error : 0;
  observer.FileSettled(kept);
}

// One try of `converter` on `legacyName`; see ConvertLegacyFile.
struct Conversion {
  LegacyRead read;
  platform::StoreResult result = platform::StoreResult::kFailed;
  bool joined = false;
  int storeError = 0;

  void Run(LegacyFileConverter converter, const char* legacyName, platform::StoreGroup* group,
           std::string* documentName) {
    read.outcome = LegacyReadOutcome::kOutOfMemory;  // unless the converter gets to read
    platform::RecordError(0);
    try {
      joined = converter(legacyName, &read, documentName, group, &result);
    } catch (...) {
      // The legacy file stays; the next file is converted all the same.
    }
    // Taken at once: the error of the store's failing step, before any
    // other call records its own.
    storeError = platform::LastError();
  }
};

// Converts the legacy file `legacyName` of the current directory, the
// folder `folder` (see FileOutcome), with `converter`, its document joining
// `group`. True, with `*converted` describing the file, when the converter
// read the file and its document joined the group; otherwise the file
// stays, and its outcome, with the error of the call that failed, goes to
// `observer`. A file that could not be opened for want of descriptors
// while the group holds open files is converted once more after the group
// committed. A missing file is no outcome, but a name the folder's listing
// gave (`listed`) that then is missing was there a moment ago, and is
// reported as unreadable, never passed over without a word. Whatever the
// converter lets out, memory running out included, fails this file alone.
// Never throws.
bool ConvertLegacyFile(LegacyFileConverter converter, const char* folder, const char* legacyName,
                       bool listed, platform::StoreGroup* group, ConvertedFile* converted,
                       PassObserver& observer) {
  *converted = ConvertedFile();  // a slot a file that stayed may have used
  Conversion conversion;
  converted->groupIndex = group->size();
  conversion.Run(converter, legacyName, group, &converted->documentName);
  if (!conversion.joined && conversion.read.outcome == LegacyReadOutcome::kUnreadable &&
      platform::IsOutOfDescriptors(conversion.read.error) && group->openFiles() > 0) {
    group->Commit();
    conversion = Conversion();
    conversion.Run(converter, legacyName, group, &converted->documentName);
  }
  LegacyRead& read = conversion.read;
  if (conversion.joined) {
    converted->legacyName = legacyName;
    converted->readFile = read.identity;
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
  if (read.outcome == LegacyReadOutcome::kRead) {
    ReportNotStored(folder, legacyName, converted->documentName.c_str(), conversion.result,
                    conversion.storeError, observer);
    return false;
  }
  FileOutcome kept;
  kept.folder = folder;
  kept.name = legacyName;
  kept.read = read.outcome;
  kept.error = read.outcome == LegacyReadOutcome::kUnreadable ? read.error : 0;
  observer.FileSettled(kept);
  return false;
}

// Reports the legacy file of `converted`, in the folder `folder`, to
// `observer`: converted when it was deleted, its delete in doubt when
// `syncError` says how the sync after the deletes failed; otherwise kept
// for `why` with the error `error`.
void ReportDelete(const ConvertedFile& converted, const char* folder, KeptReason why, int error,
                  const std::optional<int>& syncError, PassObserver& observer) {
  FileOutcome outcome;
  outcome.folder = folder;
  outcome.name = converted.legacyName;
  outcome.converted = converted.deleted;
  outcome.replacedOlder = converted.replacedOlder;
  outcome.why = why;
  outcome.document = converted.documentName.c_str();
  outcome.error = error;
  if (converted.deleted && syncError) {
    outcome.deleteInDoubt = true;
    outcome.error = *syncError;
  }
  observer.FileSettled(outcome);
}

// Ends the deletes in the current directory: syncs and removes its scratch
// folder, then, when `deletedAny`, makes the folder's own changes durable,
// syncing it through its entry `folderEntry`. Nothing when every delete is
// durable; otherwise the error of the first sync that failed (0 when it
// gave none): a power cut could then bring a deleted file back.
std::optional<int> SyncDeletes(const char* folderEntry, bool deletedAny) {
  platform::Platform& fs = platform::CurrentPlatform();
  std::optional<int> failed;
  platform::RecordError(0);
  if (!fs.RemoveAsideFolder()) failed = platform::LastError();
  if (!deletedAny) return std::nullopt;
  platform::RecordError(0);
  if (!fs.SyncDirectoryOf(folderEntry) && !failed) failed = platform::LastError();
  return failed;
}

// Makes the `count` documents of `converted`, all in the current directory,
// durable by one sync of the folder; then deletes each legacy file whose
// name still refers to the file that was read, unchanged, through the
// folder's scratch folder (see platform::Platform::DeleteFileIfUnchanged);
// then makes the deletes durable (see SyncDeletes): until then a power cut
// could bring a deleted legacy file back, and a later run would convert it
// over the settings saved since, so a file whose delete a sync leaves in
// doubt is reported so. When the first sync fails, or the scratch folder
// cannot be had, every legacy file stays. The folder is synced through a
// document, so that a folder that may be
// written but not read is synced all the same. What becomes of each legacy
// file of the folder `folder` (see FileOutcome) is reported to `observer`
// once the deletes are synced. Never throws.
void DeleteConvertedLegacyFiles(ConvertedFile* converted, size_t count, const char* folder,
                                PassObserver& observer) {
  if (count == 0) return;
  platform::Platform& fs = platform::CurrentPlatform();
  const char* const folderEntry = converted[0].documentName.c_str();
  platform::RecordError(0);
  if (!fs.SyncDirectoryOf(folderEntry)) {
    const int error = platform::LastError();
    for (size_t i = 0; i < count; ++i) {
      ReportDelete(converted[i], folder, KeptReason::kFolderNotSynced, error, std::nullopt,
                   observer);
    }
    return;
  }
  platform::RecordError(0);
  if (!fs.MakeAsideFolder()) {
    const int error = platform::LastError();
    for (size_t i = 0; i < count; ++i) {
      ReportDelete(converted[i], folder, KeptReason::kNoAsideFolder, error, std::nullopt,
                   observer);
    }
    return;
  }
  bool deletedAny = false;
  for (size_t i = 0; i < count; ++i) {
    ConvertedFile& file = converted[i];
    platform::RecordError(0);
    file.deleted = fs.DeleteFileIfUnchanged(file.legacyName, file.readFile);
    file.deleteError = file.deleted ? 0 : platform::LastError();
    if (!file.deleted) file.keptFor = NotDeletedReason(file.legacyName, file.deleteError);
    deletedAny = deletedAny || file.deleted;
  }
  const std::optional<int> syncError = SyncDeletes(folderEntry, deletedAny);
  for (size_t i = 0; i < count; ++i) {
    const ConvertedFile& file = converted[i];
    ReportDelete(file, folder, file.keptFor,
                 file.keptFor == KeptReason::kAsideTaken ? 0 : file.deleteError, syncError,
                 observer);
  }
}

// Converts the `count` legacy files of the current directory that
// `nameAt(0)` to `nameAt(count - 1)` name, the folder `folder` (see
// FileOutcome), with `converter` (`listed`: see ConvertLegacyFile), their
// documents stored in one group; once it committed, deletes the legacy
// files of the documents it stored (see DeleteConvertedLegacyFiles) and
// reports those it failed to store to `observer`. `converted` must have
// room for `count` files, so that recording one never throws. Never throws.
template <typename NameAt>
void ConvertFolder(LegacyFileConverter converter, const char* folder, size_t count, NameAt nameAt,
                   bool listed, ConvertedFile* converted, PassObserver& observer) {
  platform::StoreGroup group;
  size_t joined = 0;  // converted[0, joined) are the files whose documents joined the group
  for (size_t i = 0; i < count; ++i) {
    if (ConvertLegacyFile(converter, folder, nameAt(i), listed, &group, &converted[joined],
                          observer)) {
      ++joined;
    }
  }
  group.Commit();
  // Documents the file system took for one, though their names differ
  // after the pass's own fold: both legacy files stay, whichever document
  // was stored.
  for (size_t i = 0; i < joined; ++i) {
    const size_t partner = group.partner(converted[i].groupIndex);
    if (partner == platform::StoreGroup::kNoPartner) continue;
    const ConvertedFile* partnerFile = std::lower_bound(
        converted, converted + joined, partner,
        [](const ConvertedFile& file, size_t index) { return file.groupIndex < index; });
    ReportCollides(folder, converted[i].legacyName, partnerFile->legacyName, observer);
  }
  size_t stored = 0;  // converted[0, stored) are the files whose documents were stored
  for (size_t i = 0; i < joined; ++i) {
    ConvertedFile& file = converted[i];
    if (group.partner(file.groupIndex) != platform::StoreGroup::kNoPartner) continue;
    const platform::PendingFile& document = group.file(file.groupIndex);
    if (document.result() == platform::StoreResult::kFailed) {
      ReportNotStored(folder, file.legacyName, file.documentName.c_str(), document.result(),
                      document.error(), observer);
      continue;
    }
    file.replacedOlder = document.result() == platform::StoreResult::kReplaced;
    if (i != stored) converted[stored] = std::move(file);
    ++stored;
  }
  DeleteConvertedLegacyFiles(converted, stored, folder, observer);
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
  ConvertFolder(
      converters.clientConfig, "", 1, [](size_t) { return kClientConfigFile; }, false, &client,
      observer);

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
  std::vector<ConvertedFile> converted(presets.size());
  ConvertFolder(
      converters.preset, kPresetFolder, presets.size(),
      [&presets](size_t i) { return presets[i].c_str(); }, true, converted.data(), observer);
}

void RunConversionPass(const ConverterKinds& converters) {
  PassObserver silent;
  RunConversionPass(converters, silent);
}
