/*
 * Reads a native folder into a FileTree, a Tree or a sorted list of paths, and rebuilds a folder
 * from a FileTree. All three readers walk the folder through VisitTree and differ only in how they
 * treat folders and entries that are not regular files.
 */
#include "support/FileTree.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

const char kNotAFile[] = "<not a regular file>";

namespace {

// Calls `visit(path, entry)` for each entry below `root`, `path` relative to
// it; a link to a folder is an entry, not followed.
template <typename Visit>
void VisitTree(const fs::path& root, Visit visit) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // generic_string gives '/' separators on every platform, which is the path form the header
    // requires.
    visit(entry.path().lexically_relative(root).generic_string(), entry);
  }
}

bool IsFolder(const fs::directory_entry& entry) {
  // is_directory follows a link, so is_symlink is what keeps a link to a folder out.
  return entry.is_directory() && !entry.is_symlink();
}

}  // namespace

void PrintTo(const FileTree& tree, std::ostream* out) {
  *out << "{";
  for (const std::string& folder : tree.folders) *out << " " << folder << "/";
  for (const auto& [path, bytes] : tree.files) *out << " " << path << " (" << bytes.size() << ")";
  *out << " }";
}

FileTree ReadFileTree(const fs::path& root) {
  FileTree tree;
  VisitTree(root, [&tree](const std::string& path, const fs::directory_entry& entry) {
    if (IsFolder(entry)) {
      tree.folders.insert(path);
    } else {
      const std::optional<std::string> bytes = ReadFile(entry.path());
      if (!bytes) throw std::runtime_error("cannot read " + path);
      tree.files[path] = *bytes;
    }
  });
  return tree;
}

void ReplaceFileTree(const fs::path& root, const FileTree& tree) {
  // Clears only the root's contents, since the root stays; remove_all takes each subtree with it.
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) fs::remove_all(entry);
  for (const std::string& folder : tree.folders) fs::create_directories(root / folder);
  for (const auto& [path, bytes] : tree.files) WriteFile(root / path, bytes);
}

Tree ReadTree(const fs::path& root) {
  Tree tree;
  VisitTree(root, [&tree](const std::string& path, const fs::directory_entry& entry) {
    if (IsFolder(entry)) return;
    const std::optional<std::string> bytes =
        entry.is_regular_file() && !entry.is_symlink() ? ReadFile(entry.path()) : std::nullopt;
    tree[path] = bytes ? *bytes : kNotAFile;
  });
  return tree;
}

std::vector<std::string> ListTree(const fs::path& root) {
  std::vector<std::string> paths;
  VisitTree(root, [&paths](const std::string& path, const fs::directory_entry&) {
    paths.push_back(path);
  });
  // The iteration order is unspecified, so the sort makes the lists comparable.
  std::sort(paths.begin(), paths.end());
  return paths;
}
