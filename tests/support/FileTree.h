#ifndef CFG2XCF_TESTS_SUPPORT_FILETREE_H_
#define CFG2XCF_TESTS_SUPPORT_FILETREE_H_

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// What a native folder holds, read whole, and a folder made to hold it.
// Every path is '/'-separated and relative to the folder read
// ("userpresets", "userpresets/a.cfg"); the folder itself is not listed.

// The folders and files below a root folder.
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
// as a file, through a link to it. Throws std::runtime_error when a file
// cannot be read: the tests that call it made every entry themselves.
FileTree ReadFileTree(const std::filesystem::path& root);

// Makes the existing native folder `root` hold exactly `tree`; `root`
// itself stays, since it may be the current directory.
void ReplaceFileTree(const std::filesystem::path& root, const FileTree& tree);

// Every file below a folder with its bytes, the folders left out; an entry
// that is neither a folder nor a regular file (a link, a FIFO) has
// kNotAFile for bytes.
using Tree = std::map<std::string, std::string>;
extern const char kNotAFile[];

// The files of the native folder `root` as a Tree. Never fails on an entry:
// it reads what a converter process that was killed or failed left, where a
// link or a file it may not read is a finding, not an error of the test.
Tree ReadTree(const std::filesystem::path& root);

// Every entry below the native folder `root`, folders too, sorted.
std::vector<std::string> ListTree(const std::filesystem::path& root);

#endif  // CFG2XCF_TESTS_SUPPORT_FILETREE_H_
