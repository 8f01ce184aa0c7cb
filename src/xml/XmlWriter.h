#ifndef CFG2XCF_XML_XMLWRITER_H_
#define CFG2XCF_XML_XMLWRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AtomicStore.h"
#include "util/String.h"
#include "xml/ByteSink.h"
#include "xml/DocumentBuffer.h"

// Four integers written as one attribute, in this order.
struct XmlRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Builds an XML document from top to bottom and stores it as one file.
//
// Every byte goes into the document as soon as it is known: a start tag
// as it is begun, each attribute after it, a child's bytes after those. Of
// an open element only its name is kept, for its end tag, and where its
// start tag ends. Its start tag stays unfinished until a child comes, so an
// element that ends without one gets an empty-element tag; an attribute
// added after its children is inserted at the end of its start tag.
//
// Misuse throws an integer: 1 when an attribute or an end tag comes with no
// element open (the document stays as it was), 2 when the document is
// written or finished with an element still open (nothing is written or
// stored). Memory exhaustion throws std::bad_alloc; the writer may then hold
// part of a node and is good only for destroying: WriteDocument and Finish
// throw std::bad_alloc again, writing and storing nothing. Texts are
// NUL-terminated bytes; null counts as empty.
//
//   XmlWriter writer("out.xcf");
//   writer.BeginElement("root"); writer.AddIntAttribute("n", 1); writer.EndElement();
//   if (!writer.Finish()) ... the file was not stored ...
//
// Only Finish stores anything: a writer destroyed unfinished (for example
// while an error unwinds) leaves the output file as it was.
class XmlWriter {
 public:
  explicit XmlWriter(const char* fileName);
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  // Add a node as the last child of the open element, or as the last
  // top-level node when none is open. BeginElement then opens its element.
  void AddComment(const char* text);
  void AddElement(const char* name, const char* text);
  void BeginElement(const char* name);
  // Closes the open element, which goes into the document with its
  // subtree; the one around it becomes the open element.
  void EndElement();

  // Append an attribute to the open element's start tag.
  void AddAttribute(const char* name, const char* value);
  void AddIntAttribute(const char* name, int32_t value);
  // "1" for any non-zero byte, "0" for zero.
  void AddBoolAttribute(const char* name, uint8_t value);
  // Red in bits 0-7, green 8-15, blue 16-23: "r,g,b".
  void AddColorAttribute(const char* name, uint32_t colour);
  void AddRectAttribute(const char* name, XmlRect rect);
  // "%f" text cut after 19 characters.
  void AddDoubleAttribute(const char* name, double value);
  // The one byte; a zero byte gives the empty value.
  void AddCharAttribute(const char* name, char value);

  // Appends the document's bytes to `out`: every top-level node in order,
  // each line feed stored as CR LF. Throws 2 when an element is open.
  void WriteDocument(std::string* out) const;

  // Stores the document atomically as the output file (see
  // StoreFileAtomically), its name taken relative to the current directory
  // of this moment. Throws 2 when an element is open, leaving the file
  // as it was; otherwise true exactly when the whole document is durable,
  // or with FolderSync::kByCaller stored and durable once the caller synced
  // its folder. `*result` (when given) tells how storing went.
  bool Finish(platform::FolderSync folderSync = platform::FolderSync::kAfterRename,
              platform::StoreResult* result = nullptr);

 private:
  // An element begun and not yet ended.
  struct OpenElement {
    std::string name;
    // Once its first child has finished its start tag: where the next
    // attribute goes in document_, before that tag's ">".
    size_t attributesEnd = 0;
  };

  // Runs `put`, which puts bytes into the document; when it throws, the
  // document may hold part of them, and the writer is marked broken.
  template <typename Put>
  void Putting(Put put);

  OpenElement& Innermost();
  // Before a child of the innermost open element: finishes that element's
  // start tag, if it is still open to attributes at the document's end.
  void FinishStartTag();
  // After a node: all bytes go to document_ once no element is open.
  void FlushAtTopLevel();

  String fileName_;
  // The bytes of every node placed so far, the start tags of the open
  // elements included: those in document_ followed by those sink_ still
  // holds, which it flushes whenever no element is open and before an
  // insertion.
  DocumentBuffer document_;
  ByteSink sink_{&document_};
  // The first openCount_ are the open elements, outermost first; their
  // number is the depth of the next node placed. Records past them are
  // kept for the next elements, so that their texts' room is reused.
  std::vector<OpenElement> openElements_;
  size_t openCount_ = 0;
  // Whether the innermost open element has no child yet, so that its start
  // tag is the last bytes of the document, still without its end.
  bool startTagOpen_ = false;
  // Whether a call ran out of memory part way: the document may then hold
  // part of a node, so it is never written or stored.
  bool broken_ = false;
};

#endif  // CFG2XCF_XML_XMLWRITER_H_
