#ifndef CFG2XCF_TESTS_SUPPORT_FILETREE_H_
#define CFG2XCF_TESTS_SUPPORT_FILETREE_H_

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>

// The folders and files below a root folder, by their '/'-separated paths
// relative to it ("userpresets", "userpresets/a.cfg"); the root itself is
// not listed.
struct FileTree {
  std::set<std::string> folders;
  std::map<std::string, std::string> files;  // the bytes of each file

  bool operator==(const FileTree& other) const {
    return folders == other.folders && files == other.files;
  }
};

// Shows the paths and file sizes in test failures.
void PrintTo(const FileTree& tree, std::ostream* out);

// What the native folder `root` holds; anything that is no folder is read
// as a file.
FileTree ReadFileTree(const std::filesystem::path& root);

// Makes the existing native folder `root` hold exactly `tree`.
void ReplaceFileTree(const std::filesystem::path& root, const FileTree& tree);

#endif  // CFG2XCF_TESTS_SUPPORT_FILETREE_H_
