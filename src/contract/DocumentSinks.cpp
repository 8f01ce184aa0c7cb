#include "contract/DocumentSinks.h"

#include "platform/Platform.h"

bool StoredDocument::Create(const char* path) {
  path_ = path;
  return (group_ != nullptr ? *group_ : alone_).Create(path, &file_);
}

void StoredDocument::Write(const char* bytes, size_t size) {
  if (file_.IsOpen()) file_.Write(bytes, size);
}

bool StoredDocument::Store(platform::StoreResult* stored) {
  platform::StoreResult ignored;
  platform::StoreResult& outcome = stored != nullptr ? *stored : ignored;
  outcome = platform::StoreResult::kFailed;
  if (!file_.IsOpen() || !file_.Finish()) {
    outcome = file_.result();
    platform::RecordError(file_.error());
    return false;
  }
  if (group_ != nullptr) {
    group_->Join(&file_);
    return true;
  }
  alone_.Join(&file_);
  alone_.Commit();
  const platform::PendingFile& file = alone_.file(0);
  if (file.result() == platform::StoreResult::kFailed) {
    platform::RecordError(file.error());
    return false;
  }
  platform::RecordError(0);
  if (!platform::CurrentPlatform().SyncDirectoryOf(path_.c_str())) return false;
  outcome = file.result();
  return true;
}
