// Memory running out at every allocation in turn of building and storing a
// document, once alone and once for good. The sanitizer build checks that
// nothing is corrupted or leaks.

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>

#include "support/AllocationSweep.h"
#include "xml/DocumentBuffer.h"

namespace {

// A buffer whose append or insertion ran out of memory still holds exactly
// the bytes it held before, and takes more afterwards.
TEST(XmlMemoryTest, DocumentBufferKeepsItsBytesWhenMemoryRunsOut) {
  std::optional<DocumentBuffer> buffer;
  std::string model;
  const std::string line(DocumentBuffer::kSegmentBytes / 2 + 1, 'x');
  SweepAllocationFailures({
      [&] {
        buffer.emplace();
        model.clear();
        model.reserve(8 * line.size());  // the model's own updates never allocate
      },
      [&] {
        try {
          for (int i = 0; i < 5; ++i) {
            buffer->Tail()->append(line);
            model += line;
            buffer->Insert(model.size() - 1, "<i>");
            model.insert(model.size() - 1, "<i>");
          }
        } catch (const std::bad_alloc&) {
        }
      },
      [&](const SweepRun&) {
        EXPECT_EQ(buffer->Size(), model.size());
        buffer->Insert(buffer->Size(), "end");
        model += "end";
        std::string bytes;
        buffer->AppendTo(&bytes);
        EXPECT_TRUE(bytes == model);
      },
  });
}

}  // namespace
