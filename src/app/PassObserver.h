#ifndef CFG2XCF_APP_PASSOBSERVER_H_
#define CFG2XCF_APP_PASSOBSERVER_H_

#include "util/LegacyStream.h"

// Why a legacy file stays.
enum class KeptReason {
  kNotRead,          // reading it came to `FileOutcome::read`, not kRead
  kCollides,         // its document would have the name of `partner`'s, case aside
  kLeftAside,        // an interrupted run left it aside; it could not be moved back
  kTargetNotAFile,   // a folder or another special file has its document's name
  kTargetReadOnly,   // a file the process may not write has its document's name
  kNotStored,        // creating, writing, syncing or renaming its document failed
  kNotDeleted,       // changed since it was read, or its delete failed
  kAsideTaken,       // its delete found its aside name taken, by a file left aside
  kStaysAside,       // its delete moved it aside and could not move it back
  kNoAsideFolder,    // the scratch folder its delete needs could not be had
  kFolderNotSynced,  // the folder sync that makes its document durable failed
};

// What became of one legacy file, settled once the pass is done with it.
// Every pointer lives for the call it is passed to.
struct FileOutcome {
  const char* folder = "";  // "" for the client folder, or kPresetFolder
  const char* name = "";    // the legacy file's bare name in `folder`
  bool converted = false;
  bool replacedOlder = false;  // converted over an older document
  // Converted, but a folder sync after its delete failed (with `error`): a
  // power cut could still bring the legacy file back, and a later run would
  // convert it over the settings saved since.
  bool deleteInDoubt = false;
  KeptReason why = KeptReason::kNotRead;              // when not converted
  LegacyReadOutcome read = LegacyReadOutcome::kRead;  // for kNotRead
  // The bare name of its document, once the pass had it (converted, and
  // kept from kTargetNotAFile on); null before.
  const char* document = nullptr;
  const char* partner = nullptr;  // for kCollides: the preset it collides with
  // The error of the system call that failed (see platform::LastError): the
  // one that kept the file, or the sync that left its delete in doubt; 0
  // when the reason is none.
  int error = 0;
};

// A file the tidy-up of an interrupted run deleted or moved, before the
// pass converts anything in its folder.
struct TidyOutcome {
  enum class Kind {
    kTemporaryDeleted,  // `name` is a temporary, deleted
    kMovedBack,         // `name` is an aside path; the file is back under `original`
  };
  const char* folder = "";  // as in FileOutcome
  Kind kind = Kind::kTemporaryDeleted;
  const char* name = "";
  const char* original = "";  // for kMovedBack
};

// What became of every legacy file of a folder at once.
struct FolderOutcome {
  enum class Kind {
    kNotEntered,  // it exists but could not be entered
    kNotListed,   // it could not be listed in full
  };
  const char* folder = "";  // kPresetFolder
  Kind kind = Kind::kNotEntered;
  int error = 0;  // as in FileOutcome
};

// What the conversion pass tells, in the order it settles things: one
// outcome per legacy file it met (a missing client configuration is none),
// or one per folder whose legacy files all stay, and one per file the
// tidy-up of an interrupted run deleted or moved. Every method does nothing
// here, so the pass is silent unless it is given an observer that overrides
// them; nothing here may throw.
class PassObserver {
 public:
  virtual ~PassObserver() = default;

  virtual void FileSettled(const FileOutcome& /*outcome*/) {}
  virtual void FolderKept(const FolderOutcome& /*outcome*/) {}
  virtual void FileTidied(const TidyOutcome& /*outcome*/) {}
};

#endif  // CFG2XCF_APP_PASSOBSERVER_H_
