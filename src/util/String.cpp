#include "util/String.h"

#include <new>

namespace {

constexpr int64_t kMaxLength = INT32_MAX - 1;  // so that length + 1 fits a block size

// A block is the length (an int32_t in host byte order, kept unaligned) and
// then the text's bytes; a string points at the text.
constexpr size_t kLengthBytes = sizeof(int32_t);

// Every empty text shares this block: length 0 and the NUL. Nothing writes
// into a text's block (GetBuffer always makes a block of its own) and it is
// never released, so empty texts, common in damaged files, cost no heap
// block.
char emptyBlock[kLengthBytes + 1] = {};
char* const emptyText = emptyBlock + kLengthBytes;

void StoreLength(char* text, int64_t length) {
  const int32_t stored = static_cast<int32_t>(length);
  std::memcpy(text - kLengthBytes, &stored, kLengthBytes);
}

// The text of a new block with room for `size` bytes, its length set to
// `length`; or null when it cannot be had.
char* Allocate(int64_t size, int64_t length) {
  if (size <= 0 || size > kMaxLength + 1) return nullptr;
  char* block = new (std::nothrow) char[kLengthBytes + static_cast<size_t>(size)];
  if (block == nullptr) return nullptr;
  char* text = block + kLengthBytes;
  StoreLength(text, length);
  return text;
}

// A text of `length` bytes and its NUL, the NUL already in place, or null.
char* AllocateText(int64_t length) {
  if (length == 0) return emptyText;
  char* text = Allocate(length + 1, length);
  if (text != nullptr) text[length] = '\0';
  return text;
}

void Release(char* text) {
  if (text != nullptr && text != emptyText) delete[](text - kLengthBytes);
}

int32_t Measure(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

}  // namespace

String::String() : buffer_(emptyText) {}

String::String(const char* text) : buffer_(nullptr) { Assign(text); }

String::String(const String& other) : buffer_(nullptr) { Assign(other.buffer_); }

String& String::operator=(const String& other) { return Assign(other); }

String::~String() { Release(buffer_); }

String& String::Assign(const String& other) { return Assign(other.buffer_); }

String& String::Assign(const char* text) {
  if (buffer_ != nullptr && text == buffer_) return *this;
  const int64_t length = text != nullptr ? static_cast<int64_t>(std::strlen(text)) : 0;
  char* block = AllocateText(length);
  if (block != nullptr && length > 0) std::memcpy(block, text, static_cast<size_t>(length));
  // Copied before the old block goes, so `text` may lie inside it.
  Release(buffer_);
  buffer_ = block;
  return *this;
}

String& String::Append(const char* text) {
  if (text == nullptr) return *this;
  const int32_t oldLength = GetLength();
  const int64_t added = static_cast<int64_t>(std::strlen(text));
  const int64_t length = static_cast<int64_t>(oldLength) + added;
  char* block = AllocateText(length);
  if (block == nullptr) return *this;
  if (oldLength > 0) std::memcpy(block, buffer_, static_cast<size_t>(oldLength));
  if (added > 0) std::memcpy(block + oldLength, text, static_cast<size_t>(added));
  Release(buffer_);
  buffer_ = block;
  return *this;
}

String& String::Append(char c) {
  if (c == '\0') return *this;
  const char text[2] = {c, '\0'};
  return Append(text);
}

int32_t String::Compare(const char* text) const {
  if (buffer_ == nullptr) return text != nullptr && text[0] != '\0' ? -1 : 0;
  if (text == nullptr) return GetLength() != 0 ? 1 : 0;
  return std::strcmp(buffer_, text) == 0 ? 0 : 1;
}

int32_t String::Find(const char* needle, int32_t start) const {
  if (needle == nullptr || buffer_ == nullptr || start >= GetLength() || start < 0) return -1;
  const char* found = std::strstr(buffer_ + start, needle);
  return found != nullptr ? static_cast<int32_t>(found - buffer_) : -1;
}

int32_t String::Replace(const char* from, const char* to) {
  if (from == nullptr || from[0] == '\0') return 0;
  if (to == nullptr) to = "";
  const int32_t fromLength = Measure(from);
  const int64_t toLength = static_cast<int64_t>(std::strlen(to));

  int32_t count = 0;
  for (int32_t at = Find(from, 0); at >= 0; at = Find(from, at + fromLength)) ++count;
  if (count == 0) return 0;

  const int32_t oldLength = GetLength();
  const int64_t length = oldLength + count * (toLength - fromLength);
  char* block = AllocateText(length);
  if (block == nullptr) throw std::bad_alloc();
  char* out = block;
  int32_t copied = 0;  // end of the previous occurrence
  for (int32_t at = Find(from, 0); at >= 0; at = Find(from, at + fromLength)) {
    std::memcpy(out, buffer_ + copied, static_cast<size_t>(at - copied));
    out += at - copied;
    std::memcpy(out, to, static_cast<size_t>(toLength));
    out += toLength;
    copied = at + fromLength;
  }
  std::memcpy(out, buffer_ + copied, static_cast<size_t>(oldLength - copied));
  Release(buffer_);
  buffer_ = block;
  return count;
}

String& String::Delete(int32_t start, int32_t count) {
  const int32_t length = GetLength();
  if (start < 0) start += length;
  if (start < 0) start = 0;
  if (start >= length || count < 1) return *this;
  if (static_cast<int64_t>(start) + count >= length) {
    buffer_[start] = '\0';
    StoreLength(buffer_, start);
    return *this;
  }
  std::memmove(buffer_ + start, buffer_ + start + count,
               static_cast<size_t>(length - start - count));
  buffer_[length - count] = '\0';
  StoreLength(buffer_, length - count);
  return *this;
}

char* String::GetBuffer(int32_t size) {
  if (size < 0) size = 0;
  const int32_t length = GetLength();
  if (length != 0 && static_cast<int64_t>(size) <= static_cast<int64_t>(length) + 1) {
    return buffer_;
  }
  char* block = Allocate(static_cast<int64_t>(size) + 1, size);
  if (block == nullptr) throw std::bad_alloc();
  // The old text with its NUL goes to the front; the block always has room
  // for it, since either the old text is empty or `size` exceeds it.
  if (buffer_ != nullptr) {
    std::memcpy(block, buffer_, static_cast<size_t>(length) + 1);
  } else {
    block[0] = '\0';
  }
  Release(buffer_);
  buffer_ = block;
  return buffer_;
}

void AssignText(String* target, const char* text) {
  target->Assign(text);
  if (target->GetText() == nullptr) throw std::bad_alloc();
}
