/*
 * Moves the staged bytes into the document buffer's tail; a piece larger than the whole array
 * bypasses staging.
 */
#include "xml/StagingBuffer.h"

void StagingBuffer::Flush() {
  if (stagedSize_ == 0) return;
  out_->Tail()->append(staged_, stagedSize_);
  stagedSize_ = 0;
}

void StagingBuffer::PutLarge(const char* bytes, size_t size) {
  Flush();
  if (size > sizeof staged_) {
    out_->Tail()->append(bytes, size);
  } else {
    std::memcpy(staged_, bytes, size);
    stagedSize_ = size;
  }
}
