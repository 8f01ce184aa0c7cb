#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/DocumentBuffer.h"

namespace {

constexpr size_t kSegment = DocumentBuffer::kSegmentBytes;

// Appends `size` bytes to `buffer` and `model` alike, in lines of 37 bytes
// (not a divisor of the segment size) so that the segments end unevenly.
void AppendLines(DocumentBuffer* buffer, std::string* model, size_t size) {
  for (size_t done = 0; done < size;) {
    std::string line(37, static_cast<char>('a' + done / 37 % 26));
    line.back() = '\n';
    buffer->Tail()->append(line);
    model->append(line);
    done += line.size();
  }
}

std::string Bytes(const DocumentBuffer& buffer) {
  std::string out;
  for (const std::string& segment : buffer.Segments()) out += segment;
  return out;
}

// Insertions before the first byte, inside the first segment, at and
// around the end of the first segment, inside a later one and at the very
// end, each checked against the same edits to one plain string.
TEST(DocumentBufferTest, InsertAnywhereAcrossSegments) {
  DocumentBuffer buffer;
  std::string model;
  AppendLines(&buffer, &model, 3 * kSegment);
  const size_t firstSegmentEnd = (kSegment + 36) / 37 * 37;  // the line that fills it ends it
  const size_t positions[] = {
      0,           100, firstSegmentEnd - 1, firstSegmentEnd, firstSegmentEnd + 1, 2 * kSegment + 5,
      model.size()};
  int n = 0;
  for (const size_t at : positions) {
    const std::string inserted = "<insert " + std::to_string(n++) + ">";
    buffer.Insert(at, inserted);
    model.insert(at, inserted);
    ASSERT_EQ(buffer.Size(), model.size()) << at;
  }
  AppendLines(&buffer, &model, 1000);  // appending goes on after the insertions
  EXPECT_TRUE(Bytes(buffer) == model);
  std::string segments;
  for (const std::string& segment : buffer.Segments()) segments += segment;
  EXPECT_TRUE(segments == model);
  EXPECT_GE(buffer.Segments().size(), 3u);
}

TEST(DocumentBufferTest, EmptyBufferHasNoSegmentAndASmallOneHasOne) {
  DocumentBuffer empty;
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(Bytes(empty), "");
  EXPECT_TRUE(empty.Segments().empty());

  DocumentBuffer small;
  small.Insert(0, "b");
  small.Tail()->append("c");
  small.Insert(0, "a");
  EXPECT_EQ(small.Size(), 3u);
  EXPECT_EQ(small.Segments(), std::vector<std::string>{"abc"});
}

// Keeps each Write apart.
struct WriteLog : DocumentSink {
  void Write(const char* bytes, size_t size) override { writes.emplace_back(bytes, size); }
  std::vector<std::string> writes;
};

// Handed over keeping its room, a buffer gives its bytes in one Write, and
// none when it holds none: before its first byte, once emptied by a
// hand-over, or with a segment made and nothing appended. It is left empty
// and takes more bytes.
TEST(DocumentBufferTest, HandOverKeepingRoomWritesItsBytesOnceAndNothingForNone) {
  DocumentBuffer buffer;
  WriteLog sink;
  buffer.HandOverKeepingRoom(&sink);
  buffer.Tail()->append("abc");
  buffer.HandOverKeepingRoom(&sink);
  buffer.HandOverKeepingRoom(&sink);
  buffer.Tail();
  buffer.HandOverKeepingRoom(&sink);
  buffer.Tail()->append("de");
  buffer.HandOverKeepingRoom(&sink);
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"abc", "de"}));
  EXPECT_EQ(buffer.Size(), 0u);
}

}  // namespace
