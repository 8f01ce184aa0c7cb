#ifndef CFG2XCF_XML_STAGINGBUFFER_H_
#define CFG2XCF_XML_STAGINGBUFFER_H_

#include <cstddef>
#include <cstring>

#include "xml/DocumentBuffer.h"

// Gathers bytes in a small array and appends them to a document buffer a
// few kilobytes at a time: a document is made of many short pieces, and an
// append to the document buffer costs more than copying a few bytes. The
// document buffer holds the bytes put so far only after Flush; until then
// Size() counts them. A staging buffer destroyed unflushed drops what it
// holds.
//
// Put and Flush throw std::bad_alloc when memory runs out; the staging
// buffer is then good only for destroying.
class StagingBuffer {
 public:
  explicit StagingBuffer(DocumentBuffer* out) : out_(out) {}
  StagingBuffer(const StagingBuffer&) = delete;
  StagingBuffer& operator=(const StagingBuffer&) = delete;

  void Put(const char* bytes, size_t size) {
    if (size > sizeof staged_ - stagedSize_) {
      PutLarge(bytes, size);
      return;
    }
    std::memcpy(staged_ + stagedSize_, bytes, size);
    stagedSize_ += size;
  }

  // Puts a string literal without measuring it.
  template <size_t N>
  void PutLiteral(const char (&literal)[N]) {
    Put(literal, N - 1);
  }

  // The bytes of the buffer and those still held here.
  size_t Size() const { return out_->Size() + stagedSize_; }

  // Appends what is held to the buffer.
  void Flush();

 private:
  // Put for bytes that do not fit beside those held.
  void PutLarge(const char* bytes, size_t size);

  DocumentBuffer* out_;
  char staged_[4096];
  size_t stagedSize_ = 0;
};

#endif  // CFG2XCF_XML_STAGINGBUFFER_H_
