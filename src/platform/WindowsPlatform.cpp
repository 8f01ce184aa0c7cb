#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After <windows.h>, which it needs.
#include <aclapi.h>
// <windows.h> turns DeleteFile into DeleteFileA, which would rename the
// Platform member of that name in this file alone.
#undef DeleteFile

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <new>
#include <string>

#include "platform/ContentDigest.h"
#include "platform/Platform.h"
#include "platform/Utf16.h"

namespace platform {
namespace {

// The share mode every open for reading or inspection uses: it never keeps
// another process from reading, writing, renaming or deleting the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The most one ReadFile or WriteFile call moves; its count is a DWORD.
constexpr size_t kMaxTransfer = size_t{1} << 30;

// The attributes of an existing output file its replacement takes over. It
// is never read-only (such a file is not replaced), and the archive bit is
// set on any new file by the system itself.
constexpr DWORD kHandedOverAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Ticks of a FILETIME, 100 ns each.
constexpr uint64_t kTicksPerSecond = 10000000;

HANDLE Win32Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

// INVALID_HANDLE_VALUE is -1 as an integer, which is the closed FileHandle.
FileHandle Handle(HANDLE handle) { return FileHandle{reinterpret_cast<intptr_t>(handle)}; }

// Records GetLastError() as the last error and returns false: the result of
// a call whose last system call failed.
bool Failed() {
  RecordError(static_cast<int>(GetLastError()));
  return false;
}

// True for a system call's nonzero (successful) result; otherwise records
// GetLastError().
bool Succeeded(BOOL result) { return result != 0 || Failed(); }

uint64_t Combine(DWORD high, DWORD low) { return (uint64_t{high} << 32) | low; }

// Describes the open `file`, and gives its attributes: the change time is
// in FILE_BASIC_INFO alone, the rest in BY_HANDLE_FILE_INFORMATION.
bool Identify(HANDLE file, FileIdentity* identity, DWORD* attributes) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandle(file, &info) ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    return false;
  }
  identity->volume = info.dwVolumeSerialNumber;
  identity->index = Combine(info.nFileIndexHigh, info.nFileIndexLow);
  identity->size = static_cast<int64_t>(Combine(info.nFileSizeHigh, info.nFileSizeLow));
  const uint64_t modified =
      Combine(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  identity->modifiedSeconds = static_cast<int64_t>(modified / kTicksPerSecond);
  identity->modifiedNanoseconds = static_cast<int64_t>(modified % kTicksPerSecond * 100);
  const auto changed = static_cast<uint64_t>(basic.ChangeTime.QuadPart);
  identity->changedSeconds = static_cast<int64_t>(changed / kTicksPerSecond);
  identity->changedNanoseconds = static_cast<int64_t>(changed % kTicksPerSecond * 100);
  *attributes = info.dwFileAttributes;
  return true;
}

// Describes the open `file` when it is a regular file on a disk: no
// directory, console, pipe or other device.
bool IdentifyRegularFile(HANDLE file, FileIdentity* identity) {
  DWORD attributes;
  return GetFileType(file) == FILE_TYPE_DISK && Identify(file, identity, &attributes) &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The longest path Windows handles, in the \\?\ form.
constexpr size_t kMaxLongPath = 32767;

// A name's UTF-16 form, for the wide-character functions: the code page
// plays no part in any name. It is held in a buffer of its own, so that
// nothing is allocated. Bytes that are no name's form (never given by the
// platform itself) give the empty name, which every call refuses.
class WideName {
 public:
  explicit WideName(const char* name) {
    const size_t units = Utf8ToUtf16(name, std::strlen(name), text_, kMaxLongPath);
    text_[units == kNotConverted ? 0 : units] = L'\0';
  }
  WideName(const WideName&) = delete;
  WideName& operator=(const WideName&) = delete;
  const wchar_t* Get() const { return text_; }

 private:
  wchar_t text_[kMaxLongPath + 1];
};

// Opens an existing `name` with `access` and every share mode; a link is
// followed, as a path is anywhere else. A directory cannot be opened this
// way (that takes FILE_FLAG_BACKUP_SEMANTICS).
HANDLE OpenExisting(const wchar_t* name, DWORD access) {
  return CreateFileW(name, access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Opens the existing file or folder `name` itself (a link is not followed)
// for reading its security alone: no open for writing, which watchers would
// see and which another process's open could refuse.
HANDLE OpenForSecurity(const wchar_t* name) {
  return CreateFileW(name, READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Whether this process would be granted `access` (file rights, generic ones
// included) to the open `object` (opened with READ_CONTROL): the check an
// open would make against the object's owner, group and access control
// list, with the process's own token, made without asking for the access.
// False also when the question cannot be put.
bool AccessGranted(HANDLE object, DWORD access) {
  PSECURITY_DESCRIPTOR security = nullptr;
  if (GetSecurityInfo(
          object, SE_FILE_OBJECT,
          OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
          nullptr, nullptr, nullptr, nullptr, &security) != ERROR_SUCCESS) {
    return false;
  }
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                             FILE_ALL_ACCESS};
  MapGenericMask(&access, &mapping);
  // AccessCheck takes an impersonation token: the process token's copy.
  HANDLE process = nullptr;
  HANDLE token = nullptr;
  PRIVILEGE_SET privileges;
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  const bool checked = OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE, &process) &&
                       DuplicateToken(process, SecurityImpersonation, &token) &&
                       AccessCheck(security, token, access, &mapping, &privileges, &privilegesSize,
                                   &granted, &allowed);
  if (token != nullptr) CloseHandle(token);
  if (process != nullptr) CloseHandle(process);
  LocalFree(security);
  return checked && allowed;
}

// AccessGranted for the file or folder `name` itself.
bool AccessGranted(const wchar_t* name, DWORD access) {
  const HANDLE object = OpenForSecurity(name);
  if (object == INVALID_HANDLE_VALUE) return false;
  const bool granted = AccessGranted(object, access);
  CloseHandle(object);
  return granted;
}

// The folder part of the path `path`, written into `folder` (which has room
// for kMaxLongPath units and a NUL): everything before its last separator,
// the separator itself for a root ("\\", "C:\\"), "." when there is none.
void FolderOf(const wchar_t* path, wchar_t* folder) {
  const wchar_t* last = nullptr;
  for (const wchar_t* at = path; *at != L'\0'; ++at) {
    if (*at == L'\\' || *at == L'/') last = at;
  }
  if (last == nullptr) {
    std::wcscpy(folder, L".");
    return;
  }
  size_t length = static_cast<size_t>(last - path);
  if (length == 0 || path[length - 1] == L':') ++length;  // a root keeps its separator
  std::wmemcpy(folder, path, length);
  folder[length] = L'\0';
}

// A search handle, closed when it ends.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Why the open of `name` for reading failed with `error`: the open of a
// directory fails as if access were denied.
OpenFailure WhyNotOpened(const wchar_t* name, DWORD error) {
  // The attributes describe a link itself: a link whose target is gone is
  // there, but no file, as on POSIX.
  const DWORD found = GetFileAttributesW(name);
  if (found == INVALID_FILE_ATTRIBUTES) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? OpenFailure::kMissing
               : OpenFailure::kUnreadable;
  }
  if ((found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return OpenFailure::kNotAFile;
  }
  return OpenFailure::kUnreadable;
}

// Whether `handle` is a stream this process may write to: the parent's
// redirection, Wine's own streams or a console.
bool IsWritableStream(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

DWORD StandardHandleOf(StandardStream stream) {
  return stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}

// A path as GetFinalPathNameByHandleW gives it (\\?\C:\folder or
// \\?\UNC\server\share\folder), rewritten in place into the plain form
// SetCurrentDirectoryW takes (C:\folder, \\server\share\folder).
const wchar_t* WithoutLongPathPrefix(wchar_t* path) {
  constexpr wchar_t kUncPrefix[] = LR"(\\?\UNC\)";
  constexpr wchar_t kPrefix[] = LR"(\\?\)";
  constexpr size_t kUncLength = sizeof kUncPrefix / sizeof kUncPrefix[0] - 1;
  constexpr size_t kLength = sizeof kPrefix / sizeof kPrefix[0] - 1;
  if (std::wcsncmp(path, kUncPrefix, kUncLength) == 0) {
    wchar_t* plain = path + kUncLength - 2;  // "\\" before the server
    plain[0] = L'\\';
    return plain;
  }
  if (std::wcsncmp(path, kPrefix, kLength) == 0) return path + kLength;
  return path;
}

bool IsDotEntry(const wchar_t* name) {
  return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

// A flush of one file (FlushFileBuffers) run on the system thread pool, so
// that the flushes of many files overlap: Submit starts it, Wait waits for
// it and gives its result; the destructor waits for one still running.
class BackgroundFlush {
 public:
  explicit BackgroundFlush(HANDLE file) : file_(file) {}
  ~BackgroundFlush() {
    if (work_ == nullptr) return;
    WaitForThreadpoolWorkCallbacks(work_, FALSE);
    CloseThreadpoolWork(work_);
  }
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

  // False when the pool takes no work: nothing was started.
  bool Submit() {
    work_ = CreateThreadpoolWork(&Run, this, nullptr);
    if (work_ == nullptr) return false;
    SubmitThreadpoolWork(work_);
    return true;
  }

  // Waits for the flush: true when it succeeded; otherwise its error is
  // recorded as this thread's last error.
  bool Wait() {
    WaitForThreadpoolWorkCallbacks(work_, FALSE);
    if (flushed_ == 0) RecordError(static_cast<int>(error_));
    return flushed_ != 0;
  }

 private:
  static VOID CALLBACK Run(PTP_CALLBACK_INSTANCE, PVOID context, PTP_WORK) {
    BackgroundFlush* flush = static_cast<BackgroundFlush*>(context);
    flush->flushed_ = FlushFileBuffers(flush->file_);
    flush->error_ = flush->flushed_ != 0 ? 0 : GetLastError();
  }

  HANDLE file_;
  PTP_WORK work_ = nullptr;
  // Written by the pool's thread, read after Wait.
  BOOL flushed_ = FALSE;
  DWORD error_ = 0;
};

class WindowsPlatform final : public Platform {
 public:
  bool GetCurrentDir(char* buffer, uint32_t size) override {
    if (size == 0) return false;
    wchar_t path[kMaxLongPath + 1];
    // The length without the NUL when it fits, the size it needs otherwise.
    const DWORD length = GetCurrentDirectoryW(kMaxLongPath + 1, path);
    const size_t bytes = length == 0 || length > kMaxLongPath
                             ? kNotConverted
                             : Utf16ToUtf8(path, length, buffer, size - 1);
    buffer[bytes == kNotConverted ? 0 : bytes] = '\0';
    return bytes != kNotConverted;
  }

  bool SetCurrentDir(const char* path) override {
    return Succeeded(SetCurrentDirectoryW(WideName(path).Get()));
  }

  // A handle on the folder itself (FILE_FLAG_BACKUP_SEMANTICS opens a
  // folder) that shares everything, so it keeps no one from renaming or
  // deleting the folder. It brings the pass back also when the current
  // directory's path could not be saved.
  FileHandle OpenCurrentDir() override {
    return Handle(CreateFileW(L".", FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  }

  // Windows makes no folder current through a handle, but tells the path of
  // the handle's folder. It allocates nothing, so that it works when memory
  // has run out.
  bool ReturnToDir(FileHandle dir) override {
    wchar_t path[kMaxLongPath + 1];
    // The length without the NUL when it fits, the size it needs otherwise.
    const DWORD length =
        GetFinalPathNameByHandleW(Win32Handle(dir), path, kMaxLongPath + 1, VOLUME_NAME_DOS);
    if (length == 0 || length > kMaxLongPath) return false;
    return SetCurrentDirectoryW(WithoutLongPathPrefix(path)) != 0;
  }

  // "*" also returns each name under its long form, so a name is listed
  // once; the caller picks the names it wants, exactly as spelt.
  bool ListCurrentDir(std::vector<std::string>* names) override { return List(L"*", names); }

  // Windows deletes without a move aside: it never makes the scratch
  // folder, but tidies one a run elsewhere left in a client folder.
  bool MakeAsideFolder() override { return true; }

  bool RemoveAsideFolder() override {
    RemoveDirectoryW(WideName(kAsideFolder).Get());  // fails, as it should, while not empty
    return true;
  }

  bool ListAsideFolder(std::vector<std::string>* names) override {
    const DWORD found = GetFileAttributesW(WideName(kAsideFolder).Get());
    if (found == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      RecordError(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error);
      return false;
    }
    if ((found & FILE_ATTRIBUTE_DIRECTORY) == 0 || (found & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      RecordError(ERROR_ACCESS_DENIED);  // a file or a link: nobody's scratch
      return false;
    }
    char pattern[sizeof kAsideFolder + 2];
    std::snprintf(pattern, sizeof pattern, "%s\\*", kAsideFolder);
    return List(WideName(pattern).Get(), names);
  }

  bool DeleteFile(const char* name) override {
    return Succeeded(DeleteFileW(WideName(name).Get()));
  }

  // The name is followed as the open followed it, so a link to the file
  // that was read is deleted as the file's name. The name itself is opened,
  // never followed, and shared for reading alone: while the handle is open
  // no one can write, rename or delete the file, nor move another file over
  // its name, so the file checked is the one the handle deletes. A file
  // someone holds open for writing or deleting cannot be opened so, and
  // stays. A link is checked through a second handle that follows it, and
  // deleted through the first. The file checked is read whole for the
  // digest of its bytes, so that a change time that differs alone (a hard
  // link of the file added or removed) keeps no file that holds what was
  // read.
  bool DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) override {
    const WideName wide(name);
    const HANDLE file =
        CreateFileW(wide.Get(), DELETE | FILE_READ_ATTRIBUTES | FILE_READ_DATA, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // A file gone is one changed, no system error.
      const DWORD error = GetLastError();
      RecordError(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                      ? 0
                      : static_cast<int>(error));
      return false;
    }
    RecordError(0);  // a file found changed is no system error
    FileIdentity now;
    DWORD attributes = 0;
    bool unchanged = Identify(file, &now, &attributes) || Failed();
    if (unchanged && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      const HANDLE target = OpenExisting(wide.Get(), FILE_READ_ATTRIBUTES | FILE_READ_DATA);
      unchanged = target != INVALID_HANDLE_VALUE && IdentifyRegularFile(target, &now) &&
                  HoldsWhatWasRead(*this, Handle(target), now, identity);
      if (target != INVALID_HANDLE_VALUE) CloseHandle(target);
    } else if (unchanged) {
      unchanged = GetFileType(file) == FILE_TYPE_DISK &&
                  (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                  HoldsWhatWasRead(*this, Handle(file), now, identity);
    }
    // Its one member, DeleteFile, took the name DeleteFileA from the macro.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool deleted =
        unchanged && Succeeded(SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                          sizeof disposition));
    CloseHandle(file);
    return deleted;
  }

  // Opening a file never waits on Windows; a directory cannot be opened
  // without FILE_FLAG_BACKUP_SEMANTICS, and a device name (CON, NUL, a
  // port) opens a handle that is not of the disk type, which is refused.
  FileHandle OpenForReading(const char* name, FileIdentity* identity,
                            OpenFailure* failure) override {
    const WideName wide(name);
    const HANDLE file = OpenExisting(wide.Get(), GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      *failure = WhyNotOpened(wide.Get(), error);
      RecordError(static_cast<int>(error));
      return FileHandle{};
    }
    if (!IdentifyRegularFile(file, identity)) {
      *failure = OpenFailure::kNotAFile;
      CloseHandle(file);
      return FileHandle{};
    }
    return Handle(file);
  }

  // A synchronous read reports the end of the file as success with 0 bytes.
  // Nothing interrupts a Windows call, so a failure is final.
  IoStatus Read(FileHandle file, void* buffer, size_t size, size_t* done) override {
    DWORD read = 0;
    const BOOL ok = ReadFile(Win32Handle(file), buffer,
                             static_cast<DWORD>(std::min(size, kMaxTransfer)), &read, nullptr);
    *done = ok ? read : 0;
    return Succeeded(ok) ? IoStatus::kOk : IoStatus::kFailed;
  }

  bool IdentifyOpenFile(FileHandle file, FileIdentity* identity) override {
    DWORD attributes;
    return Identify(Win32Handle(file), identity, &attributes) || Failed();
  }

  // The right to read attributes is granted whatever the share modes of
  // the handles others hold.
  bool IdentifyEntry(const char* path, FileIdentity* identity) override {
    const WideName wide(path);
    const HANDLE entry =
        CreateFileW(wide.Get(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (entry == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
      RecordError(static_cast<int>(error));
      return false;
    }
    DWORD attributes;
    const bool identified = Identify(entry, identity, &attributes) || Failed();
    CloseHandle(entry);
    return identified;
  }

  TargetKind InspectTarget(const char* path, FileAttributes* attributes) override {
    // GetFileAttributesW describes a link itself, not what it leads to.
    const WideName wide(path);
    const DWORD found = GetFileAttributesW(wide.Get());
    if (found == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TargetKind::kMissing
                                                                            : TargetKind::kOther;
    }
    if ((found & FILE_ATTRIBUTE_DIRECTORY) != 0) return TargetKind::kOther;
    if ((found & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return TargetKind::kLink;
    if ((found & FILE_ATTRIBUTE_READONLY) != 0) return TargetKind::kUnwritable;
    // The test an open for rewriting the file would make against its
    // security, asked without opening it for writing, which watchers would
    // see, also in a dry run. A file another process holds open without
    // sharing writes passes; its move then fails. A device name is no file.
    const HANDLE file = OpenExisting(wide.Get(), FILE_READ_ATTRIBUTES | READ_CONTROL);
    if (file == INVALID_HANDLE_VALUE) {
      return GetLastError() == ERROR_ACCESS_DENIED ? TargetKind::kUnwritable : TargetKind::kOther;
    }
    const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    const bool writable = onDisk && AccessGranted(file, FILE_GENERIC_WRITE);
    CloseHandle(file);
    if (!onDisk) return TargetKind::kOther;
    if (!writable) return TargetKind::kUnwritable;
    attributes->present = true;
    attributes->mode = found & kHandedOverAttributes;
    return TargetKind::kWritable;
  }

  // A read-only file or link is neither deleted nor replaced. Otherwise
  // deleting or replacing an entry takes the right to delete it or its
  // folder's right to delete children; a new entry takes the folder's right
  // to add a file.
  bool MayCreateEntry(const char* path) override {
    wchar_t folder[kMaxLongPath + 1];
    FolderOf(WideName(path).Get(), folder);
    if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) return Failed();
    if (AccessGranted(folder, FILE_ADD_FILE)) return true;
    RecordError(ERROR_ACCESS_DENIED);
    return false;
  }

  bool MayChangeEntry(const char* path) override {
    const WideName wide(path);
    const DWORD found = GetFileAttributesW(wide.Get());
    if (found == INVALID_FILE_ATTRIBUTES) {
      if (GetLastError() != ERROR_FILE_NOT_FOUND) return Failed();
    } else if ((found & FILE_ATTRIBUTE_READONLY) != 0) {
      RecordError(ERROR_ACCESS_DENIED);  // as the delete or the move would fail
      return false;
    } else if (AccessGranted(wide.Get(), DELETE)) {
      return true;
    }
    wchar_t folder[kMaxLongPath + 1];
    FolderOf(wide.Get(), folder);
    if (AccessGranted(folder,
                      found == INVALID_FILE_ATTRIBUTES ? FILE_ADD_FILE : FILE_DELETE_CHILD)) {
      return true;
    }
    RecordError(ERROR_ACCESS_DENIED);
    return false;
  }

  // CREATE_NEW fails on any existing name, a link (dangling or not) and a
  // directory included. No other process may open the file while it is
  // written, so a leftover sweep of another run cannot delete it then.
  FileHandle CreateExclusive(const char* path, const FileAttributes& attributes,
                             bool* exists) override {
    const DWORD flags = attributes.present && attributes.mode != 0
                            ? static_cast<DWORD>(attributes.mode)
                            : FILE_ATTRIBUTE_NORMAL;
    const HANDLE file =
        CreateFileW(WideName(path).Get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) RecordError(static_cast<int>(error));
    *exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return Handle(file);
  }

  IoStatus Write(FileHandle file, const void* data, size_t size, size_t* done) override {
    DWORD written = 0;
    const BOOL ok = WriteFile(Win32Handle(file), data,
                              static_cast<DWORD>(std::min(size, kMaxTransfer)), &written, nullptr);
    *done = ok ? written : 0;
    return Succeeded(ok) ? IoStatus::kOk : IoStatus::kFailed;
  }

  // Writing changes no attribute the file was created with.
  bool RestoreMode(FileHandle, const FileAttributes&) override { return true; }

  // Windows has no call that starts a flush without waiting for it, so the
  // flush itself runs on the thread pool; Sync waits for it. Where it
  // cannot be started (no memory, the pool takes no work), Sync flushes.
  void StartSync(FileHandle file) override {
    try {
      // A map entry stays where it was made, as the running flush needs.
      flushes_.erase(file.value);
      const auto flush = flushes_.try_emplace(file.value, Win32Handle(file)).first;
      if (!flush->second.Submit()) flushes_.erase(flush);
    } catch (const std::bad_alloc&) {
      // Nothing started.
    }
  }

  bool Sync(FileHandle file) override {
    const auto started = flushes_.find(file.value);
    if (started == flushes_.end()) return Succeeded(FlushFileBuffers(Win32Handle(file)));
    const bool flushed = started->second.Wait();
    flushes_.erase(started);
    return flushed;
  }

  // A flush still running is waited for before the handle goes.
  bool Close(FileHandle file) override {
    flushes_.erase(file.value);
    return Succeeded(CloseHandle(Win32Handle(file)));
  }

  // Replaces a file or link at `to` (never a directory), and returns only
  // once the move is on the disk. ReplaceFileW is no use here: it fails when
  // `to` is missing, and may leave no file at `to` for a while.
  bool Rename(const char* from, const char* to) override {
    return Succeeded(MoveFileExW(WideName(from).Get(), WideName(to).Get(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  }

  // Without MOVEFILE_REPLACE_EXISTING the move fails on any existing name.
  bool RenameNoReplace(const char* from, const char* to) override {
    return Succeeded(MoveFileExW(WideName(from).Get(), WideName(to).Get(), MOVEFILE_WRITE_THROUGH));
  }

  // Windows gives a process no way to sync a folder, and the new entry
  // needs none: Rename's write-through move returns only once the entry is
  // on the disk. A delete reaches the disk with the file system's next
  // commit of its records.
  bool SyncDirectoryOf(const char*) override { return true; }

 private:
  // Appends the names of the entries `pattern` matches, "." and ".."
  // excepted.
  static bool List(const wchar_t* pattern, std::vector<std::string>* names) {
    WIN32_FIND_DATAW entry;
    const FindHandle search(FindFirstFileW(pattern, &entry));
    if (search.Get() == INVALID_HANDLE_VALUE) {
      // A root folder has no "." entry, so an empty one matches nothing.
      return GetLastError() == ERROR_FILE_NOT_FOUND || Failed();
    }
    // A name of MAX_PATH units takes at most three bytes a unit.
    char name[3 * MAX_PATH];
    try {
      do {
        if (IsDotEntry(entry.cFileName)) continue;
        const size_t bytes =
            Utf16ToUtf8(entry.cFileName, std::wcslen(entry.cFileName), name, sizeof name);
        if (bytes == kNotConverted) return false;
        names->emplace_back(name, bytes);
      } while (FindNextFileW(search.Get(), &entry));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return GetLastError() == ERROR_NO_MORE_FILES || Failed();
  }

  // The flushes StartSync started and no Sync or Close has waited for yet,
  // by handle. Used on the calling thread alone.
  std::map<intptr_t, BackgroundFlush> flushes_;
};

}  // namespace

// Windows has no signals for these. Errors that would show a dialog box
// (a drive not ready, a missing medium) are reported to the calling code
// instead, so nothing waits for a user who is not there.
void IgnoreResourceSignals() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

// A GUI-subsystem program gets no console of its own; the streams its
// parent redirected are kept, the others go to the parent's console, when
// it has one.
void ConnectStandardStreams() {
  bool attached = false;
  for (const StandardStream stream : {StandardStream::kOutput, StandardStream::kError}) {
    const DWORD which = StandardHandleOf(stream);
    if (IsWritableStream(GetStdHandle(which))) continue;
    // ERROR_ACCESS_DENIED: the process has a console already.
    if (!attached) {
      attached = AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED;
    }
    if (!attached) return;  // started without a console: the text goes nowhere
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (console != INVALID_HANDLE_VALUE) SetStdHandle(which, console);
  }
}

// WriteFile passes the bytes on as they are: no C runtime turns LF into
// CR LF here.
bool WriteStandardStream(StandardStream stream, const char* data, size_t size) {
  const HANDLE handle = GetStdHandle(StandardHandleOf(stream));
  if (!IsWritableStream(handle)) return false;
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, data, static_cast<DWORD>(std::min(size, kMaxTransfer)), &written,
                   nullptr) ||
        written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// NTFS compares names through the simple upper-case mapping of each unit
// of the Basic Multilingual Plane, as the invariant locale's LCMAP_UPPERCASE
// gives it; it leaves surrogates as they are, which LCMAP_UPPERCASE would
// map in pairs. The folded name goes back to UTF-8. Where the mapping
// cannot be had, the ASCII folding still finds every collision it found
// before, so that a failure never lets two documents share a file.
std::string CaseFoldedName(const std::string& name) {
  std::wstring wide(name.size(), L'\0');
  const size_t units = Utf8ToUtf16(name.data(), name.size(), &wide[0], wide.size());
  if (units == kNotConverted || units == 0) return AsciiFoldedName(name);
  std::wstring upper(units, L'\0');
  const int length = static_cast<int>(units);
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), length, &upper[0], length,
                    nullptr, nullptr, 0) != length) {
    return AsciiFoldedName(name);
  }
  for (size_t i = 0; i < units; ++i) {
    if (wide[i] >= 0xD800 && wide[i] <= 0xDFFF) upper[i] = wide[i];
  }
  std::string folded(3 * units, '\0');
  folded.resize(Utf16ToUtf8(upper.data(), units, &folded[0], folded.size()));
  return folded;
}

// Writes all `count` units to the console `console`.
bool WriteConsoleUnits(HANDLE console, const wchar_t* units, size_t count) {
  while (count > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(console, units, static_cast<DWORD>(count), &written, nullptr) ||
        written == 0) {
      return false;
    }
    units += written;
    count -= written;
  }
  return true;
}

// A console takes characters, not bytes of a code page: the text goes to it
// in UTF-16, a piece at a time through a buffer of its own (so that nothing
// is allocated, and "memory ran out" still shows), each piece ending where
// a UTF-8 sequence ends, so that no character is cut in two. A file or a
// pipe gets the UTF-8 bytes. A piece that is no UTF-8 goes out as bytes.
bool WriteStandardText(StandardStream stream, const char* data, size_t size) {
  const HANDLE handle = GetStdHandle(StandardHandleOf(stream));
  DWORD mode;
  if (!IsWritableStream(handle) || !GetConsoleMode(handle, &mode)) {
    return WriteStandardStream(stream, data, size);
  }
  constexpr size_t kPiece = 1024;  // bytes, and so at most as many units
  wchar_t units[kPiece];
  while (size > 0) {
    size_t piece = std::min(size, kPiece);
    // Back to the start of a sequence cut by the piece's end, if any.
    if (piece < size) {
      size_t start = piece;
      while (start > 0 && (static_cast<unsigned char>(data[start]) & 0xC0) == 0x80) --start;
      if (start > 0) piece = start;
    }
    const size_t count = Utf8ToUtf16(data, piece, units, kPiece);
    if (count == kNotConverted ? !WriteStandardStream(stream, data, piece)
                               : !WriteConsoleUnits(handle, units, count)) {
      return false;
    }
    data += piece;
    size -= piece;
  }
  return true;
}

// A job may limit the memory of each of its processes and of all of them.
uint64_t ProcessMemoryLimit() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info;
  if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &info, sizeof info,
                                 nullptr)) {
    return 0;  // in no job
  }
  uint64_t limit = 0;
  if ((info.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
    limit = info.ProcessMemoryLimit;
  }
  if ((info.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0 &&
      (limit == 0 || info.JobMemoryLimit < limit)) {
    limit = info.JobMemoryLimit;
  }
  return limit;
}

uint64_t PhysicalMemorySize() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

int OutOfMemoryError() { return ERROR_NOT_ENOUGH_MEMORY; }

bool IsOutOfDescriptors(int code) { return code == ERROR_TOO_MANY_OPEN_FILES; }

bool IsNameTaken(int code) { return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS; }

// The system's message in US English where that language is installed,
// else in the language Windows picks; the last resort is the code itself.
ErrorText::ErrorText(int code) {
  const auto error = static_cast<DWORD>(code);
  constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  wchar_t message[sizeof text_];
  DWORD length =
      FormatMessageW(kFlags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), message,
                     sizeof text_, nullptr);
  if (length == 0) {
    length = FormatMessageW(kFlags, nullptr, error, 0, message, sizeof text_, nullptr);
  }
  while (length > 0 && (message[length - 1] == L'\r' || message[length - 1] == L'\n' ||
                        message[length - 1] == L' ' || message[length - 1] == L'.')) {
    --length;
  }
  const size_t bytes =
      length == 0 ? kNotConverted : Utf16ToUtf8(message, length, text_, sizeof text_ - 1);
  if (bytes == kNotConverted) {
    std::snprintf(text_, sizeof text_, "error %lu", static_cast<unsigned long>(error));
  } else {
    text_[bytes] = '\0';
  }
}

Platform& NativePlatform() {
  static WindowsPlatform native;
  return native;
}

}  // namespace platform
