#ifndef CFG2XCF_PLATFORM_FORWARDINGPLATFORM_H_
#define CFG2XCF_PLATFORM_FORWARDINGPLATFORM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// A platform that passes every call on to the platform it wraps, unchanged:
// the base of a platform that changes a few calls of another one (the dry
// run, a platform with a fault) and overrides only those. A call added to
// Platform gets its forwarding here, so such a platform passes it on
// without a change of its own. It does not make itself current: a
// subclass that stands in for the current platform holds its own
// PlatformOverride.
class ForwardingPlatform : public Platform {
 public:
  ForwardingPlatform(const ForwardingPlatform&) = delete;
  ForwardingPlatform& operator=(const ForwardingPlatform&) = delete;

  bool GetCurrentDir(char* buffer, uint32_t size) override;
  bool SetCurrentDir(const char* path) override;
  FileHandle OpenCurrentDir() override;
  bool ReturnToDir(FileHandle dir) override;
  bool ListCurrentDir(std::vector<std::string>* names) override;
  bool DeleteFile(const char* name) override;
  bool DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) override;
  bool MakeAsideFolder() override;
  bool RemoveAsideFolder() override;
  bool ListAsideFolder(std::vector<std::string>* names) override;
  FileHandle OpenForReading(const char* name, FileIdentity* identity,
                            OpenFailure* failure) override;
  IoStatus Read(FileHandle file, void* buffer, size_t size, size_t* done) override;
  bool IdentifyOpenFile(FileHandle file, FileIdentity* identity) override;
  bool IdentifyEntry(const char* path, FileIdentity* identity) override;
  TargetKind InspectTarget(const char* path, FileAttributes* attributes) override;
  bool MayCreateEntry(const char* path) override;
  bool MayChangeEntry(const char* path) override;
  FileHandle CreateExclusive(const char* path, const FileAttributes& attributes,
                             bool* exists) override;
  IoStatus Write(FileHandle file, const void* data, size_t size, size_t* done) override;
  bool RestoreMode(FileHandle file, const FileAttributes& attributes) override;
  void StartSync(FileHandle file) override;
  bool Sync(FileHandle file) override;
  bool Close(FileHandle file) override;
  bool Rename(const char* from, const char* to) override;
  bool RenameNoReplace(const char* from, const char* to) override;
  bool SyncDirectoryOf(const char* path) override;

 protected:
  // `target` must outlive this platform.
  explicit ForwardingPlatform(Platform& target) : target_(target) {}

  // The wrapped platform, for the calls a subclass changes.
  Platform& target() const { return target_; }

 private:
  Platform& target_;
};

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_FORWARDINGPLATFORM_H_
