#ifndef CFG2XCF_APP_PASSOBSERVER_H_
#define CFG2XCF_APP_PASSOBSERVER_H_

#include <string>

#include "platform/AtomicStore.h"
#include "util/LegacyStream.h"

// What became of a legacy file after its document was stored.
enum class DeleteOutcome {
  kDeleted,
  // The name no longer refers to the file that was read, unchanged, or the
  // delete failed: the legacy file stays beside its document.
  kNotDeleted,
  // The folder could not be synced, so the document may not survive a power
  // cut: the legacy file stays.
  kFolderNotSynced,
};

// What the conversion pass tells as it goes, in the order it does things.
// Every method does nothing here, so the pass is silent unless it is given
// an observer that overrides them. Names are the bare names the pass uses,
// in the folder it entered last; nothing here may throw.
class PassObserver {
 public:
  virtual ~PassObserver() = default;

  // The pass works in `folder` from now on: "" for the client folder, then
  // the preset folder, by its name (kPresetFolder).
  virtual void EnteredFolder(const char* /*folder*/) {}
  // The folder `folder` (the preset folder, by its name) exists but could
  // not be entered: none of its legacy files is converted.
  virtual void FolderNotEntered(const char* /*folder*/) {}
  // The file `name` of the folder entered last, which an interrupted run
  // left aside while it deleted a legacy file (see
  // platform::RecoverInterruptedRun), could not be moved back to its own
  // name: it stays as it is.
  virtual void LeftAside(const std::string& /*name*/) {}
  // The folder entered last could not be listed in full: none of its legacy
  // files is converted.
  virtual void FolderNotListed() {}
  // The preset `name` stays, since its document would have the name of the
  // document of `partner`, letter case aside.
  virtual void Collides(const std::string& /*name*/, const std::string& /*partner*/) {}
  // Reading the legacy file `name` came to `outcome`.
  virtual void Read(const char* /*name*/, LegacyReadOutcome /*outcome*/) {}
  // Storing the document of the legacy file `name`, after it was read, came
  // to `result`.
  virtual void Stored(const char* /*name*/, platform::StoreResult /*result*/) {}
  // After its document was stored, the legacy file `name` came to `outcome`.
  virtual void Deleted(const char* /*name*/, DeleteOutcome /*outcome*/) {}
};

#endif  // CFG2XCF_APP_PASSOBSERVER_H_
