#ifndef CFG2XCF_TESTS_FUZZ_FUZZSUPPORT_H_
#define CFG2XCF_TESTS_FUZZ_FUZZSUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the fuzz targets share: their entry point, the check that turns a
// broken contract into a finding, and private scratch folders. Nothing here
// uses a test framework, so the same target sources build into a libFuzzer
// program and into a corpus replay test.

// The entry point libFuzzer calls, defined once per target: runs one input
// and returns 0. Inputs are independent: no state carries from one to the
// next except a target's scratch folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A finding: unless `condition` holds, writes `what` to standard error and
// aborts, so that libFuzzer keeps the input as a crash and a replay test
// fails.
void Require(bool condition, const char* what);

// The input's bytes as text.
inline std::string_view InputBytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A new folder in the temporary folder (TMPDIR, else /tmp) that only this
// user may enter; removed with everything in it when the object ends. Aborts
// when no folder can be made.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Stores `bytes` as the file `path`, replacing it; aborts when it cannot.
void StoreBytes(const std::filesystem::path& path, std::string_view bytes);

// The bytes of the regular file `path`; none when there is no regular file.
std::optional<std::string> LoadBytes(const std::filesystem::path& path);

#endif  // CFG2XCF_TESTS_FUZZ_FUZZSUPPORT_H_
