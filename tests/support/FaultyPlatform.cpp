/*
 * A platform that forwards every call to the native one, except that it makes chosen calls fail or
 * misbehave. Each override first calls Fails, which advances the shared operation counter,
 * remembers the name of the nth operation and decides the operation faults and the call's own
 * fault kind. Then the override applies its kind-specific fault and forwards to target(). Failing
 * records `error` for every call made to fail. Separate counters per kind (reads_, writes_,
 * opens_, creates) run independently of operations_. nthCreated_ and nthCreatedName_ tie later
 * write, sync, close and rename faults to the file made by the nth create.
 */
#include "support/FaultyPlatform.h"

#include <fstream>
#include <new>
#include <string>

using platform::FileAttributes;
using platform::FileHandle;
using platform::IoStatus;
using platform::TargetKind;

// override_ is declared first, so this object is made the current platform before the fault fields
// are set.
FaultyPlatform::FaultyPlatform(Fault fault, int nth)
    : ForwardingPlatform(platform::NativePlatform()), override_(*this), fault_(fault), nth_(nth) {}

bool FaultyPlatform::Fails(const char* name, Fault fault) {
  // With nth_ 3, kOperationErrorOnce fails only the third call of any kind, while kOperationError
  // fails the third and every later one.
  const int operation = ++operations_;
  if (operation == nth_) nthOperation_ = name;
  const bool counted = (fault_ == Fault::kOperationErrorOnce && operation == nth_) ||
                       (fault_ == Fault::kOperationError && operation >= nth_);
  // A call's own fault kind fails it regardless of count: under kDelete every delete fails.
  return Failing(counted || (fault != Fault::kNone && fault_ == fault));
}

bool FaultyPlatform::Failing(bool failed) {
  if (failed) platform::RecordError(error);
  return failed;
}

bool FaultyPlatform::OnNthCreated(Fault nthFault, intptr_t handle) {
  // Close resets nthCreated_ to -1, so a later file that reuses the handle number is not hit.
  return Failing(fault_ == nthFault && handle == nthCreated_);
}

bool FaultyPlatform::OnNthCreated(Fault nthFault, const std::string& name) {
  // Rename receives names, not handles, and the name is never reset, so a rename after the close
  // is still hit.
  return Failing(fault_ == nthFault && name == nthCreatedName_);
}

bool FaultyPlatform::GetCurrentDir(char* buffer, uint32_t size) {
  if (Fails("getcwd", Fault::kCurrentDirTooLong)) {
    buffer[0] = '\0';
    return false;
  }
  return target().GetCurrentDir(buffer, size);
}

bool FaultyPlatform::SetCurrentDir(const char* path) {
  return !Fails("chdir") && target().SetCurrentDir(path);
}

FileHandle FaultyPlatform::OpenCurrentDir() {
  return Fails("opencwd", Fault::kCurrentDirTooLong) ? FileHandle{} : target().OpenCurrentDir();
}

bool FaultyPlatform::ReturnToDir(FileHandle dir) {
  return !Fails("returntodir") && target().ReturnToDir(dir);
}

bool FaultyPlatform::ListCurrentDir(std::vector<std::string>* names) {
  if (Fails("list")) {
    std::vector<std::string> all;
    target().ListCurrentDir(&all);
    // The full listing is taken and its first half kept; with 5 names, 2 are added.
    names->insert(names->end(), all.begin(), all.begin() + all.size() / 2);
    return false;
  }
  // This comes after Fails so the listing still counts as an operation.
  if (fault_ == Fault::kListingOutOfMemory) throw std::bad_alloc();
  const size_t before = names->size();
  const bool listed = target().ListCurrentDir(names);
  const size_t given = names->size() - before;
  // An empty listing is never altered, so the cut-short fault always leaves at least one name.
  if (given == 0) return listed;
  switch (fault_) {
    case Fault::kListingCutShort:
      // (given + 1) / 2 keeps 3 of 5 names, and 1 of 1.
      names->resize(before + (given + 1) / 2);
      return !Failing(true);
    case Fault::kDuplicateInListing: {
      // The last name is copied first, because push_back may reallocate and invalidate a reference
      // to back().
      const std::string last = names->back();
      names->push_back(last);
      return listed;
    }
    case Fault::kVanishedFromListing:
      // OpenForReading matches this name and reports it missing.
      names->push_back("vanished.cfg");
      return listed;
    default:
      return listed;
  }
}

bool FaultyPlatform::DeleteFile(const char* name) {
  // Logged before the fault, so failed deletes show in `calls` too.
  calls.push_back(std::string("delete ") + name);
  const bool deleted = !Fails("delete", Fault::kDelete) && target().DeleteFile(name);
  // Only a delete that succeeded arms the kSyncDirAfterDelete fault.
  deletedSinceFolderSync_ = deletedSinceFolderSync_ || deleted;
  return deleted;
}

bool FaultyPlatform::DeleteFileIfUnchanged(const char* name,
                                           const platform::FileIdentity& identity) {
  calls.push_back(std::string("delete ") + name);
  const bool deleted =
      !Fails("deleteifunchanged", Fault::kDelete) && target().DeleteFileIfUnchanged(name, identity);
  deletedSinceFolderSync_ = deletedSinceFolderSync_ || deleted;
  return deleted;
}

bool FaultyPlatform::MakeAsideFolder() {
  return !Fails("makeasidefolder") && target().MakeAsideFolder();
}

bool FaultyPlatform::RemoveAsideFolder() {
  return !Fails("removeasidefolder") && target().RemoveAsideFolder();
}

bool FaultyPlatform::ListAsideFolder(std::vector<std::string>* names) {
  return !Fails("listasidefolder") && target().ListAsideFolder(names);
}

FileHandle FaultyPlatform::OpenForReading(const char* name, platform::FileIdentity* identity,
                                          platform::OpenFailure* failure) {
  // Because of short-circuiting, opens_ advances only under kOpenNth and only for opens the
  // operation fault let through.
  if (Fails("open") || Failing(fault_ == Fault::kOpenNth && ++opens_ == nth_)) {
    *failure = platform::OpenFailure::kUnreadable;
    return FileHandle{};
  }
  if (fault_ == Fault::kVanishedFromListing && std::string(name) == "vanished.cfg") {
    // Called only to record `error`; its result is not needed.
    Failing(true);
    *failure = platform::OpenFailure::kMissing;
    return FileHandle{};
  }
  // Name and handle are kept for the two faults that append to the file being read.
  reading_ = name;
  readingHandle_ = target().OpenForReading(name, identity, failure);
  return readingHandle_;
}

IoStatus FaultyPlatform::Read(FileHandle file, void* buffer, size_t size, size_t* done) {
  const bool counted = Fails("read");
  const int read = ++reads_;
  if (fault_ == Fault::kWrittenWhileRead && read == nth_) {
    std::ofstream(reading_, std::ios::binary | std::ios::app) << 'x';
  }
  const bool fails = counted || (fault_ == Fault::kReadError && read >= nth_) ||
                     (fault_ == Fault::kReadErrorOnce && read == nth_);
  // With kInterruptedRead and nth 3, reads 1 to 3 are interrupted and the fourth goes through;
  // Failing(false) records no error for an interruption.
  if (fails || (fault_ == Fault::kInterruptedRead && read <= nth_)) {
    *done = 0;
    return Failing(fails) ? IoStatus::kFailed : IoStatus::kInterrupted;
  }
  return target().Read(file, buffer, size, done);
}

bool FaultyPlatform::IdentifyOpenFile(FileHandle file, platform::FileIdentity* identity) {
  return !Fails("identify") && target().IdentifyOpenFile(file, identity);
}

bool FaultyPlatform::IdentifyEntry(const char* path, platform::FileIdentity* identity) {
  return !Fails("identifyentry") && target().IdentifyEntry(path, identity);
}

TargetKind FaultyPlatform::InspectTarget(const char* path, FileAttributes* attributes) {
  if (Fails("inspect")) return TargetKind::kOther;
  const TargetKind kind = target().InspectTarget(path, attributes);
  // An existing writable target is reported unwritable, with its attributes cleared.
  if (fault_ == Fault::kUnwritableTarget && kind == TargetKind::kWritable) {
    *attributes = FileAttributes();
    return TargetKind::kUnwritable;
  }
  return kind;
}

bool FaultyPlatform::MayCreateEntry(const char* path) {
  return !Fails("maycreate") && target().MayCreateEntry(path);
}

bool FaultyPlatform::MayChangeEntry(const char* path) {
  return !Fails("maychange") && target().MayChangeEntry(path);
}

FileHandle FaultyPlatform::CreateExclusive(const char* path, const FileAttributes& attributes,
                                           bool* exists) {
  calls.push_back(std::string("create ") + path);
  // Counted before any fault, so a create that fails or finds the name taken still counts toward
  // nth.
  const bool nth = ++createCalls_ == nth_;
  if (Fails("create", Fault::kCreate) || Failing(fault_ == Fault::kCreateNth && nth)) {
    *exists = false;
    return FileHandle{};
  }
  // With nth 2, the first two creates report the name taken, and the third goes to the native
  // platform.
  if (fault_ == Fault::kNameTaken && ++creates_ <= nth_) {
    *exists = true;
    return FileHandle{};
  }
  const FileHandle file = target().CreateExclusive(path, attributes, exists);
  // Only an nth create that actually opened a file marks it, so under kCreateNth no file is
  // marked.
  if (file.IsOpen() && nth) {
    nthCreated_ = file.value;
    nthCreatedName_ = path;
  }
  return file;
}

IoStatus FaultyPlatform::Write(FileHandle file, const void* data, size_t size, size_t* done) {
  calls.push_back("write");
  // A write failed here is not counted in writes_.
  if (Fails("write") || OnNthCreated(Fault::kWriteNth, file.value)) {
    *done = 0;
    return IoStatus::kFailed;
  }
  const int write = ++writes_;
  switch (fault_) {
    case Fault::kShortWrite:
    case Fault::kShortWriteThenError:
      // Half of a 10-byte request, 5 bytes, goes to the native platform, which reports in `done`
      // what it wrote.
      if (write == 1) return target().Write(file, data, size / 2, done);
      // For kShortWriteThenError the second and every later write fail; for kShortWrite,
      // Failing(false) lets them through.
      if (Failing(fault_ == Fault::kShortWriteThenError)) return IoStatus::kFailed;
      break;
    case Fault::kZeroByteWrite:
      if (write == 1) {
        *done = 0;
        return IoStatus::kOk;
      }
      break;
    case Fault::kInterruptedWrite:
    case Fault::kInterruptedWriteThenError: {
      // kInterruptedWrite interrupts the first nth_ writes; the ThenError form interrupts only the
      // first and fails every later one.
      const int interrupted = fault_ == Fault::kInterruptedWrite ? nth_ : 1;
      if (write <= interrupted) {
        *done = 0;
        return IoStatus::kInterrupted;
      }
      if (Failing(fault_ == Fault::kInterruptedWriteThenError)) return IoStatus::kFailed;
      break;
    }
    default:
      break;
  }
  return target().Write(file, data, size, done);
}

bool FaultyPlatform::RestoreMode(FileHandle file, const FileAttributes& attributes) {
  return !Fails("restoremode") && target().RestoreMode(file, attributes);
}

void FaultyPlatform::StartSync(FileHandle file) {
  calls.push_back("startsync");
  // A writeback that cannot be started starts nothing, and says nothing.
  if (!Fails("startsync")) target().StartSync(file);
}

bool FaultyPlatform::Sync(FileHandle file) {
  calls.push_back("sync");
  // The native sync runs first, so the data reaches the disk even when failure is reported.
  const bool synced = target().Sync(file);
  return !Fails("sync", Fault::kSync) && !OnNthCreated(Fault::kSyncNth, file.value) && synced;
}

bool FaultyPlatform::Close(FileHandle file) {
  calls.push_back("close");
  // The native close always happens first, so a reported failure still leaves the file closed.
  const bool closed = target().Close(file);
  // readingHandle_ is not cleared on close, so writtenAfterRead_ keeps the append to the first
  // such close.
  if (fault_ == Fault::kWrittenAfterRead && !writtenAfterRead_ &&
      file.value == readingHandle_.value) {
    writtenAfterRead_ = true;
    std::ofstream(reading_, std::ios::binary | std::ios::app) << 'x';
  }
  const bool failed = Fails("close", Fault::kClose) || OnNthCreated(Fault::kCloseNth, file.value);
  if (file.value == nthCreated_) nthCreated_ = -1;
  return !failed && closed;
}

bool FaultyPlatform::Rename(const char* from, const char* to) {
  calls.push_back(std::string("rename ") + from + " " + to);
  // The faults are checked before the native rename, so a failed rename changes nothing.
  return !Fails("rename", Fault::kRename) && !OnNthCreated(Fault::kRenameNth, from) &&
         target().Rename(from, to);
}

bool FaultyPlatform::RenameNoReplace(const char* from, const char* to) {
  calls.push_back(std::string("renamenoreplace ") + from + " " + to);
  return !Fails("renamenoreplace") && target().RenameNoReplace(from, to);
}

bool FaultyPlatform::SyncDirectoryOf(const char* path) {
  calls.push_back("syncdir");
  // A path in /proc names a folder whose sync the file system refuses.
  const bool synced =
      target().SyncDirectoryOf(fault_ == Fault::kSyncDirUnsupported ? "/proc/cfg2xcf" : path);
  // The flag is read and cleared on every folder sync, so only the first folder sync after a
  // delete fails, and the next one succeeds.
  const bool afterDelete = deletedSinceFolderSync_;
  deletedSinceFolderSync_ = false;
  return !Fails("syncdir", Fault::kSyncDirectory) &&
         !Failing(fault_ == Fault::kSyncDirAfterDelete && afterDelete) && synced;
}

const char* FaultName(FaultyPlatform::Fault fault) {
  using Fault = FaultyPlatform::Fault;
  switch (fault) {
    case Fault::kNone:
      return "kNone";
    case Fault::kCreate:
      return "kCreate";
    case Fault::kNameTaken:
      return "kNameTaken";
    case Fault::kShortWrite:
      return "kShortWrite";
    case Fault::kShortWriteThenError:
      return "kShortWriteThenError";
    case Fault::kZeroByteWrite:
      return "kZeroByteWrite";
    case Fault::kInterruptedWrite:
      return "kInterruptedWrite";
    case Fault::kInterruptedWriteThenError:
      return "kInterruptedWriteThenError";
    case Fault::kSync:
      return "kSync";
    case Fault::kClose:
      return "kClose";
    case Fault::kRename:
      return "kRename";
    case Fault::kOpenNth:
      return "kOpenNth";
    case Fault::kCreateNth:
      return "kCreateNth";
    case Fault::kWriteNth:
      return "kWriteNth";
    case Fault::kSyncNth:
      return "kSyncNth";
    case Fault::kCloseNth:
      return "kCloseNth";
    case Fault::kRenameNth:
      return "kRenameNth";
    case Fault::kSyncDirectory:
      return "kSyncDirectory";
    case Fault::kSyncDirAfterDelete:
      return "kSyncDirAfterDelete";
    case Fault::kSyncDirUnsupported:
      return "kSyncDirUnsupported";
    case Fault::kCurrentDirTooLong:
      return "kCurrentDirTooLong";
    case Fault::kListingOutOfMemory:
      return "kListingOutOfMemory";
    case Fault::kListingCutShort:
      return "kListingCutShort";
    case Fault::kDuplicateInListing:
      return "kDuplicateInListing";
    case Fault::kVanishedFromListing:
      return "kVanishedFromListing";
    case Fault::kInterruptedRead:
      return "kInterruptedRead";
    case Fault::kReadError:
      return "kReadError";
    case Fault::kReadErrorOnce:
      return "kReadErrorOnce";
    case Fault::kWrittenWhileRead:
      return "kWrittenWhileRead";
    case Fault::kWrittenAfterRead:
      return "kWrittenAfterRead";
    case Fault::kDelete:
      return "kDelete";
    case Fault::kUnwritableTarget:
      return "kUnwritableTarget";
    case Fault::kOperationErrorOnce:
      return "kOperationErrorOnce";
    case Fault::kOperationError:
      return "kOperationError";
  }
  // Reached only for a value outside the enumerators, since each named case returns.
  return "an unknown fault";
}
