#ifndef CFG2XCF_XML_XMLSERIALIZATION_H_
#define CFG2XCF_XML_XMLSERIALIZATION_H_

#include <cstddef>
#include <cstdint>

#include "xml/StagingBuffer.h"

// The byte forms of a document's pieces, put into `out`. Every line feed
// put, in texts too, becomes CR LF; nothing else changes a byte. Names and
// comments are put as they are; attribute values and element texts are
// escaped: "&", "<", ">", "\"" and "'" become "&amp;", "&lt;", "&gt;",
// "&quot;" and "&apos;", and an entity reference already in a text is
// escaped like any other text. Texts are NUL-terminated; null counts as
// empty. A line is led by `depth` spaces, one per enclosing element. Each
// function throws std::bad_alloc when memory runs out.

// An element's name measured once for the lines that put it: its bytes up
// to its NUL, and whether a line feed is among them. `text` must outlive
// the name and stay NUL-terminated.
struct XmlName {
  explicit XmlName(const char* name);  // null: empty
  XmlName(const char* name, size_t nameSize, bool nameHasLineFeed)
      : text(name), size(nameSize), hasLineFeed(nameHasLineFeed) {}

  const char* text;
  size_t size;
  bool hasLineFeed;
};

// One attribute as it stands in a start tag: " name=\"value\"".
void PutAttribute(StagingBuffer* out, const char* name, const char* value);
// The same with a value of `size` bytes that needs no escaping and holds no
// line feed, put as it is.
void PutPlainAttribute(StagingBuffer* out, const char* name, const char* value, size_t size);

// One line "<!-- text -->".
void PutCommentLine(StagingBuffer* out, size_t depth, const char* text);

// A start or empty-element tag's line is put in three steps: its start,
// "<name", then its attributes, then what ends it: ">" for a start tag,
// "/>" for an empty-element tag, each followed by the line end.
void PutTagStart(StagingBuffer* out, size_t depth, const XmlName& name);
void PutStartTagEnd(StagingBuffer* out);
void PutEmptyTagEnd(StagingBuffer* out);

// The line of a leaf element: "<name/>" when `text` is empty, otherwise
// "<name>text</name>".
void PutLeafLine(StagingBuffer* out, size_t depth, const XmlName& name, const char* text);

// The line of an end tag, "</name>".
void PutEndTagLine(StagingBuffer* out, size_t depth, const XmlName& name);

#endif  // CFG2XCF_XML_XMLSERIALIZATION_H_
