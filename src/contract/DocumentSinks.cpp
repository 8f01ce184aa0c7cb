#include "contract/DocumentSinks.h"

#include "platform/Platform.h"

bool StoredDocument::Create(const char* path) {
  return group_ != nullptr ? group_->Create(path, &file_) : file_.Create(path);
}

void StoredDocument::Write(const char* bytes, size_t size) {
  if (file_.IsOpen()) file_.Write(bytes, size);
}

bool StoredDocument::Store(platform::StoreResult* stored) {
  bool done = file_.IsOpen() && file_.Finish();
  if (done && group_ != nullptr) {
    group_->Join(&file_);
    return true;
  }
  done = done && file_.CommitAlone();
  if (stored != nullptr) *stored = file_.result();
  if (!done) platform::RecordError(file_.error());
  return done;
}
