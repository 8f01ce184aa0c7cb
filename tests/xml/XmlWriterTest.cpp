#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "support/CollectingSink.h"
#include "support/XmlLint.h"
#include "xml/XmlWriter.h"

namespace {

// A writer `w` whose bytes go to `sink`.
class XmlWriterTest : public ::testing::Test {
 protected:
  // Finishes the document and returns what the sink got.
  std::string Document() {
    w.Finish();
    return sink.bytes();
  }

  CollectingSink sink;
  XmlWriter w{&sink};
};

// Expects `call` to throw the integer `code`.
template <typename Call>
void ExpectCode(int code, Call call) {
  try {
    call();
    ADD_FAILURE() << "no error " << code;
  } catch (int thrown) {
    EXPECT_EQ(thrown, code);
  }
}

TEST_F(XmlWriterTest, NestedDocumentIsIndentedEscapedAndEndedByCrLf) {
  w.AddComment("generated file");
  w.BeginElement("settings");
  w.AddAttribute("version", "1.00");
  w.BeginElement("window");
  w.AddIntAttribute("x", -5);
  w.AddAttribute("title", "a<b & 'c'");
  w.EndElement();
  w.AddElement("path", "C:\\data & more");
  w.AddElement("empty", "");
  w.BeginElement("group");
  w.AddComment("inner");
  w.BeginElement("item");
  w.AddBoolAttribute("on", true);
  w.EndElement();
  w.EndElement();
  w.EndElement();
  EXPECT_EQ(Document(),
            "<!-- generated file -->\r\n"
            "<settings version=\"1.00\">\r\n"
            " <window x=\"-5\" title=\"a&lt;b &amp; &apos;c&apos;\"/>\r\n"
            " <path>C:\\data &amp; more</path>\r\n"
            " <empty/>\r\n"
            " <group>\r\n"
            "  <!-- inner -->\r\n"
            "  <item on=\"1\"/>\r\n"
            " </group>\r\n"
            "</settings>\r\n");
}

TEST_F(XmlWriterTest, EscapedDocumentIsWellFormed) {
  if (!kXmlLintRuns) GTEST_SKIP() << "xmllint does not run from Windows programs";
  w.AddComment("header");
  w.BeginElement("root");
  w.AddAttribute("all", "&<>\"' \xc3\xa9\t\n");
  w.AddElement("text", "&<>\"'\r\nnext &amp;");
  w.AddComment("inner");
  w.EndElement();
  std::string complaints;
  EXPECT_TRUE(IsWellFormedXml(Document(), &complaints)) << complaints;
  EXPECT_FALSE(IsWellFormedXml("<a><b></a>", &complaints));  // the parser does reject
}

TEST_F(XmlWriterTest, AttributesAndTextsAreEscapedCommentsAreNotAndLineFeedsBecomeCrLf) {
  w.AddComment("a < b & \"c\"\nnext");  // comments are not escaped
  w.BeginElement("e");
  w.AddAttribute("all", "&<>\"'");
  w.AddAttribute("ref", "&lt;");
  w.AddAttribute("empty", "");
  w.AddAttribute("lines", "one\ntwo\r\n");
  w.AddElement("t", "x&<>\"'\ny");
  w.EndElement();
  EXPECT_EQ(Document(),
            "<!-- a < b & \"c\"\r\nnext -->\r\n"
            "<e all=\"&amp;&lt;&gt;&quot;&apos;\" ref=\"&amp;lt;\" empty=\"\" "
            "lines=\"one\r\ntwo\r\r\n\">\r\n"
            " <t>x&amp;&lt;&gt;&quot;&apos;\r\ny</t>\r\n"
            "</e>\r\n");
}

// Names are not escaped; only their line feeds become CR LF, in start,
// end and leaf tags and in attribute names alike.
TEST_F(XmlWriterTest, NamesKeepTheirBytesButLineFeeds) {
  w.BeginElement("a\n&");
  w.AddAttribute("b\n<", "v");
  w.AddElement("c\n\n", "");
  w.AddIntAttribute("\nd", 5);  // after a child: goes into the start tag
  w.EndElement();
  EXPECT_EQ(Document(),
            "<a\r\n& b\r\n<=\"v\" \r\nd=\"5\">\r\n"
            " <c\r\n\r\n/>\r\n"
            "</a\r\n&>\r\n");
}

TEST_F(XmlWriterTest, TopLevelNodesFollowInOrderAndALateAttributeJoinsTheStartTag) {
  w.AddComment("one");
  w.AddComment("two");
  w.BeginElement("root");
  w.BeginElement("leaf");
  w.EndElement();
  w.AddAttribute("late", "1");  // after a child: still the start tag's
  w.EndElement();
  w.AddElement("second", "");  // a further top-level node
  EXPECT_EQ(Document(),
            "<!-- one -->\r\n"
            "<!-- two -->\r\n"
            "<root late=\"1\">\r\n"
            " <leaf/>\r\n"
            "</root>\r\n"
            "<second/>\r\n");
}

TEST_F(XmlWriterTest, TypedAttributesAreWrittenAsTheirText) {
  w.BeginElement("e");
  w.AddIntAttribute("int", INT32_MIN);
  w.AddBoolAttribute("two", 2);
  w.AddBoolAttribute("zero", 0);
  w.AddColorAttribute("colour", 0xFF102030u);
  w.AddRectAttribute("rect", XmlRect{10, 20, 300, 400});
  w.AddRectAttribute("negative", XmlRect{-1, -1, -1, -1});
  w.AddDoubleAttribute("double", 1e15);
  w.AddCharAttribute("char", 'A');
  w.AddCharAttribute("nul", '\0');
  w.AddCharAttribute("quote", '"');
  w.EndElement();
  EXPECT_EQ(Document(),
            "<e int=\"-2147483648\" two=\"1\" zero=\"0\" colour=\"48,32,16\" "
            "rect=\"10,20,300,400\" negative=\"-1,-1,-1,-1\" double=\"1000000000000000.00\" "
            "char=\"A\" nul=\"\" quote=\"&quot;\"/>\r\n");
}

TEST_F(XmlWriterTest, AttributeOrEndWithoutAnOpenElementThrowsOneAndChangesNothing) {
  ExpectCode(1, [&] { w.AddAttribute("a", "b"); });
  ExpectCode(1, [&] { w.AddIntAttribute("a", 1); });
  ExpectCode(1, [&] { w.AddBoolAttribute("a", 1); });
  ExpectCode(1, [&] { w.AddColorAttribute("a", 1); });
  ExpectCode(1, [&] { w.AddRectAttribute("a", XmlRect{1, 2, 3, 4}); });
  ExpectCode(1, [&] { w.AddDoubleAttribute("a", 1); });
  ExpectCode(1, [&] { w.AddCharAttribute("a", 'c'); });
  ExpectCode(1, [&] { w.EndElement(); });
  w.BeginElement("root");
  w.EndElement();
  ExpectCode(1, [&] { w.EndElement(); });
  ExpectCode(1, [&] { w.AddAttribute("a", "b"); });
  EXPECT_EQ(Document(), "<root/>\r\n");  // the tree is unchanged and usable
}

TEST_F(XmlWriterTest, EmptyDocumentHasNoBytes) { EXPECT_EQ(Document(), ""); }

// A top-level node reaches the sink once it ends, whole, and nothing
// handed over changes afterwards: an element's bytes are held while a late
// attribute may still go into its start tag.
TEST_F(XmlWriterTest, TopLevelNodesReachTheSinkWhenTheyEnd) {
  w.AddComment("one");
  EXPECT_EQ(sink.bytes(), "<!-- one -->\r\n");
  w.BeginElement("root");
  w.AddElement("leaf", "");
  w.BeginElement("inner");
  w.EndElement();
  EXPECT_EQ(sink.bytes(), "<!-- one -->\r\n");
  w.AddAttribute("late", "1");
  w.EndElement();
  const std::string root = "<root late=\"1\">\r\n <leaf/>\r\n <inner/>\r\n</root>\r\n";
  EXPECT_EQ(sink.bytes(), "<!-- one -->\r\n" + root);
  w.AddElement("after", "");
  EXPECT_EQ(Document(), "<!-- one -->\r\n" + root + "<after/>\r\n");
}

TEST_F(XmlWriterTest, EscapingNeverEscapesItsOwnReferencesAgain) {
  w.BeginElement("e");
  w.AddAttribute("ref", "&amp;");
  w.AddAttribute("order", "<&>");
  w.AddAttribute("null", nullptr);
  w.EndElement();
  EXPECT_EQ(Document(), "<e ref=\"&amp;amp;\" order=\"&lt;&amp;&gt;\" null=\"\"/>\r\n");
}

TEST_F(XmlWriterTest, StartTagAndItsFormAreDecidedWhenTheElementEnds) {
  w.BeginElement("root");
  w.BeginElement("outer");
  w.BeginElement("inner");
  w.AddElement("leaf", "");
  w.EndElement();
  w.AddAttribute("late", "after inner");  // outer's, though inner has ended
  w.BeginElement("commented");
  w.AddComment("only child");  // a comment makes it an element with children
  w.EndElement();
  w.AddElement("text", "t");
  w.BeginElement("bare");
  w.AddAttribute("a", "1");  // attributes alone: still an empty-element tag
  w.EndElement();
  w.EndElement();
  w.AddAttribute("last", "2");
  w.EndElement();
  EXPECT_EQ(Document(),
            "<root last=\"2\">\r\n"
            " <outer late=\"after inner\">\r\n"
            "  <inner>\r\n"
            "   <leaf/>\r\n"
            "  </inner>\r\n"
            "  <commented>\r\n"
            "   <!-- only child -->\r\n"
            "  </commented>\r\n"
            "  <text>t</text>\r\n"
            "  <bare a=\"1\"/>\r\n"
            " </outer>\r\n"
            "</root>\r\n");
}

// A sibling begun after an element has ended starts with no attribute, no
// name and no child of the one before it at its depth, also when its name
// has the same length.
TEST_F(XmlWriterTest, SiblingsShareNothing) {
  w.BeginElement("root");
  w.BeginElement("first-with-a-long-name");
  w.AddAttribute("a", "1");
  w.AddElement("child", "");
  w.EndElement();
  w.BeginElement("s");
  w.EndElement();
  w.BeginElement("t");
  w.AddElement("c", "");
  w.EndElement();
  w.EndElement();
  EXPECT_EQ(Document(),
            "<root>\r\n"
            " <first-with-a-long-name a=\"1\">\r\n"
            "  <child/>\r\n"
            " </first-with-a-long-name>\r\n"
            " <s/>\r\n"
            " <t>\r\n"
            "  <c/>\r\n"
            " </t>\r\n"
            "</root>\r\n");
}

// Finishing with an element open throws 2 and hands over nothing of it;
// the document can still be completed.
TEST_F(XmlWriterTest, ErrorTwoWhileNestedElementsAreOpenAndAfterOnlyTheInnerEnded) {
  w.AddComment("top");
  w.BeginElement("root");
  w.BeginElement("inner");
  ExpectCode(2, [&] { w.Finish(); });
  w.EndElement();
  ExpectCode(2, [&] { w.Finish(); });
  EXPECT_EQ(sink.bytes(), "<!-- top -->\r\n");
  w.EndElement();
  EXPECT_EQ(Document(), "<!-- top -->\r\n<root>\r\n <inner/>\r\n</root>\r\n");
}

// What the sink throws passes through the writer, which then hands it
// nothing more: every later call that puts bytes, and Finish, throws
// std::bad_alloc.
TEST_F(XmlWriterTest, ASinkThatThrowsLeavesTheWriterBroken) {
  struct SinkFailure {};
  struct FailingSink : DocumentSink {
    void Write(const char*, size_t) override {
      ++writes;
      throw SinkFailure();
    }
    int writes = 0;
  } failing;
  XmlWriter writer(&failing);
  writer.BeginElement("root");
  EXPECT_THROW(writer.EndElement(), SinkFailure);
  EXPECT_THROW(writer.AddComment("more"), std::bad_alloc);
  EXPECT_THROW(writer.AddElement("more", ""), std::bad_alloc);
  EXPECT_THROW(writer.BeginElement("more"), std::bad_alloc);
  EXPECT_THROW(writer.Finish(), std::bad_alloc);
  EXPECT_EQ(failing.writes, 1);
}

// Null texts count as empty wherever a text or name is taken.
TEST_F(XmlWriterTest, NullTextsAreEmpty) {
  w.AddComment(nullptr);
  w.BeginElement(nullptr);
  w.AddAttribute(nullptr, nullptr);
  w.AddElement("leaf", nullptr);
  w.AddElement(nullptr, "t");
  w.AddCharAttribute(nullptr, 'c');  // late, into the nameless start tag
  w.EndElement();
  EXPECT_EQ(Document(),
            "<!--  -->\r\n"
            "< =\"\" =\"c\">\r\n"
            " <leaf/>\r\n"
            " <>t</>\r\n"
            "</>\r\n");
}

// One space per level, also far deeper than the documents of the system
// nest, with an attribute added late at every level on the way out.
TEST_F(XmlWriterTest, DeepNestingIndentsOneSpacePerLevel) {
  constexpr int kDepth = 70;
  std::string opening;
  std::string closing;
  for (int depth = 0; depth < kDepth; ++depth) {
    w.BeginElement("e");
    opening += std::string(depth, ' ') + "<e d=\"" + std::to_string(depth) + "\">\r\n";
  }
  w.AddElement("leaf", "x");
  for (int depth = kDepth - 1; depth >= 0; --depth) {
    w.AddIntAttribute("d", depth);
    w.EndElement();
    closing += std::string(depth, ' ') + "</e>\r\n";
  }
  EXPECT_TRUE(Document() == opening + std::string(kDepth, ' ') + "<leaf>x</leaf>\r\n" + closing);
}

// Names longer than the writer gathers before handing bytes on, with line
// feeds in them, in start, end, empty-element and leaf tags and as
// attribute names put early and late.
TEST_F(XmlWriterTest, LongNamesKeepTheirPlace) {
  const std::string name = std::string(5000, 'n') + "\n" + std::string(5000, 'm');
  const std::string written = std::string(5000, 'n') + "\r\n" + std::string(5000, 'm');
  w.BeginElement(name.c_str());
  w.AddAttribute(name.c_str(), "early");
  w.BeginElement(name.c_str());
  w.EndElement();
  w.AddElement(name.c_str(), "t");
  w.AddAttribute(name.c_str(), "late");
  w.EndElement();
  EXPECT_TRUE(Document() == "<" + written + " " + written + "=\"early\" " + written +
                                "=\"late\">\r\n <" + written + "/>\r\n <" + written + ">t</" +
                                written + ">\r\n</" + written + ">\r\n");
}

// Texts far longer than the few kilobytes the writer gathers before
// handing them on, put early and late in a start tag and as a leaf's text,
// keep every byte in its place and order.
TEST_F(XmlWriterTest, LongTextsKeepTheirPlace) {
  const std::string plain(10000, 'p');
  std::string mixed;
  std::string mixedEscaped;
  for (int i = 0; i < 3000; ++i) {
    mixed += "a&\n";
    mixedEscaped += "a&amp;\r\n";
  }
  for (const size_t lateSize : {size_t{3}, size_t{5000}, size_t{3} << 20}) {
    SCOPED_TRACE(lateSize);
    const std::string late(lateSize, 'l');
    CollectingSink collected;
    XmlWriter writer(&collected);
    writer.BeginElement("root");
    writer.AddAttribute("early", plain.c_str());
    writer.AddElement("leaf", mixed.c_str());
    writer.AddComment(plain.c_str());
    writer.AddAttribute("late", late.c_str());
    writer.AddIntAttribute("n", -7);
    writer.EndElement();
    writer.Finish();
    EXPECT_TRUE(collected.bytes() == "<root early=\"" + plain + "\" late=\"" + late +
                                         "\" n=\"-7\">\r\n <leaf>" + mixedEscaped +
                                         "</leaf>\r\n <!-- " + plain + " -->\r\n</root>\r\n");
  }
}

// A document of several megabytes, whose elements' children begin in one
// piece of the writer's storage and end in a later one: every start tag,
// late attributes included, lands before its children.
TEST_F(XmlWriterTest, LargeDocumentKeepsEveryStartTagInItsPlace) {
  std::string expected = "<root version=\"1\">\r\n";
  w.BeginElement("root");
  w.AddAttribute("version", "1");
  for (int group = 0; group < 3; ++group) {
    w.BeginElement("group");
    std::string children;
    for (int i = 0; i < 40000; ++i) {
      w.BeginElement("item");
      w.AddIntAttribute("index", i);
      w.EndElement();
      children += "  <item index=\"" + std::to_string(i) + "\"/>\r\n";
    }
    w.AddIntAttribute("count", group);
    w.EndElement();
    expected += " <group count=\"" + std::to_string(group) + "\">\r\n" + children + " </group>\r\n";
  }
  w.AddAttribute("late", "&");
  w.EndElement();
  expected.replace(0, std::string("<root version=\"1\"").size(),
                   "<root version=\"1\" late=\"&amp;\"");
  expected += "</root>\r\n";
  ASSERT_GT(expected.size(), size_t{2} << 20);  // larger than two pieces of storage
  EXPECT_TRUE(Document() == expected);
}

// Keeps each Write of a streaming writer apart, and how many of them came
// before Finish.
struct RecordingSink : DocumentSink {
  void Write(const char* bytes, size_t size) override { writes.emplace_back(bytes, size); }
  std::string Joined() const {
    std::string joined;
    for (const std::string& write : writes) joined += write;
    return joined;
  }
  std::vector<std::string> writes;
};

// The calls of a document of `items` items, with a late attribute on the
// root when `lateAttribute` is set; the comment comes first, so that
// holding top-level nodes hands it over on its own.
void AddItems(XmlWriter* writer, int items, bool lateAttribute) {
  writer->AddComment("head");
  writer->BeginElement("root");
  writer->AddAttribute("early", "&");
  for (int i = 0; i < items; ++i) {
    writer->BeginElement("item");
    writer->AddIntAttribute("index", i);
    writer->AddElement("text", "t<");
    writer->EndElement();
  }
  if (lateAttribute) writer->AddAttribute("late", "1");
  writer->EndElement();
}

// Streaming, a document reaches the sink as the same bytes as when
// holding top-level nodes: a small one in one Write at Finish, a large one
// in pieces of about kStreamPieceBytes as they fill, each a further part of
// the document, and the rest at Finish.
TEST(XmlWriterStreamingTest, HandsTheSameBytesOverInPiecesAsTheyFill) {
  for (const int items : {0, 3, 40000}) {
    SCOPED_TRACE(items);
    CollectingSink held;
    XmlWriter holding(&held);
    AddItems(&holding, items, false);
    holding.Finish();

    RecordingSink streamed;
    XmlWriter streaming(&streamed, XmlWriter::kStreaming);
    AddItems(&streaming, items, false);
    const size_t writesBeforeFinish = streamed.writes.size();
    EXPECT_TRUE(held.bytes().compare(0, streamed.Joined().size(), streamed.Joined()) == 0);
    streaming.Finish();
    EXPECT_TRUE(streamed.Joined() == held.bytes());
    if (held.bytes().size() < XmlWriter::kStreamPieceBytes) {
      EXPECT_EQ(writesBeforeFinish, 0u);
      EXPECT_EQ(streamed.writes.size(), 1u);
      continue;
    }
    ASSERT_GT(held.bytes().size(), 10 * XmlWriter::kStreamPieceBytes);
    EXPECT_EQ(streamed.writes.size(), writesBeforeFinish + 1);
    for (size_t i = 0; i < writesBeforeFinish; ++i) {
      EXPECT_GE(streamed.writes[i].size(), XmlWriter::kStreamPieceBytes);
      EXPECT_LE(streamed.writes[i].size(), XmlWriter::kStreamPieceBytes + 8192);
    }
  }
}

// Streaming, an attribute after its element's first child throws 1 and
// leaves the document as it was, as does one without an open element;
// finishing with an element open throws 2 with every byte made so far at
// the sink. Holding top-level nodes, the late attribute joins its start
// tag (see TopLevelNodesFollowInOrderAndALateAttributeJoinsTheStartTag).
TEST(XmlWriterStreamingTest, LateAttributeThrowsOneAndChangesNothing) {
  RecordingSink sink;
  XmlWriter w(&sink, XmlWriter::kStreaming);
  ExpectCode(1, [&] { w.AddAttribute("a", "b"); });
  w.BeginElement("root");
  w.AddAttribute("early", "1");
  w.AddElement("leaf", "");
  ExpectCode(1, [&] { w.AddAttribute("late", "1"); });
  ExpectCode(1, [&] { w.AddIntAttribute("late", 1); });
  ExpectCode(1, [&] { w.AddColorAttribute("late", 1); });
  w.BeginElement("inner");
  w.AddAttribute("own", "2");  // its own start tag is still open
  ExpectCode(2, [&] { w.Finish(); });
  EXPECT_EQ(sink.Joined(), "<root early=\"1\">\r\n <leaf/>\r\n <inner own=\"2\"");
  w.EndElement();
  w.EndElement();
  w.Finish();
  EXPECT_EQ(sink.Joined(), "<root early=\"1\">\r\n <leaf/>\r\n <inner own=\"2\"/>\r\n</root>\r\n");
}

// Streaming, Finish hands over what is staged, and nothing when nothing
// is: an empty document reaches the sink in no Write, and one whose only
// node filled a piece, handed over at once, in that piece alone.
TEST(XmlWriterStreamingTest, FinishWithNothingStagedHandsNothingOver) {
  RecordingSink empty;
  XmlWriter nothing(&empty, XmlWriter::kStreaming);
  nothing.Finish();
  EXPECT_TRUE(empty.writes.empty());

  const std::string text(XmlWriter::kStreamPieceBytes, 't');
  RecordingSink sink;
  XmlWriter w(&sink, XmlWriter::kStreaming);
  w.AddElement("leaf", text.c_str());
  ASSERT_EQ(sink.writes.size(), 1u);
  w.Finish();
  EXPECT_TRUE(sink.writes == std::vector<std::string>{"<leaf>" + text + "</leaf>\r\n"});
}

}  // namespace
