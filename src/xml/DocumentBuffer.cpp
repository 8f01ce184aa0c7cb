#include "xml/DocumentBuffer.h"

namespace {

// Room beyond kSegmentBytes in a segment made for a large document, so that
// the lines that fill it up do not make it grow.
constexpr size_t kSegmentSlack = size_t{64} << 10;

}  // namespace

std::string* DocumentBuffer::Tail() {
  if (segments_.empty()) segments_.emplace_back();  // small documents stay small
  if (segments_.back().size() >= kSegmentBytes) {
    std::string segment;
    segment.reserve(kSegmentBytes + kSegmentSlack);
    const size_t fullSize = segments_.back().size();
    segments_.push_back(std::move(segment));
    sizeBeforeLast_ += fullSize;  // only once the new segment is there
  }
  return &segments_.back();
}

void DocumentBuffer::Insert(size_t at, const std::string& bytes) {
  // The first segment reaching `at`: a position between two segments is the
  // end of the earlier one, where the insertion moves nothing.
  size_t start = 0;
  for (std::string& segment : segments_) {
    if (at <= start + segment.size()) {
      segment.insert(at - start, bytes);
      if (&segment != &segments_.back()) sizeBeforeLast_ += bytes.size();
      return;
    }
    start += segment.size();
  }
  Tail()->append(bytes);  // an empty buffer
}

void DocumentBuffer::HandOverTo(DocumentSink* sink) {
  std::vector<std::string> segments;
  segments.swap(segments_);
  sizeBeforeLast_ = 0;
  for (std::string& segment : segments) {
    sink->Write(segment.data(), segment.size());
    std::string().swap(segment);
  }
}

void DocumentBuffer::HandOverKeepingRoom(DocumentSink* sink) {
  if (segments_.size() != 1) {
    HandOverTo(sink);
    return;
  }
  std::string& segment = segments_.front();
  if (!segment.empty()) sink->Write(segment.data(), segment.size());
  if (segment.capacity() > kSegmentBytes + kSegmentSlack) {
    std::string().swap(segment);  // made for one long text: not kept
  } else {
    segment.clear();
  }
}
