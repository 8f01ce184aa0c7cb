#ifndef CFG2XCF_XML_XMLWRITER_H_
#define CFG2XCF_XML_XMLWRITER_H_

#include <cstdint>
#include <string>

#include "platform/AtomicStore.h"
#include "util/LockedList.h"
#include "util/String.h"
#include "xml/XmlNode.h"

// Four integers written as one attribute, in this order.
struct XmlRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Builds an XML document as a tree and stores it as one file.
//
// Misuse throws an integer: 1 when an attribute or an end tag comes with no
// element open (the tree stays as it was), 2 when the document is finished
// with an element still open (nothing is stored). Memory exhaustion throws
// std::bad_alloc. Texts are NUL-terminated bytes; null counts as empty.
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
  // Closes the open element; the one around it becomes the open element.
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
  XmlNode* Place(XmlNode* node);
  XmlNode& OpenElement() const;

  String fileName_;
  LockedList<XmlNode> topNodes_;
  XmlNode* openElement_ = nullptr;  // innermost element not yet ended
};

#endif  // CFG2XCF_XML_XMLWRITER_H_
