#ifndef CFG2XCF_TESTS_SUPPORT_TEMPFOLDER_H_
#define CFG2XCF_TESTS_SUPPORT_TEMPFOLDER_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A new empty folder that is the current directory for the object's life;
// afterwards the previous directory is current again and the folder is gone.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Small file helpers for tests; paths are relative to the current directory.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::optional<std::string> ReadFile(const std::filesystem::path& path);
// Sorted names of the entries of `folder`.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);
// Whether the current folder can hold two names that differ in letter case
// alone ("a" and "A"); Windows opens either name as the other.
bool NamesKeepLetterCase();

#endif  // CFG2XCF_TESTS_SUPPORT_TEMPFOLDER_H_
