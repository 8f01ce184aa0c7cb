/*
 * Sends a document's bytes into a pending file, which either joins its StoreGroup once finished or
 * is stored alone.
 */
#include "contract/DocumentSinks.h"

bool StoredDocument::Create(const char* path) {
  return group_ != nullptr ? group_->Create(path, &file_) : file_.Create(path);
}

void StoredDocument::Write(const char* bytes, size_t size) {
  if (file_.IsOpen()) file_.Write(bytes, size);
}

bool StoredDocument::Store(platform::StoreResult* stored) {
  if (group_ != nullptr && file_.IsOpen() && file_.Finish()) {
    group_->Join(&file_);
    return true;
  }
  return file_.StoreAlone(stored);
}
