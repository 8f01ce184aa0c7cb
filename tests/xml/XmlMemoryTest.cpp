// Memory running out at every allocation in turn of building a document
// and handing it over, once alone and once for good. The sanitizer build checks that
// nothing is corrupted or leaks.

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>

#include "support/AllocationSweep.h"
#include "support/CollectingSink.h"
#include "xml/DocumentBuffer.h"
#include "xml/XmlWriter.h"

namespace {

// Longer than the writer gathers before handing bytes on, and than one
// piece of its storage.
const std::string kLongText(DocumentBuffer::kSegmentBytes + 5000, 't');

// Every kind of call: top-level nodes before and after the root, leaves
// with and without text, late attributes at two depths, a text that
// crosses the writer's gathering and storage boundaries.
void BuildDocument(XmlWriter* w) {
  w->AddComment("first");
  w->BeginElement("root");
  w->AddAttribute("version", "1");
  w->BeginElement("group");
  w->AddIntAttribute("n", -3);
  w->AddElement("text", kLongText.c_str());
  w->AddComment("inner");
  w->AddAttribute("late", "a&b");
  w->BeginElement("empty");
  w->EndElement();
  w->EndElement();
  w->AddDoubleAttribute("late", 0.5);
  w->EndElement();
  w->AddElement("after", "");
}

const std::string& Expected() {
  static const std::string expected =
      "<!-- first -->\r\n"
      "<root version=\"1\" late=\"0.500000\">\r\n"
      " <group n=\"-3\" late=\"a&amp;b\">\r\n"
      "  <text>" +
      kLongText +
      "</text>\r\n"
      "  <!-- inner -->\r\n"
      "  <empty/>\r\n"
      " </group>\r\n"
      "</root>\r\n"
      "<after/>\r\n";
  return expected;
}

// A writer that ran out of memory while building holds part of a document:
// Finish must throw again, and the sink must have had only bytes of the
// document, in order, never the part of a node. A failure while the sink
// takes the bytes is the writer's failure too.
TEST(XmlMemoryTest, WriterThatRanOutOfMemoryNeverHandsOverPartOfANode) {
  std::optional<CollectingSink> sink;
  std::optional<XmlWriter> writer;
  bool failed = false;
  const SweptPoints swept = SweepAllocationFailures({
      [&] {
        sink.emplace();
        writer.emplace(&*sink);
        failed = false;
      },
      [&] {
        try {
          BuildDocument(&*writer);
          writer->Finish();
        } catch (const std::bad_alloc&) {
          failed = true;
        }
      },
      [&](const SweepRun& run) {
        const std::string& bytes = sink->bytes();
        if (failed) {
          EXPECT_TRUE(run.failed);
          EXPECT_TRUE(Expected().compare(0, bytes.size(), bytes) == 0);
          const size_t handedOver = bytes.size();
          EXPECT_THROW(writer->Finish(), std::bad_alloc);
          EXPECT_THROW(writer->AddComment("more"), std::bad_alloc);
          EXPECT_EQ(bytes.size(), handedOver);
        } else {
          EXPECT_TRUE(bytes == Expected());
        }
        writer.reset();
      },
  });
  EXPECT_GT(swept.onlyNth, 5);
  EXPECT_GT(swept.nthAndLater, 5);
}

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
        for (const std::string& segment : buffer->Segments()) bytes += segment;
        EXPECT_TRUE(bytes == model);
      },
  });
}

}  // namespace
