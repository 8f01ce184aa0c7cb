#ifndef CFG2XCF_UTIL_STRING_H_
#define CFG2XCF_UTIL_STRING_H_

#include <cstdint>
#include <cstring>

// An owned byte string: one pointer to a block holding the length, the text
// and one NUL; every empty text shares one static block, which nothing
// writes into or releases. A string is the size of a pointer, since a
// damaged file can make millions of them. Texts are bytes; no character set
// is assumed. Every text copied in is measured up to its first NUL, so a
// text never holds a NUL.
//
// Allocation failures: a failed Assign (or copy construction) leaves the
// no-buffer state (GetText() is null, the length 0, every other operation
// treats it as empty); a failed Append leaves the string unchanged; Replace
// and GetBuffer throw std::bad_alloc and leave the string unchanged.
class String {
 public:
  String();
  String(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely.
  String(const String& other);
  String& operator=(const String& other);
  ~String();

  // Replaces the text with `text` (null: empty). `text` may point into this
  // string's own buffer.
  String& Assign(const char* text);
  String& Assign(const String& other);

  // Appends `text` (null: unchanged), or one byte (NUL: unchanged). Appending
  // the string's own text works. For code that builds a model's texts piece
  // by piece; the converter itself never calls it.
  String& Append(const char* text);
  String& Append(char c);

  // Equality test, not an ordering: 0 when equal, 1 when different; in the
  // no-buffer state -1 for a non-empty `text`, else 0. A null `text` equals
  // only the empty string.
  int32_t Compare(const char* text) const;

  // Position of the first `needle` at or after `start`, or -1 (also for a
  // null needle or a start at or beyond the length).
  int32_t Find(const char* needle, int32_t start) const;

  // Replaces every occurrence of `from` by `to` (null: empty), left to right
  // without overlaps; returns the count. With no occurrence the string and
  // its block stay untouched. An empty or null `from` replaces nothing.
  int32_t Replace(const char* from, const char* to);

  // Removes `count` bytes from `start` (a negative start counts from the
  // end), in place. For code that edits a model's texts; the converter
  // itself never calls it.
  String& Delete(int32_t start, int32_t count);

  // Returns a buffer the caller may fill with up to `size` bytes including a
  // NUL (a negative size counts as 0). A non-empty string whose block
  // already holds `size` bytes (`size` <= length + 1) returns that block and
  // keeps its length. Otherwise a new block of `size` + 1 bytes replaces the
  // old one, with the old text and its NUL at its front, and the length
  // becomes `size` until the next change. For a caller that fills a string
  // in place; the converter itself has none.
  char* GetBuffer(int32_t size);

  int32_t GetLength() const { return buffer_ != nullptr ? StoredLength(buffer_) : 0; }
  bool IsEmpty() const { return GetLength() == 0; }
  // The buffer itself; null only in the no-buffer state.
  const char* GetText() const { return buffer_; }

 private:
  // The length stored in the block in front of `text`.
  static int32_t StoredLength(const char* text) {
    int32_t length;
    std::memcpy(&length, text - sizeof length, sizeof length);
    return length;
  }

  // Invariant: buffer_ points at the text of a block, right after its
  // length; except after GetBuffer, that length is the count of bytes
  // before the first NUL. buffer_ is null only after a failed Assign.
  char* buffer_;
};

// Assigns `text` (null: empty) to `target`, throwing std::bad_alloc rather
// than leaving it in the no-buffer state, for callers that must not lose a
// text without notice.
void AssignText(String* target, const char* text);

#endif  // CFG2XCF_UTIL_STRING_H_
