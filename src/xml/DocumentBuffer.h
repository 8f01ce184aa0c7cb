#ifndef CFG2XCF_XML_DOCUMENTBUFFER_H_
#define CFG2XCF_XML_DOCUMENTBUFFER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "xml/DocumentSink.h"

// The bytes of a document while it is made: appended at the end, and now
// and then inserted before bytes appended earlier. They are held in
// segments of about kSegmentBytes, so that neither growing the document nor
// an insertion copies all of it, and a large document never needs room for
// itself twice: handed over a segment at a time, it costs a sink that
// copies it room for one more segment.
//
// Operations throw std::bad_alloc when memory runs out, leaving the bytes
// as they were.
class DocumentBuffer {
 public:
  DocumentBuffer() = default;
  DocumentBuffer(const DocumentBuffer&) = delete;
  DocumentBuffer& operator=(const DocumentBuffer&) = delete;

  // The string to append to: the last segment, or a new one when that is
  // full. Valid until the next call of any operation.
  std::string* Tail();

  // Inserts `bytes` at byte position `at` (REQUIRES: at <= Size()).
  void Insert(size_t at, const std::string& bytes);

  size_t Size() const { return segments_.empty() ? 0 : sizeBeforeLast_ + segments_.back().size(); }

  // Hands every byte, in order, to `sink`, a segment at a time, and leaves
  // the buffer empty, also when the sink throws. Each segment is released
  // once handed over, so that a sink that copies the bytes needs room for
  // one more segment, not for the whole document again.
  void HandOverTo(DocumentSink* sink);

  // Hands every byte, in order, to `sink` in one Write (none when there is
  // none), for a buffer that is handed over before it outgrows its first
  // segment, again and again: the buffer is left empty but keeps that
  // segment's room, up to that of a full segment, for the bytes that come
  // next. When the sink throws, the bytes may or may not have been handed
  // over.
  void HandOverKeepingRoom(DocumentSink* sink);

  // The bytes, in order: every segment in turn. Valid until the next call
  // of any other operation.
  const std::vector<std::string>& Segments() const { return segments_; }

  // Small, since a copying sink needs room for one segment more; large
  // enough that a document of many megabytes is stored in few writes.
  static constexpr size_t kSegmentBytes = size_t{256} << 10;

 private:
  std::vector<std::string> segments_;  // in document order
  size_t sizeBeforeLast_ = 0;          // the bytes of all segments but the last
};

#endif  // CFG2XCF_XML_DOCUMENTBUFFER_H_
