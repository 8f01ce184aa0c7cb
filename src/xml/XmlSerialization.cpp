#include "xml/XmlSerialization.h"

namespace {

// The entity reference standing for `c`, or null when `c` stands for itself.
const char* EntityFor(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    default:
      return nullptr;
  }
}

// Appends to a document, storing every line feed as CR LF. Runs of plain
// bytes are appended in one piece.
class DocumentSink {
 public:
  explicit DocumentSink(std::string* out) : out_(out) {}

  void Put(const char* text) { Put(text, false); }
  void Put(const String& text) { Put(text.GetText(), false); }
  void Put(const std::string& text) { Put(text.c_str(), false); }
  void PutEscaped(const String& text) { Put(text.GetText(), true); }

 private:
  void Put(const char* text, bool escaped) {
    if (text == nullptr) return;
    const char* run = text;
    const char* p = text;
    for (; *p != '\0'; ++p) {
      const char* replacement = escaped ? EntityFor(*p) : nullptr;
      if (replacement == nullptr && *p == '\n') replacement = "\r\n";
      if (replacement == nullptr) continue;
      out_->append(run, static_cast<size_t>(p - run));
      out_->append(replacement);
      run = p + 1;
    }
    out_->append(run, static_cast<size_t>(p - run));
  }

  std::string* out_;
};

void WriteStartTag(DocumentSink* sink, const XmlNode& node, const std::string& indent) {
  sink->Put(indent);
  sink->Put("<");
  sink->Put(node.name);
  for (const ListItem* item = node.attributes.head; item != nullptr; item = item->next) {
    const XmlAttribute& attribute = *static_cast<const XmlAttribute*>(item);
    sink->Put(" ");
    sink->Put(attribute.name);
    sink->Put("=\"");
    sink->PutEscaped(attribute.value);
    sink->Put("\"");
  }
}

}  // namespace

void WriteNode(std::string* out, const XmlNode& node, const std::string& indent) {
  DocumentSink sink(out);
  if (node.isComment) {
    sink.Put(indent);
    sink.Put("<!-- ");
    sink.Put(node.text);
    sink.Put(" -->\n");
    return;
  }
  WriteStartTag(&sink, node, indent);
  if (node.children.head != nullptr) {
    sink.Put(">\n");
    const std::string childIndent = indent + ' ';
    for (const ListItem* child = node.children.head; child != nullptr; child = child->next) {
      WriteNode(out, *static_cast<const XmlNode*>(child), childIndent);
    }
    sink.Put(indent);
    sink.Put("</");
    sink.Put(node.name);
    sink.Put(">\n");
  } else if (node.text.IsEmpty()) {
    sink.Put("/>\n");
  } else {
    sink.Put(">");
    sink.PutEscaped(node.text);
    sink.Put("</");
    sink.Put(node.name);
    sink.Put(">\n");
  }
}
