#ifndef CFG2XCF_XML_XMLWRITER_H_
#define CFG2XCF_XML_XMLWRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xml/DocumentBuffer.h"
#include "xml/DocumentSink.h"
#include "xml/StagingBuffer.h"

// Four integers written as one attribute, in this order.
struct XmlRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Builds an XML document from top to bottom and hands its bytes to a
// DocumentSink, which the caller implements to keep or store them. Bytes
// handed over never change, and none is handed twice; they come in document
// order. The writer hands them over in one of two ways, chosen when it is
// made:
//
// kHoldingTopLevelNodes: an attribute may come after its element's
// children, and is inserted at the end of the element's start tag. So the
// bytes of an open element may still change: the writer holds every byte of
// a top-level node until the node ends, and then hands them to the sink (a
// comment or a leaf at once, an element at the EndElement that closes it).
//
// kStreaming: an attribute after its element's first child is misuse, so
// every byte made is final. The writer hands them over in pieces of about
// kStreamPieceBytes as they fill, and the rest at Finish: a document smaller
// than a piece reaches the sink in one Write. It holds no more than a piece,
// however large the document.
//
// In both, an element that ends without a child gets an empty-element tag.
//
// Misuse throws an integer: 1 when an attribute or an end tag comes with no
// element open, or, streaming, an attribute after the open element's first
// child (the document stays as it was); 2 when the document is finished with
// an element still open. After error 2 the sink holds bytes that are no
// document: holding top-level nodes, the top-level nodes before that
// element; streaming, every byte made so far. Memory exhaustion throws
// std::bad_alloc, and what the sink throws passes through; the writer may
// then hold part of a node and is good only for destroying: each later call
// that puts bytes, and Finish, throws std::bad_alloc again and hands the
// sink nothing more. Texts are NUL-terminated bytes; null counts as empty.
//
//   XmlWriter writer(&sink, XmlWriter::kStreaming);
//   writer.BeginElement("root"); writer.AddIntAttribute("n", 1); writer.EndElement();
//   writer.Finish();  // returns only when the sink holds the whole document
class XmlWriter {
 public:
  // How the writer hands bytes over, and when attributes may come (see
  // above).
  enum Handing { kHoldingTopLevelNodes, kStreaming };

  // `sink` must outlive the writer.
  explicit XmlWriter(DocumentSink* sink, Handing handing = kHoldingTopLevelNodes)
      : sink_(sink), streaming_(handing == kStreaming) {}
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

  // Append an attribute to the open element's start tag (streaming: only
  // before its first child).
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

  // Ends the document, whose every byte the sink then has: every top-level
  // node in order, each line feed stored as CR LF. Throws 2 when an element
  // is open, std::bad_alloc when the writer is good only for destroying.
  void Finish();

  // The size of the pieces a streaming writer hands over: small enough to
  // cost little memory, large enough that a large document is stored in few
  // writes.
  static constexpr size_t kStreamPieceBytes = size_t{64} << 10;

 private:
  // An element begun and not yet ended.
  struct OpenElement {
    std::string name;
    bool nameHasLineFeed = false;
    // Once its first child has finished its start tag: where the next
    // attribute goes in held_, before that tag's ">".
    size_t attributesEnd = 0;
  };

  // Runs `put`, which puts bytes into the document, unless the writer is
  // broken (then throws std::bad_alloc); when `put` throws, the document
  // may hold part of its bytes, and the writer is marked broken.
  template <typename Put>
  void PutOrMarkBroken(Put put);

  OpenElement& Innermost();
  // AddAttribute for a value of `size` bytes, NUL-terminated, that needs no
  // escaping and holds no line feed, as the typed values' texts.
  void AddPlainAttribute(const char* name, const char* text, size_t size);
  // Before a child of the innermost open element: finishes that element's
  // start tag, if it is still open to attributes at the document's end.
  void FinishStartTag();
  // After bytes were put: the held bytes go to the sink once they are
  // final, holding top-level nodes once no element is open; streaming, once
  // they fill a piece.
  void HandOverWhatIsDone();
  // Hands every held byte to the sink.
  void HandOverAll();

  DocumentSink* sink_;
  bool streaming_;
  // The bytes not yet handed to sink_: holding top-level nodes, those of the
  // top-level node being placed, the start tags of the open elements
  // included; streaming, those made since the last piece. They are those
  // in held_ followed by those staged_ still holds, which it flushes before
  // an insertion and before handing them over.
  DocumentBuffer held_;
  StagingBuffer staged_{&held_};
  // The first openCount_ are the open elements, outermost first; their
  // number is the depth of the next node placed. Records past them are
  // kept for the next elements, so that their texts' room is reused.
  std::vector<OpenElement> openElements_;
  size_t openCount_ = 0;
  // Whether the innermost open element has no child yet, so that its start
  // tag is the last bytes of the document, still without its end.
  bool startTagOpen_ = false;
  // Whether a call threw part way: held_ may then hold part of a node, so
  // nothing more goes to the sink.
  bool broken_ = false;
};

#endif  // CFG2XCF_XML_XMLWRITER_H_
