#ifndef CFG2XCF_PLATFORM_ATOMICSTORE_H_
#define CFG2XCF_PLATFORM_ATOMICSTORE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// How storing a file went, for a caller that reports it.
enum class StoreResult {
  kCreated,         // stored where no file was
  kReplaced,        // stored over an older file or link
  kTargetNotAFile,  // refused: a folder or another special file has the name
  kTargetReadOnly,  // refused: a file the process may not write has the name
  kFailed,          // creating, writing, syncing or renaming failed
  kCollides,        // refused: the name names a file its group stored under another
};

// One file being stored atomically as `path`: its bytes go to a new
// temporary beside `path`, which is synced, closed and renamed over `path`
// only once all of them are written and durable. In order:
//   Create (the target inspected, the temporary created), Write..., Finish
//   (the mode restored), StartSync, Sync, Commit (closed and renamed);
// any step that fails abandons the file (its temporary closed and deleted),
// and so does the destructor of a file not committed. A failure leaves
// `path` as it was. An existing file the process could not open for
// writing, a directory or another special file at `path` is never
// replaced; an existing file passes its permissions (and, where allowed,
// its owner) to the new one; a symbolic link at `path` is replaced, not
// followed. The name is durable only once the caller synced the folder
// (SyncDirectoryOf with `path`): until then a power cut may undo the
// rename. Nothing here throws but Create, and that only std::bad_alloc
// (leaving no temporary).
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile() { Abandon(); }
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Inspects `path` and creates the temporary. False when the target is
  // refused or the temporary cannot be created.
  bool Create(const char* path);
  // Writes all `size` bytes, after those written before, repeating after
  // short and interrupted writes.
  bool Write(const char* data, size_t size);
  // Ends the writing: gives the file the mode of the file it replaces.
  bool Finish();
  // Starts writing the file back to the disk (see Platform::StartSync).
  void StartSync();
  // Makes the bytes durable.
  bool Sync();
  // Closes the temporary and renames it over `path`.
  bool Commit();
  // Stores the file on its own: Sync, Commit, then the folder synced. True
  // when the file is durable under its name; when only the folder sync
  // failed, the new file stays there and the result is kFailed.
  bool CommitAlone();
  // Finishes the file, if it is open, and commits it alone: true when it is
  // durable under its name. `*result` (when given) is then result(), and
  // on false LastError() gives error().
  bool StoreAlone(StoreResult* result);
  // Closes and deletes the temporary, if it is open; never fails.
  void Abandon();

  // Whether the temporary is open: created and not yet committed or
  // abandoned.
  bool IsOpen() const { return file_.IsOpen(); }
  // How the store went so far: kFailed until Commit renamed the file.
  StoreResult result() const { return result_; }
  // The error of the step that failed, as LastError() gave it right then (0
  // when none was a system error, as a write that moved no byte); kept
  // with the file, as later calls for other files record their own.
  int error() const { return error_; }

 private:
  friend class StoreGroup;

  // Records the step's error, abandons the file and returns false.
  bool Fail();

  std::string path_;
  std::string temporary_;
  FileAttributes attributes_;
  bool replacing_ = false;  // a file or link has the name `path_`
  FileHandle file_;
  StoreResult result_ = StoreResult::kFailed;
  int error_ = 0;
  // For a group: the temporary, once its group identified it before the
  // rename, and the file of the group it proved to collide with.
  FileIdentity identity_;
  size_t partner_ = SIZE_MAX;
};

// Files stored together, so that the system writes them back at the same
// time: each joins written in full, and the group's Commit starts the
// writeback of every open file, then syncs each one and renames it as soon
// as its own sync succeeded. A failure costs only the file it hit. The
// group commits by itself before a file would make it hold more than
// kMaxOpenFiles open temporaries, and when a temporary cannot be created for
// want of descriptors while it holds any (then it tries once more). Files
// abandoned by the group's destructor are those not yet committed.
//
// No file is renamed over a file the group stored before it, in this
// commit or an earlier one: right before the rename, the file system is
// asked which file the name refers to, so that two names it takes for one
// (letter case ignored beyond what CaseFoldedName folds) are found whatever
// the system's rules. Such a file is abandoned with kCollides, and both it
// and the file stored first are each other's partner; the first stays
// stored. A file that had the name before the group stored anything is
// replaced as usual. Where that question cannot be answered, the file fails.
//
// Every name is taken relative to the current directory, at the create and
// at the commit alike: a group commits in the directory its files were
// created in (the pass keeps one group per folder, committed there).
//   StoreGroup group;
//   PendingFile file;
//   if (group.Create("a.xcf", &file) && file.Write(...) && file.Finish()) group.Join(&file);
//   group.Commit();  // then SyncDirectoryOf, and read group.file(0)
class StoreGroup {
 public:
  // Open temporaries a group holds at most: few enough for any limit on
  // open files a process meets in practice.
  static constexpr size_t kMaxOpenFiles = 128;

  StoreGroup() = default;
  StoreGroup(const StoreGroup&) = delete;
  StoreGroup& operator=(const StoreGroup&) = delete;

  // Creates the temporary of `path` into `*file` (see PendingFile::Create),
  // committing the group first as said above. Throws std::bad_alloc.
  bool Create(const char* path, PendingFile* file);
  // Takes `*file`, written in full and finished, to be committed with the
  // group; it is then file(n), n the number of files that joined before
  // it. Throws std::bad_alloc, leaving `*file` with the caller.
  void Join(PendingFile* file);
  // Syncs and renames every file that joined since the last commit (see
  // above). The files' results tell how each went.
  void Commit();

  // What partner() gives for a file that collides with none.
  static constexpr size_t kNoPartner = SIZE_MAX;

  // The files that joined and wait for the next commit.
  size_t openFiles() const { return files_.size() - firstOpen_; }
  // The files that joined, in order, each as its commit left it.
  size_t size() const { return files_.size(); }
  const PendingFile& file(size_t n) const { return files_[n]; }
  // The file file(n) collides with: for a file refused with kCollides, the
  // stored file its name named; for that stored file, the first file
  // refused for it; kNoPartner for a file that collides with none.
  size_t partner(size_t n) const { return files_[n].partner_; }

 private:
  // The file a commit renamed, known by its identity's volume and index.
  struct StoredFile {
    uint64_t volume;
    uint64_t index;
    size_t file;
    bool operator<(const StoredFile& other) const {
      return volume != other.volume ? volume < other.volume : index < other.index;
    }
  };

  // Whether files_[n], synced, may be renamed over its name; when not, it
  // is abandoned, as a collision or a failure (see above).
  bool MayTakeName(size_t n);
  // The file of the group the name `identity` describes refers to;
  // kNoPartner when none.
  size_t StoredAs(const FileIdentity& identity) const;

  std::vector<PendingFile> files_;
  size_t firstOpen_ = 0;  // files_ before it are committed or abandoned
  // The files renamed: sorted up to sortedStored_, in commit order after
  // it. Its capacity keeps up with files_, so that a commit never
  // allocates.
  std::vector<StoredFile> stored_;
  size_t sortedStored_ = 0;
};

// Whether `name` is a bare name PendingFile gives its temporaries:
// ".cfg2xcf-", one or more decimal digits, ".tmp", nothing else. An
// interrupted run's are deleted by RecoverInterruptedRun.
bool IsTemporaryName(const std::string& name);

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_ATOMICSTORE_H_
