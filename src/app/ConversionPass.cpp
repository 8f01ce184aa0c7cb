#include "app/ConversionPass.h"

#include <algorithm>
#include <map>
#include <new>
#include <utility>

#include "platform/InterruptedRun.h"
#include "util/String.h"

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
      observer.Collides((*names)[i], (*names)[sharing[0] == i ? sharing[1] : sharing[0]]);
    }
  }
  names->swap(kept);
}

}  // namespace

std::vector<std::string> ListLegacyPresets(PassObserver& observer) {
  std::vector<std::string> names;
  try {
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
  std::vector<std::string>().swap(names);  // their memory, for the report
  observer.FolderNotListed();
  return {};
}

void RecoverFolder(PassObserver& observer) {
  std::vector<std::string> leftAside;
  platform::RecoverInterruptedRun(&leftAside);
  for (const std::string& name : leftAside) observer.LeftAside(name);
}

bool PresetFolderExists() {
  // Without its separator, so that the name itself is looked at: a link is
  // not followed, and a regular file is told from a folder.
  const std::string folder(kPresetFolder, sizeof kPresetFolder - 2);
  platform::FileAttributes ignored;
  const platform::TargetKind kind =
      platform::CurrentPlatform().InspectTarget(folder.c_str(), &ignored);
  return kind == platform::TargetKind::kOther || kind == platform::TargetKind::kLink;
}

std::string DocumentName(const char* legacyName) {
  String output;
  if (!MakeOutputName(legacyName, &output)) return std::string();
  return std::string(output.GetText(), static_cast<size_t>(output.GetLength()));
}

void DeleteConvertedLegacyFiles(const StoredDocument* stored, size_t count,
                                PassObserver& observer) {
  if (count == 0) return;
  platform::Platform& fs = platform::CurrentPlatform();
  const char* const folderEntry = stored[0].documentName.c_str();
  if (!fs.SyncDirectoryOf(folderEntry)) {
    for (size_t i = 0; i < count; ++i) {
      observer.Deleted(stored[i].legacyName, DeleteOutcome::kFolderNotSynced);
    }
    return;
  }
  bool deleted = false;
  for (size_t i = 0; i < count; ++i) {
    const bool gone = fs.DeleteFileIfUnchanged(stored[i].legacyName, stored[i].readFile);
    observer.Deleted(stored[i].legacyName,
                     gone ? DeleteOutcome::kDeleted : DeleteOutcome::kNotDeleted);
    deleted = deleted || gone;
  }
  if (deleted) fs.SyncDirectoryOf(folderEntry);
}
