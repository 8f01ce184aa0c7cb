#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/ContentDigest.h"
#include "platform/Platform.h"

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file

int Descriptor(FileHandle file) { return static_cast<int>(file.value); }

FileHandle Handle(int descriptor) { return FileHandle{descriptor < 0 ? -1 : descriptor}; }

// Records errno as the last error and returns false: the result of a call
// whose last system call failed.
bool Failed() {
  RecordError(errno);
  return false;
}

// True for a system call's result of 0; otherwise records errno.
bool Succeeded(int result) { return result == 0 || Failed(); }

IoStatus StatusOf(ssize_t result, size_t* done) {
  if (result >= 0) {
    *done = static_cast<size_t>(result);
    return IoStatus::kOk;
  }
  *done = 0;
  RecordError(errno);
  return errno == EINTR ? IoStatus::kInterrupted : IoStatus::kFailed;
}

FileIdentity IdentityOf(const struct stat& info) {
  FileIdentity identity;
  identity.volume = static_cast<uint64_t>(info.st_dev);
  identity.index = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<int64_t>(info.st_size);
  identity.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  identity.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  identity.changedSeconds = static_cast<int64_t>(info.st_ctim.tv_sec);
  identity.changedNanoseconds = static_cast<int64_t>(info.st_ctim.tv_nsec);
  return identity;
}

// The writes to one file, watched with inotify from the watch's creation
// until its destruction: a write, a truncation, a change of attributes
// (times set back among them) or the close of a descriptor opened for
// writing. A rename of the file raises none of them (only IN_MOVE_SELF,
// which is not asked for); a new or removed hard link changes its link
// count, which raises IN_ATTRIB. Where no watch can be had (no inotify, the
// watch limit reached, a file system without it) it sees nothing.
class ChangeWatch {
 public:
  // Watches the file `name` refers to, following a link as stat does.
  // `notifier` is an inotify descriptor, non-blocking, or -1 for none.
  ChangeWatch(int notifier, const char* name)
      : notifier_(notifier),
        watch_(notifier < 0
                   ? -1
                   : inotify_add_watch(notifier, name, IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE)) {}
  // The watch may be gone already (the file's last name removed, IN_IGNORED):
  // the removal then fails, which changes nothing.
  ~ChangeWatch() {
    if (watch_ >= 0) inotify_rm_watch(notifier_, watch_);
  }
  // Leaves the watch to the kernel, which ends it (IN_IGNORED) once the
  // file is gone: for a file whose last name was removed (not a link to it,
  // which leaves the file and its watch), so that the removal of a watch
  // that is gone already costs no call. A file another program still holds
  // open keeps its watch until that program closes it.
  void LeaveToTheKernel() { watch_ = -1; }
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // Whether the file may have been written since the watch began: an event
  // of this watch is queued, the queue overflowed, or it cannot be read.
  // Reads the queued events without waiting; those of earlier watches of
  // the same descriptor are passed over.
  bool SawChange() const {
    if (watch_ < 0) return false;
    // An event on a file carries no name; a larger one (of a folder) fits too.
    constexpr size_t kLargestEvent = sizeof(inotify_event) + NAME_MAX + 1;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = read(notifier_, buffer, sizeof buffer);
      if (got < 0) return errno != EAGAIN;
      for (size_t at = 0; at < static_cast<size_t>(got);) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        if (event.wd == watch_ || (event.mask & IN_Q_OVERFLOW) != 0) return true;
        at += sizeof event + event.len;
      }
      // Room for one more event of any size was left: the queue was empty.
      if (static_cast<size_t>(got) + kLargestEvent <= sizeof buffer) return false;
    }
  }

 private:
  int notifier_;
  int watch_;  // -1: none could be had
};

// Makes the file system holding the open file `fd` durable as a whole.
bool SyncFileSystemOf(int fd) {
#ifdef __linux__
  return syncfs(fd) == 0;
#else
  (void)fd;
  return false;
#endif
}

// Gives the open file `fd` the owner and group of `attributes`; true when
// it has them now. Only a privileged process can give a file away; for any
// other the file simply stays its creator's.
bool GiveOwner(int fd, const FileAttributes& attributes) {
  return fchown(fd, static_cast<uid_t>(attributes.owner), static_cast<gid_t>(attributes.group)) ==
         0;
}

// The mode `attributes` gives the open file `fd`, less a set-user-ID or
// set-group-ID bit whose owner or group the file could not be given: the
// bit would then lend the rights of this process to whoever runs the file.
mode_t ModeFor(int fd, const FileAttributes& attributes) {
  mode_t mode = static_cast<mode_t>(attributes.mode);
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (!known || static_cast<int64_t>(info.st_uid) != attributes.owner) mode &= ~S_ISUID;
  if (!known || static_cast<int64_t>(info.st_gid) != attributes.group) mode &= ~S_ISGID;
  return mode;
}

// Folder part of `path`: everything before its last slash, "." when none.
std::string FolderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return ".";
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

// Whether the file system reports the file of `info` immutable or
// append-only (`chattr +i`, `+a`): then no process may remove, rename or
// replace it, nor remove an entry of it when it is a folder. statx reads
// the attributes without opening the file; a file system that does not
// report them counts as having neither.
bool IsUnremovable(const struct statx& info) {
  constexpr uint64_t kUnremovable = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
  return (info.stx_attributes & info.stx_attributes_mask & kUnremovable) != 0;
}

// Whether the process may add an entry to the folder of `path`, which it
// may write and search (an immutable folder it may not write), asked with
// the effective ids; `*folder` then describes the folder, its mode, owner
// and attributes. Records the error when not.
bool MayAddTo(const char* path, struct statx* folder) {
  std::string name;
  try {
    name = FolderOf(path);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (statx(AT_FDCWD, name.c_str(), AT_NO_AUTOMOUNT, STATX_MODE | STATX_UID, folder) != 0 ||
      faccessat(AT_FDCWD, name.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return Failed();
  }
  return true;
}

// Why the open of `name` for reading failed with `error`. A link that
// leads nowhere and a folder the process may not read are no files either.
OpenFailure WhyNotOpened(const char* name, int error) {
  struct stat info;
  if (error == ENOENT) {
    return lstat(name, &info) == 0 ? OpenFailure::kNotAFile : OpenFailure::kMissing;
  }
  if (error == ENXIO || (stat(name, &info) == 0 && !S_ISREG(info.st_mode))) {
    return OpenFailure::kNotAFile;  // ENXIO: a socket
  }
  return OpenFailure::kUnreadable;
}

class PosixPlatform final : public Platform {
 public:
  bool GetCurrentDir(char* buffer, uint32_t size) override {
    if (size == 0) return false;
    if (getcwd(buffer, size) != nullptr) return true;
    buffer[0] = '\0';
    return false;
  }

  bool SetCurrentDir(const char* path) override { return Succeeded(chdir(path)); }

  FileHandle OpenCurrentDir() override {
#ifdef O_PATH
    // Needs no read permission: a folder that may only be searched counts.
    return Handle(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
#else
    return Handle(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
#endif
  }

  bool ReturnToDir(FileHandle dir) override { return fchdir(Descriptor(dir)) == 0; }

  bool ListCurrentDir(std::vector<std::string>* names) override {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
    if (dir == nullptr) return Failed();
    return ListEntries(dir.get(), names);
  }

  bool DeleteFile(const char* name) override { return Succeeded(unlink(name)); }

  // The name is followed as the open followed it, so a link to the file
  // that was read is deleted as the file's name. Between the check and the
  // delete the name is moved aside, so that what is deleted is what the
  // moved name holds, checked again there: a file saved under the name
  // after the check is either the one moved aside, then found changed and
  // moved back, or it came after the move and is never touched. When the
  // move back finds the name taken by a newer file still, the moved file
  // stays aside for the next run (see RecoverInterruptedRun). A write in
  // place before the second check, which its size and modification time
  // cannot show when it kept the size and set the time back, shows in the
  // digest of the moved file; one after that read, through a descriptor
  // opened before, to the file's ChangeWatch, asked last, where a watch
  // could be had.
  bool DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) override {
    ChangeWatch watch(Notifier(), name);
    // A link is followed, but the file it leads to stays when the link
    // goes: its watch is removed then, not left to the kernel.
    struct stat info;
    const bool found = lstat(name, &info) == 0;
    const bool link = found && S_ISLNK(info.st_mode);
    if (!found || (link && stat(name, &info) != 0)) {
      RecordError(errno == ENOENT ? 0 : errno);  // a file gone is one changed, no system error
      return false;
    }
    RecordError(0);  // nor is a file found changed
    if (!S_ISREG(info.st_mode) || !IdentityOf(info).IsSameFileAndTimes(identity)) return false;
    char aside[sizeof kAsideFolder + NAME_MAX + 1];
    if (std::snprintf(aside, sizeof aside, "%s/%s", kAsideFolder, name) >=
        static_cast<int>(sizeof aside)) {
      RecordError(ENAMETOOLONG);
      return false;
    }
    if (!MoveAside(name, aside) && !MoveAsideAgain(name, aside)) return false;
    int error = 0;
    char target[PATH_MAX];
    const char* const moved = MovedFile(aside, link, target);
    if (moved == nullptr) {
      error = errno;
    } else if (!MovedFileHoldsWhatWasRead(moved, identity, &info)) {
      error = LastError();
    } else if (!watch.SawChange()) {
      if (unlink(aside) == 0) {
        if (!link && info.st_nlink == 1) watch.LeaveToTheKernel();
        return true;
      }
      error = errno;
    }
    RenameNoReplace(aside, name);
    RecordError(error);  // why the delete failed, not how the move back went
    return false;
  }

  // Moves `name` to `aside` once more after its move aside failed with
  // errno: a run that ended meanwhile may have removed the scratch folder it
  // shared with this one, which is then made again, once. False, with the
  // last error recorded: 0 when the file is gone (a file changed), ENOTDIR
  // when the scratch folder's name is taken by what is not the converter's
  // own folder, so that it is not taken for a file in the way there.
  bool MoveAsideAgain(const char* name, const char* aside) {
    if (errno != ENOENT) return Failed();
    struct stat info;
    if (lstat(name, &info) != 0) {
      RecordError(errno == ENOENT ? 0 : errno);
      return false;
    }
    if (!MakeAsideFolder()) {
      if (LastError() == EEXIST) RecordError(ENOTDIR);
      return false;
    }
    return MoveAside(name, aside) || Failed();
  }

  // Taken only when it is a real folder of this user, as ListAsideFolder
  // has it: a folder of another user or a link to one is nobody's scratch.
  bool MakeAsideFolder() override {
    if (mkdir(kAsideFolder, 0700) == 0) return true;
    if (errno != EEXIST) return Failed();
    struct stat info;
    if (lstat(kAsideFolder, &info) != 0) return Failed();
    if (IsOwnFolder(info)) return true;
    RecordError(EEXIST);
    return false;
  }

  bool RemoveAsideFolder() override {
    const int fd = open(kAsideFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || Failed();
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || Failed();
    close(fd);
    if (synced) rmdir(kAsideFolder);  // fails, as it should, while a file is left in it
    return synced;
  }

  bool ListAsideFolder(std::vector<std::string>* names) override {
    const int fd = open(kAsideFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      RecordError(errno == ENOENT ? 0 : errno);  // ELOOP for a link, ENOTDIR for a file
      return false;
    }
    struct stat info;
    DIR* const dir = fstat(fd, &info) == 0 && IsOwnFolder(info) ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
      RecordError(EPERM);  // another user's folder is nobody's scratch
      close(fd);
      return false;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> owned(dir, closedir);
    return ListEntries(dir, names);
  }

  FileHandle OpenForReading(const char* name, FileIdentity* identity,
                            OpenFailure* failure) override {
    // Non-blocking and without a controlling terminal, so that a FIFO or a
    // device cannot stall the open; only a regular file is then accepted.
    // The descriptor stays non-blocking: reads of a regular file on a file
    // system ignore it, and a kernel or device file that poses as a regular
    // one (a link to /proc/kmsg) fails its read instead of waiting for ever.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      *failure = WhyNotOpened(name, error);
      RecordError(error);
      return FileHandle{};
    }
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
      RecordError(known ? 0 : errno);
      *failure = OpenFailure::kNotAFile;
      close(fd);
      return FileHandle{};
    }
    *identity = IdentityOf(info);
    return Handle(fd);
  }

  // EAGAIN, a read that would have waited, is a failure like any other:
  // only EINTR is repeated.
  IoStatus Read(FileHandle file, void* buffer, size_t size, size_t* done) override {
    return StatusOf(read(Descriptor(file), buffer, size), done);
  }

  bool IdentifyOpenFile(FileHandle file, FileIdentity* identity) override {
    struct stat info;
    if (fstat(Descriptor(file), &info) != 0) return Failed();
    *identity = IdentityOf(info);
    return true;
  }

  bool IdentifyEntry(const char* path, FileIdentity* identity) override {
    struct stat info;
    if (lstat(path, &info) != 0) return errno == ENOENT || Failed();
    *identity = IdentityOf(info);
    return true;
  }

  TargetKind InspectTarget(const char* path, FileAttributes* attributes) override {
    struct stat info;
    if (lstat(path, &info) != 0) {
      if (errno == ENOENT) return TargetKind::kMissing;
      Failed();
      return TargetKind::kOther;
    }
    if (S_ISLNK(info.st_mode)) return TargetKind::kLink;
    if (!S_ISREG(info.st_mode)) return TargetKind::kOther;
    // A file no one may write is read-only for the superuser too, who could
    // write it all the same: it is kept as on Windows, whoever runs.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return TargetKind::kUnwritable;
    // The question an open for writing would answer (permissions, a
    // read-only file system, an immutable file), asked without opening: an
    // open for writing would show to watchers as a write, break a lease,
    // and copy the file up on an overlay file system, also in a dry run.
    if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) return TargetKind::kUnwritable;
    attributes->present = true;
    attributes->mode = static_cast<uint32_t>(info.st_mode & 07777);
    attributes->owner = info.st_uid;
    attributes->group = info.st_gid;
    return TargetKind::kWritable;
  }

  bool MayCreateEntry(const char* path) override {
    struct statx folder;
    return MayAddTo(path, &folder);
  }

  // The checks the kernel makes on unlink and rename, asked with the
  // effective ids, as they would be made; the superuser stands for the
  // privilege that overrides the sticky bit, and nothing overrides an
  // immutable or append-only folder or entry.
  bool MayChangeEntry(const char* path) override {
    struct statx folder;
    if (!MayAddTo(path, &folder)) return false;
    struct statx entry;
    const bool exists =
        statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_UID, &entry) == 0;
    // A rename removes its source from the folder, which an append-only
    // folder refuses like a delete.
    if (IsUnremovable(folder) || (exists && IsUnremovable(entry))) {
      RecordError(EPERM);
      return false;
    }
    if ((folder.stx_mode & S_ISVTX) == 0 || !exists) return true;
    const uid_t user = geteuid();
    if (user == 0 || entry.stx_uid == user || folder.stx_uid == user) return true;
    RecordError(EPERM);  // what unlink and rename give under the sticky bit
    return false;
  }

  FileHandle CreateExclusive(const char* path, const FileAttributes& attributes,
                             bool* exists) override {
    const int fd =
        open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, kNewFileMode);
    *exists = fd < 0 && errno == EEXIST;
    if (fd < 0) {
      Failed();
      return FileHandle{};
    }
    if (attributes.present) {
      // Owner first: changing it may clear set-id bits that fchmod restores.
      // Whether it worked needs no answer here: ModeFor reads the owner the
      // file really has.
      GiveOwner(fd, attributes);
      if (fchmod(fd, ModeFor(fd, attributes)) != 0) {
        Failed();
        close(fd);
        unlink(path);
        return FileHandle{};
      }
    }
    return Handle(fd);
  }

  IoStatus Write(FileHandle file, const void* data, size_t size, size_t* done) override {
    return StatusOf(write(Descriptor(file), data, size), done);
  }

  bool RestoreMode(FileHandle file, const FileAttributes& attributes) override {
    return !attributes.present ||
           Succeeded(fchmod(Descriptor(file), ModeFor(Descriptor(file), attributes)));
  }

  // EINVAL, ENOSYS or ESPIPE (a file system or kernel without it) means
  // only that nothing was started: fsync does the whole work then.
  void StartSync(FileHandle file) override {
    sync_file_range(Descriptor(file), 0, 0, SYNC_FILE_RANGE_WRITE);
  }

  bool Sync(FileHandle file) override { return Succeeded(fsync(Descriptor(file))); }

  // Never retried: a failed close has released the descriptor all the same.
  bool Close(FileHandle file) override { return Succeeded(close(Descriptor(file))); }

  bool Rename(const char* from, const char* to) override { return Succeeded(rename(from, to)); }

  // A file system without RENAME_NOREPLACE (EINVAL), or a kernel without
  // renameat2 (ENOSYS), gets `to` made a link to the file, which fails
  // when the name is taken, whenever it was taken, and then `from`
  // removed; a file system without hard links (EPERM) or a file with too
  // many (EMLINK) gets a copy of the file made under `to` (see
  // CopyIfFree), which never replaces an entry either. Between the link
  // and the removal both names hold the file; where the removal fails, both
  // stay, and the result is true: the file has the name `to`.
  bool RenameNoReplace(const char* from, const char* to) override {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return Failed();
    if (linkat(AT_FDCWD, from, AT_FDCWD, to, 0) == 0) {
      unlink(from);
      return true;
    }
    if (errno != EPERM && errno != EMLINK) return Failed();
    return CopyIfFree(from, to) || Failed();
  }

  bool SyncDirectoryOf(const char* path) override {
    std::string folder;
    try {
      folder = FolderOf(path);
    } catch (const std::bad_alloc&) {
      return false;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return SyncFileSystemThrough(path);
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || Failed();
    close(fd);
    return synced;
  }

 private:
  // The inotify descriptor of the platform's life, made on first use;
  // -1 where none can be had.
  int Notifier() {
    if (!notifierTried_) {
      notifier_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      notifierTried_ = true;
    }
    return notifier_;
  }

  // Whether the file `moved` leads to, a name no one else saves under, is
  // the file `identity` describes, holding the bytes that were read of it:
  // the same file, size and modification time, the same digest of all its
  // bytes, and no change of its change time while they were read (a write
  // through a descriptor opened before). Its change time is not compared
  // with the one of the read: the move itself sets it on Linux file
  // systems, and so does a new or removed hard link; the digest shows a
  // change of the bytes. `*info` describes the file as it was opened. When
  // false, the last error is that of the call that failed, or 0.
  bool MovedFileHoldsWhatWasRead(const char* moved, const FileIdentity& identity,
                                 struct stat* info) {
    const int fd = open(moved, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failed();
    RecordError(0);
    struct stat after;
    const bool holds = (fstat(fd, info) == 0 || Failed()) && S_ISREG(info->st_mode) &&
                       HoldsWhatWasRead(*this, Handle(fd), IdentityOf(*info), identity) &&
                       (fstat(fd, &after) == 0 || Failed()) &&
                       IdentityOf(after) == IdentityOf(*info);
    close(fd);
    return holds;
  }

  // The path that leads from the current directory to the file the name
  // `moved` leads to, `link` telling whether it is a symbolic link moved
  // from the current directory into the scratch folder: a relative link
  // then leads where it was made to lead, from the current directory. Its
  // target is read into `target`. Null, with errno, when it cannot be read.
  static const char* MovedFile(const char* moved, bool link, char (&target)[PATH_MAX]) {
    if (!link) return moved;
    const ssize_t length = readlink(moved, target, sizeof target - 1);
    if (length < 0) return nullptr;
    target[length] = '\0';
    return target;
  }

  // Appends the names of the entries of `dir`, "." and ".." excepted.
  static bool ListEntries(DIR* dir, std::vector<std::string>* names) {
    try {
      errno = 0;
      while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
          names->emplace_back(entry->d_name);
        }
        errno = 0;
      }
      return errno == 0 || Failed();
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  // Whether `info` describes a real folder of the process's user.
  static bool IsOwnFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid();
  }

  // Renames `from` to `to` only where no entry has the name `to`: as
  // RenameNoReplace, but falling back to a plain rename once `to` is found
  // free. Unlike removing `from` after a link, the rename takes the file
  // `from` names as one step, so `from` may be a name others save under,
  // and it leaves the file's link count, which its ChangeWatch would take
  // for a change; `to` must be a name no other program makes, such as an
  // aside name.
  static bool MoveAside(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    return (errno == EINVAL || errno == ENOSYS) && RenameIfFree(from, to);
  }

  // Copies the regular file `from` (never a link) to a new file `to`, made
  // exclusively, so that it never replaces an entry there, with the owner
  // (where the process may give it), permission bits and modification time
  // of `from`, synced, and its entry made durable in its folder; only then
  // removes `from`, unless an entry saved over `to` meanwhile took the
  // copy's place (both are kept then): a power cut never finds the file
  // under neither name. A copy that fails is removed while `to` still holds
  // it. False, with errno, when `to` was taken or the copy failed.
  bool CopyIfFree(const char* from, const char* to) {
    const int in = open(from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat source;
    const bool regular = fstat(in, &source) == 0 && S_ISREG(source.st_mode);
    const int out = regular
                        ? open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                               source.st_mode & 07777)
                        : -1;
    if (out < 0) {
      const int error = regular ? errno : EINVAL;
      close(in);
      errno = error;
      return false;
    }
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    errno = EIO;  // what a copy that fails without an error of its own reports
    if (geteuid() == 0) (void)!fchown(out, source.st_uid, source.st_gid);
    bool copied = CopyBytes(in, out) && fchmod(out, source.st_mode & 07777) == 0 &&
                  futimens(out, times) == 0 && fsync(out) == 0 && SyncDirectoryOf(to);
    const int error = errno;
    struct stat made;
    struct stat named;
    const bool ours = fstat(out, &made) == 0 && lstat(to, &named) == 0 &&
                      made.st_dev == named.st_dev && made.st_ino == named.st_ino;
    copied = close(out) == 0 && copied;
    if (!copied && ours) unlink(to);
    if (copied && ours) unlink(from);
    close(in);
    errno = error;
    return copied;
  }

  // Writes every byte `in` has, from where it is, to `out`; a read or write
  // is repeated after an interruption as RepeatWhileInterrupted does.
  static bool CopyBytes(int in, int out) {
    char buffer[16384];
    for (;;) {
      size_t got = 0;
      const IoStatus read =
          RepeatWhileInterrupted([&] { return StatusOf(::read(in, buffer, sizeof buffer), &got); });
      if (read != IoStatus::kOk) return false;
      if (got == 0) return true;
      for (size_t put = 0; put < got;) {
        size_t wrote = 0;
        const IoStatus write = RepeatWhileInterrupted(
            [&] { return StatusOf(::write(out, buffer + put, got - put), &wrote); });
        if (write != IoStatus::kOk || wrote == 0) return false;
        put += wrote;
      }
    }
  }

  // A plain rename of `from` to `to` once no entry is found with the name
  // `to`.
  static bool RenameIfFree(const char* from, const char* to) {
    struct stat taken;
    if (lstat(to, &taken) == 0) {
      errno = EEXIST;  // as the rename that refuses to replace says
      return false;
    }
    if (errno != ENOENT) return false;
    return rename(from, to) == 0;
  }

  // A folder that may be written but not read cannot be opened for its
  // sync; syncing the whole file system through the file itself makes its
  // entry durable all the same.
  static bool SyncFileSystemThrough(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Failed();
    const bool synced = SyncFileSystemOf(fd) || Failed();
    close(fd);
    return synced;
  }

  bool notifierTried_ = false;
  int notifier_ = -1;
};

}  // namespace

void IgnoreResourceSignals() {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

// Nothing to connect: a POSIX program inherits its streams.
void ConnectStandardStreams() {}

bool WriteStandardStream(StandardStream stream, const char* data, size_t size) {
  const int fd = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  while (size > 0) {
    size_t done = 0;
    const IoStatus status =
        RepeatWhileInterrupted([&] { return StatusOf(write(fd, data, size), &done); });
    if (status != IoStatus::kOk || done == 0) return false;
    data += done;
    size -= done;
  }
  return true;
}

std::string CaseFoldedName(const std::string& name) { return AsciiFoldedName(name); }

// A terminal shows UTF-8 as it is.
bool WriteStandardText(StandardStream stream, const char* data, size_t size) {
  return WriteStandardStream(stream, data, size);
}

namespace {

// Reads the start of the file `path`, at most `size` - 1 bytes, into
// `buffer` with a NUL after them; the number of bytes read, 0 when it
// cannot be read. The file is opened non-blocking, so that no system file
// holds the read.
size_t ReadStart(const char* path, char* buffer, size_t size) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t got = read(fd, buffer, size - 1);
  close(fd);
  if (got <= 0) return 0;
  buffer[got] = '\0';
  return static_cast<size_t>(got);
}

// The first line of the file `path`, at most `size` - 1 bytes of it, in
// `buffer`; false when it cannot be read.
bool ReadFirstLine(const char* path, char* buffer, size_t size) {
  if (ReadStart(path, buffer, size) == 0) return false;
  buffer[std::strcspn(buffer, "\n")] = '\0';
  return true;
}

// The number the file `path` holds ("max", or anything else, gives 0).
uint64_t LimitIn(const char* path) {
  char text[32];
  if (!ReadFirstLine(path, text, sizeof text) || text[0] < '0' || text[0] > '9') return 0;
  return std::strtoull(text, nullptr, 10);
}

// The smaller of two limits where 0 stands for none.
uint64_t Smaller(uint64_t a, uint64_t b) { return a == 0 || (b != 0 && b < a) ? b : a; }

// The memory limit of the control group this process belongs to: the
// version 2 group's memory.max, or the version 1 memory controller's
// memory.limit_in_bytes, as /proc/self/cgroup names the group; 0 for none.
uint64_t ControlGroupLimit() {
  // One line per hierarchy.
  char groups[4096];
  if (ReadStart("/proc/self/cgroup", groups, sizeof groups) == 0) return 0;
  uint64_t limit = 0;
  char path[4096 + 64];
  for (char* line = groups; *line != '\0';) {
    char* end = line + std::strcspn(line, "\n");
    const bool last = *end == '\0';
    *end = '\0';
    // hierarchy:controllers:path
    char* controllers = std::strchr(line, ':');
    char* group = controllers == nullptr ? nullptr : std::strchr(controllers + 1, ':');
    if (group != nullptr) {
      *group++ = '\0';
      ++controllers;
      if (std::strcmp(line, "0") == 0 && *controllers == '\0') {
        std::snprintf(path, sizeof path, "/sys/fs/cgroup%s/memory.max", group);
        limit = Smaller(limit, LimitIn(path));
      } else if (std::strstr(controllers, "memory") != nullptr) {
        std::snprintf(path, sizeof path, "/sys/fs/cgroup/memory%s/memory.limit_in_bytes", group);
        limit = Smaller(limit, LimitIn(path));
      }
    }
    if (last) break;
    line = end + 1;
  }
  return limit;
}

uint64_t ResourceLimit(int resource) {
  struct rlimit limit;
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<uint64_t>(limit.rlim_cur);
}

}  // namespace

uint64_t ProcessMemoryLimit() {
  // A version 1 group without a limit reports the largest page-aligned
  // number, which is no limit either.
  constexpr uint64_t kNoLimit = uint64_t{1} << 62;
  uint64_t limit = ControlGroupLimit();
  if (limit >= kNoLimit) limit = 0;
  limit = Smaller(limit, ResourceLimit(RLIMIT_AS));
  return Smaller(limit, ResourceLimit(RLIMIT_DATA));
}

uint64_t PhysicalMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

int OutOfMemoryError() { return ENOMEM; }

bool IsOutOfDescriptors(int code) { return code == EMFILE || code == ENFILE; }

bool IsNameTaken(int code) { return code == EEXIST; }

namespace {

// The text strerror_r gave, whichever of its two forms the C library has:
// the GNU one returns the text, the POSIX one fills `buffer`.
[[maybe_unused]] const char* ChosenText(const char* text, const char*) { return text; }
[[maybe_unused]] const char* ChosenText(int result, const char* buffer) {
  return result == 0 ? buffer : "unknown error";
}

}  // namespace

// The converter never sets a locale, so the texts are the C locale's, in
// English.
ErrorText::ErrorText(int code) {
  char buffer[sizeof text_];
  buffer[0] = '\0';
  std::snprintf(text_, sizeof text_, "%s",
                ChosenText(strerror_r(code, buffer, sizeof buffer), buffer));
}

Platform& NativePlatform() {
  static PosixPlatform native;
  return native;
}

}  // namespace platform
