#include "support/FileTree.h"

#include <stdexcept>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

void PrintTo(const FileTree& tree, std::ostream* out) {
  *out << "{";
  for (const std::string& folder : tree.folders) *out << " " << folder << "/";
  for (const auto& [path, bytes] : tree.files) *out << " " << path << " (" << bytes.size() << ")";
  *out << " }";
}

FileTree ReadFileTree(const fs::path& root) {
  FileTree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().lexically_relative(root).generic_string();
    if (entry.is_directory() && !entry.is_symlink()) {
      tree.folders.insert(path);
    } else {
      const std::optional<std::string> bytes = ReadFile(entry.path());
      if (!bytes) throw std::runtime_error("cannot read " + path);
      tree.files[path] = *bytes;
    }
  }
  return tree;
}

void ReplaceFileTree(const fs::path& root, const FileTree& tree) {
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) fs::remove_all(entry);
  for (const std::string& folder : tree.folders) fs::create_directories(root / folder);
  for (const auto& [path, bytes] : tree.files) WriteFile(root / path, bytes);
}
