#ifndef CFG2XCF_TESTS_SUPPORT_MEMORYPLATFORM_H_
#define CFG2XCF_TESTS_SUPPORT_MEMORYPLATFORM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "support/FileTree.h"

// A file system held in memory behind the whole platform interface, made
// current for the object's life, that keeps track of what a power cut
// would leave behind:
// - a file's contents are durable as of its last Sync (empty before one);
//   StartSync makes nothing durable;
// - a folder's entries (creations, renames and deletes) are durable as of
//   its last folder sync (SyncDirectoryOf, or Sync of a handle on it);
// - what the file system held when it was built is durable;
// - nothing else is: a cut keeps the durable entries of every folder
//   reachable from the root through durable entries, each file with its
//   durable contents.
// A file system that writes entries back on its own may also have stored
// some changes made since a folder's last sync, in any order. The worst of
// those for the files is that the deletes were stored and nothing else
// was: a delete is the only change that removes a file without putting
// another in its place. A cut can be taken that way too.
//
// Paths are separated by the native platform's separators and relative to
// the current folder, or to the root when they begin with '/'; "." and ".."
// mean what they mean on POSIX.
// Names are told apart byte for byte, unless the file system is built with
// a NameKey: then names with the same key name one entry, which keeps the
// spelling it was created with, as on a file system that ignores letter
// case.
// There are no links, permissions or special files, and Rename moves files
// only. An operation fails only where POSIX would fail it for its arguments
// (a missing name, a taken one, a folder where a file is meant). A call with
// a handle that is not open, or not open for that call, fails and is
// recorded in `misuse`.
class MemoryPlatform : public platform::Platform {
 public:
  // What a name is known by in its folder; see above.
  using NameKey = std::string (*)(const std::string& name);

  // A file system holding `tree`, all of it durable; its root is current.
  explicit MemoryPlatform(const FileTree& tree, NameKey key = nullptr);
  ~MemoryPlatform() override;
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  // What the file system holds now.
  FileTree Contents() const;
  // What a power cut now would leave; with `unsyncedDeletes`, the deletes
  // made since their folder's last sync count as stored.
  FileTree Durable(bool unsyncedDeletes = false) const;

  // Makes `cut()` Durable() and `cutKeepingDeletes()` Durable(true) right
  // after the nth operation, every call of the interface counted from 1.
  void CutAfter(int nth) { cutAfter_ = nth; }
  const std::optional<FileTree>& cut() const { return cut_; }
  const std::optional<FileTree>& cutKeepingDeletes() const { return cutKeepingDeletes_; }

  int operations() const { return static_cast<int>(log.size()); }
  // Files and folders open now.
  int openHandles() const { return static_cast<int>(handles_.size()); }

  // Every operation with its arguments, in call order:
  // "create userpresets/.cfg2xcf-1.tmp", "write 512", "syncdir jarvui.xcf"...
  std::vector<std::string> log;
  // The calls made with a handle that was not open.
  std::vector<std::string> misuse;

  bool GetCurrentDir(char* buffer, uint32_t size) override;
  bool SetCurrentDir(const char* path) override;
  platform::FileHandle OpenCurrentDir() override;
  bool ReturnToDir(platform::FileHandle dir) override;
  bool ListCurrentDir(std::vector<std::string>* names) override;
  bool DeleteFile(const char* name) override;
  bool DeleteFileIfUnchanged(const char* name, const platform::FileIdentity& identity) override;
  // The memory platform deletes without a move aside: it has no scratch
  // folder, and these log no operation.
  bool MakeAsideFolder() override { return true; }
  bool RemoveAsideFolder() override { return true; }
  bool ListAsideFolder(std::vector<std::string>* names) override;
  platform::FileHandle OpenForReading(const char* name, platform::FileIdentity* identity,
                                      platform::OpenFailure* failure) override;
  platform::IoStatus Read(platform::FileHandle file, void* buffer, size_t size,
                          size_t* done) override;
  bool IdentifyOpenFile(platform::FileHandle file, platform::FileIdentity* identity) override;
  bool IdentifyEntry(const char* path, platform::FileIdentity* identity) override;
  platform::TargetKind InspectTarget(const char* path,
                                     platform::FileAttributes* attributes) override;
  bool MayCreateEntry(const char* path) override;
  bool MayChangeEntry(const char* path) override;
  platform::FileHandle CreateExclusive(const char* path, const platform::FileAttributes& attributes,
                                       bool* exists) override;
  platform::IoStatus Write(platform::FileHandle file, const void* data, size_t size,
                           size_t* done) override;
  bool RestoreMode(platform::FileHandle file, const platform::FileAttributes& attributes) override;
  void StartSync(platform::FileHandle file) override;
  bool Sync(platform::FileHandle file) override;
  bool Close(platform::FileHandle file) override;
  bool Rename(const char* from, const char* to) override;
  bool RenameNoReplace(const char* from, const char* to) override;
  bool SyncDirectoryOf(const char* path) override;

 private:
  struct File;
  struct Folder;
  // A folder entry: a file or a folder.
  struct Entry {
    std::shared_ptr<File> file;
    std::shared_ptr<Folder> folder;
  };
  using Entries = std::map<std::string, Entry>;
  // An open file (with its position) or folder.
  struct Open {
    std::shared_ptr<File> file;
    std::shared_ptr<Folder> folder;
    size_t position = 0;
    bool writable = false;
  };
  class Operation;

  // The folders from the root to the current one, the root first, each
  // with its name (the root's empty); empty when the current folder is no
  // longer reachable from the root.
  std::vector<std::pair<std::string, std::shared_ptr<Folder>>> CurrentChain() const;
  // The entry of `folder` that `name` names; end() when none.
  Entries::iterator Lookup(Folder& folder, const std::string& name) const;
  // The folder `path` leads to; null when there is none or `path` is empty.
  std::shared_ptr<Folder> FindFolder(const std::string& path) const;
  // The folder holding `path` and the name of its last part; false when
  // that folder does not exist or the last part is no name.
  bool Locate(const char* path, std::shared_ptr<Folder>* folder, std::string* name) const;
  // Moves the file `from` to `to`, over a file there when `replacing`
  // (never over a folder), else only where no entry has that name.
  bool MoveFile(const char* from, const char* to, bool replacing);
  // The open file or folder `handle`; null (recorded as misuse) when none.
  Open* Find(platform::FileHandle handle, const char* operation);
  // The file `handle` has open for reading or for writing; null (recorded
  // as misuse) when it has not.
  Open* FindFile(platform::FileHandle handle, const char* operation, bool writing);
  platform::FileHandle Add(Open open);
  static platform::FileIdentity IdentityOf(const File& file);
  // Which state of the entries and contents Collect takes.
  enum class State { kCurrent, kDurable, kDurableAndDeletes };
  // The entries of `folder` (its path `prefix`) and of every folder below
  // it into `tree`, in `state`.
  static void Collect(const Folder& folder, const std::string& prefix, State state, FileTree* tree);
  // Makes every entry of `folder` durable.
  static void SyncFolder(Folder* folder);
  // Takes `entry` out of `folder`; the delete counts as unsynced.
  static void Remove(Folder* folder, Entries::iterator entry);

  platform::PlatformOverride override_;
  NameKey key_;
  std::shared_ptr<Folder> root_;
  std::shared_ptr<Folder> current_;
  std::map<intptr_t, Open> handles_;
  intptr_t nextHandle_ = 3;
  uint64_t nextIndex_ = 1;
  int cutAfter_ = 0;
  std::optional<FileTree> cut_;
  std::optional<FileTree> cutKeepingDeletes_;
};

#endif  // CFG2XCF_TESTS_SUPPORT_MEMORYPLATFORM_H_
