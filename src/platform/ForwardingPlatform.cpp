/*
 * Passes each Platform call straight on to the wrapped platform `target_`, with the same
 * arguments, and returns its result unchanged, so out-parameters and the thread's LastError are
 * whatever the wrapped platform leaves. A subclass such as DryRunPlatform overrides only the calls
 * it changes and inherits these for the rest. No state is kept here beyond the reference to
 * `target_`, which must outlive this object.
 */
#include "platform/ForwardingPlatform.h"

namespace platform {

// On failure the wrapped platform's contract holds: false and an empty `buffer` when the path does
// not fit into `size` bytes.
bool ForwardingPlatform::GetCurrentDir(char* buffer, uint32_t size) {
  return target_.GetCurrentDir(buffer, size);
}

bool ForwardingPlatform::SetCurrentDir(const char* path) { return target_.SetCurrentDir(path); }

FileHandle ForwardingPlatform::OpenCurrentDir() { return target_.OpenCurrentDir(); }

bool ForwardingPlatform::ReturnToDir(FileHandle dir) { return target_.ReturnToDir(dir); }

// Names are appended to whatever `names` already holds, in the wrapped platform's order;
// DryRunPlatform overrides this call to leave out the names whose delete it pretended.
bool ForwardingPlatform::ListCurrentDir(std::vector<std::string>* names) {
  return target_.ListCurrentDir(names);
}

bool ForwardingPlatform::DeleteFile(const char* name) { return target_.DeleteFile(name); }

bool ForwardingPlatform::DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) {
  return target_.DeleteFileIfUnchanged(name, identity);
}

bool ForwardingPlatform::MakeAsideFolder() { return target_.MakeAsideFolder(); }

bool ForwardingPlatform::RemoveAsideFolder() { return target_.RemoveAsideFolder(); }

bool ForwardingPlatform::ListAsideFolder(std::vector<std::string>* names) {
  return target_.ListAsideFolder(names);
}

FileHandle ForwardingPlatform::OpenForReading(const char* name, FileIdentity* identity,
                                              OpenFailure* failure) {
  return target_.OpenForReading(name, identity, failure);
}

IoStatus ForwardingPlatform::Read(FileHandle file, void* buffer, size_t size, size_t* done) {
  return target_.Read(file, buffer, size, done);
}

bool ForwardingPlatform::IdentifyOpenFile(FileHandle file, FileIdentity* identity) {
  return target_.IdentifyOpenFile(file, identity);
}

bool ForwardingPlatform::IdentifyEntry(const char* path, FileIdentity* identity) {
  return target_.IdentifyEntry(path, identity);
}

TargetKind ForwardingPlatform::InspectTarget(const char* path, FileAttributes* attributes) {
  return target_.InspectTarget(path, attributes);
}

// These questions reach the real platform as they are; DryRunPlatform relies on their answers to
// decide which creates, renames and deletes it may pretend.
bool ForwardingPlatform::MayCreateEntry(const char* path) { return target_.MayCreateEntry(path); }
bool ForwardingPlatform::MayChangeEntry(const char* path) { return target_.MayChangeEntry(path); }

FileHandle ForwardingPlatform::CreateExclusive(const char* path, const FileAttributes& attributes,
                                               bool* exists) {
  return target_.CreateExclusive(path, attributes, exists);
}

IoStatus ForwardingPlatform::Write(FileHandle file, const void* data, size_t size, size_t* done) {
  return target_.Write(file, data, size, done);
}

bool ForwardingPlatform::RestoreMode(FileHandle file, const FileAttributes& attributes) {
  return target_.RestoreMode(file, attributes);
}

void ForwardingPlatform::StartSync(FileHandle file) { target_.StartSync(file); }

bool ForwardingPlatform::Sync(FileHandle file) { return target_.Sync(file); }

// Closes any handle the wrapped platform gave, including directory handles from OpenCurrentDir; a
// subclass that hands out handles of its own must override Close, as DryRunPlatform does.
bool ForwardingPlatform::Close(FileHandle file) { return target_.Close(file); }

bool ForwardingPlatform::Rename(const char* from, const char* to) {
  return target_.Rename(from, to);
}

bool ForwardingPlatform::RenameNoReplace(const char* from, const char* to) {
  return target_.RenameNoReplace(from, to);
}

bool ForwardingPlatform::SyncDirectoryOf(const char* path) { return target_.SyncDirectoryOf(path); }

}  // namespace platform
