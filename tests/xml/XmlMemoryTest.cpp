// Memory running out at every allocation in turn of building and storing a
// document, once alone and once for good. The sanitizer build checks that
// nothing is corrupted or leaks.

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "support/AllocationSweep.h"
#include "support/TempFolder.h"
#include "xml/DocumentBuffer.h"
#include "xml/XmlWriter.h"

namespace {

using Names = std::vector<std::string>;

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
// its caller may still try to store it, which must leave the older file and
// no temporary, and WriteDocument must give no bytes. A failure while
// storing leaves the older file or the whole document.
TEST(XmlMemoryTest, WriterThatRanOutOfMemoryNeverStoresPartOfADocument) {
  const TempFolder folder;
  std::optional<XmlWriter> writer;
  bool buildFailed = false;
  bool stored = false;
  const SweptPoints swept = SweepAllocationFailures({
      [&] {
        WriteFile("out.xcf", "old");
        writer.emplace("out.xcf");
        buildFailed = false;
        stored = false;
      },
      [&] {
        try {
          BuildDocument(&*writer);
        } catch (const std::bad_alloc&) {
          buildFailed = true;
        }
        try {
          stored = writer->Finish();
        } catch (const std::bad_alloc&) {
        } catch (int) {  // an element left open by the failed call
        }
      },
      [&](const SweepRun& run) {
        EXPECT_EQ(ListFolder("."), Names{"out.xcf"});
        const std::optional<std::string> file = ReadFile("out.xcf");
        if (buildFailed) {
          EXPECT_EQ(file, "old");
          EXPECT_FALSE(stored);
          std::string bytes;
          EXPECT_ANY_THROW(writer->WriteDocument(&bytes));
          EXPECT_TRUE(bytes.empty());
        } else {
          EXPECT_TRUE(file == "old" || file == Expected());
          EXPECT_EQ(stored, file == Expected());
          EXPECT_TRUE(stored || run.failed);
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
        buffer->AppendTo(&bytes);
        EXPECT_TRUE(bytes == model);
      },
  });
}

}  // namespace
