#include "contract/DocumentSinks.h"

bool GatheredDocument::Store(const char* path, platform::FolderSync folderSync,
                             platform::StoreResult* result) const {
  std::vector<platform::ByteRange> content;
  content.reserve(pieces_.size());
  for (const std::string& piece : pieces_) content.push_back({piece.data(), piece.size()});
  return platform::StoreFileAtomically(path, content, folderSync, result);
}
