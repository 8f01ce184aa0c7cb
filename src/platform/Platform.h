#ifndef CFG2XCF_PLATFORM_PLATFORM_H_
#define CFG2XCF_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An open file of the platform; `value` is -1 when none is open.
struct FileHandle {
  intptr_t value = -1;
  bool IsOpen() const { return value != -1; }
};

enum class IoStatus {
  kOk,           // some bytes moved (or the end of a file was reached)
  kInterrupted,  // nothing moved; the call may simply be repeated
  kFailed,
};

// What an existing output path is, as far as replacing it matters.
enum class TargetKind {
  kMissing,     // nothing there
  kWritable,    // a regular file the process may open for writing
  kLink,        // a symbolic link; it is replaced, never followed
  kUnwritable,  // a regular file the process could not open for writing
  kOther,       // a directory, device, FIFO or socket: never replaced
};

// Permission and owner of an existing output file, handed to a new file that
// replaces it. Opaque outside the platform implementation.
struct FileAttributes {
  bool present = false;  // false: give the new file the default of a new file
  uint32_t mode = 0;
  int64_t owner = -1;
  int64_t group = -1;
};

// The operating system services the converter uses. Every name is relative
// to the current directory. Results report success; nothing here throws.
// One implementation exists per platform; tests put a stand-in in front of
// it with PlatformOverride.
class Platform {
 public:
  virtual ~Platform() = default;

  // Writes the current directory with its NUL into `buffer`; false (and an
  // empty `buffer`) when it does not fit into `size` bytes.
  virtual bool GetCurrentDir(char* buffer, uint32_t size) = 0;
  virtual bool SetCurrentDir(const char* path) = 0;
  // Appends the names of every entry of the current directory, "." and ".."
  // excepted, in the platform's order.
  virtual bool ListCurrentDir(std::vector<std::string>* names) = 0;
  virtual bool DeleteFile(const char* name) = 0;

  // Opens an existing regular file for reading without creating it and
  // without ever blocking; anything else (missing, directory, FIFO, device,
  // socket) gives a closed handle.
  virtual FileHandle OpenForReading(const char* name) = 0;
  // Reads up to `size` bytes; `*done` is 0 at the end of the file.
  virtual IoStatus Read(FileHandle file, void* buffer, size_t size, size_t* done) = 0;

  virtual TargetKind InspectTarget(const char* path, FileAttributes* attributes) = 0;
  // Creates `path` exclusively (never over an existing name, never through a
  // link) for writing, with `attributes` or the default of a new file.
  // `*exists` tells whether the name was taken.
  virtual FileHandle CreateExclusive(const char* path, const FileAttributes& attributes,
                                     bool* exists) = 0;
  // Writes up to `size` bytes; `*done` may be less than `size`.
  virtual IoStatus Write(FileHandle file, const void* data, size_t size, size_t* done) = 0;
  // Forces the file's bytes to the disk.
  virtual bool Sync(FileHandle file) = 0;
  virtual bool Close(FileHandle file) = 0;
  // Renames `from` over `to`, replacing a file or link there.
  virtual bool Rename(const char* from, const char* to) = 0;
  // Makes the entry `path` durable in its folder (syncs the folder); a file
  // system that cannot sync a folder counts as synced.
  virtual bool SyncDirectoryOf(const char* path) = 0;
};

// The platform every part of the converter uses.
Platform& CurrentPlatform();

// Makes `replacement` the current platform for its lifetime (tests only).
class PlatformOverride {
 public:
  explicit PlatformOverride(Platform& replacement);
  ~PlatformOverride();
  PlatformOverride(const PlatformOverride&) = delete;
  PlatformOverride& operator=(const PlatformOverride&) = delete;

 private:
  Platform* previous_;
};

// The implementation for the platform this program was built for.
Platform& NativePlatform();

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_PLATFORM_H_
