#include "xml/XmlSerialization.h"

#include <cstring>
#include <new>

namespace {

// Appends `piece` to `line`; a line left short means memory ran out.
void Extend(String* line, const char* piece) {
  const int64_t expected = static_cast<int64_t>(line->GetLength()) + std::strlen(piece);
  line->Append(piece);
  if (line->GetLength() != expected) throw std::bad_alloc();
}

// A piece without its buffer is a copy that memory did not suffice for.
void Extend(String* line, const String& piece) {
  if (piece.GetText() == nullptr) throw std::bad_alloc();
  Extend(line, piece.GetText());
}

// Hands one complete line to the output, storing each line feed as CR LF.
void Emit(std::string* out, const String& line) {
  const char* text = line.GetText();
  const char* end = text + line.GetLength();
  while (text < end) {
    const char* feed = static_cast<const char*>(std::memchr(text, '\n', end - text));
    if (feed == nullptr) {
      out->append(text, end);
      break;
    }
    out->append(text, feed);
    out->append("\r\n");
    text = feed + 1;
  }
}

// indent + "<" + name + attrs, the part every element line begins with.
void OpenTag(String* line, const XmlNode& node, const String& indent) {
  Extend(line, indent);
  Extend(line, "<");
  Extend(line, node.name);
  for (const ListItem* item = node.attributes.head; item != nullptr; item = item->next) {
    const XmlAttribute& attribute = *static_cast<const XmlAttribute*>(item);
    Extend(line, " ");
    Extend(line, attribute.name);
    Extend(line, "=\"");
    Extend(line, EscapeText(attribute.value.GetText()));
    Extend(line, "\"");
  }
}

}  // namespace

String EscapeText(const char* text) {
  String escaped(text);
  if (escaped.GetText() == nullptr) throw std::bad_alloc();
  escaped.Replace("&", "&amp;");
  escaped.Replace("<", "&lt;");
  escaped.Replace(">", "&gt;");
  escaped.Replace("\"", "&quot;");
  escaped.Replace("'", "&apos;");
  return escaped;
}

void WriteNode(std::string* out, const XmlNode& node, const String& indent) {
  if (node.isComment) {
    String line;
    Extend(&line, indent);
    Extend(&line, "<!-- ");
    Extend(&line, node.text);
    Extend(&line, " -->\n");
    Emit(out, line);
    return;
  }
  String line;
  OpenTag(&line, node, indent);
  if (node.children.head != nullptr) {
    Extend(&line, ">\n");
    Emit(out, line);
    String childIndent;
    Extend(&childIndent, indent);
    Extend(&childIndent, " ");
    for (const ListItem* child = node.children.head; child != nullptr; child = child->next) {
      WriteNode(out, *static_cast<const XmlNode*>(child), childIndent);
    }
    String endLine;
    Extend(&endLine, indent);
    Extend(&endLine, "</");
    Extend(&endLine, node.name);
    Extend(&endLine, ">\n");
    Emit(out, endLine);
  } else if (node.text.IsEmpty()) {
    Extend(&line, "/>\n");
    Emit(out, line);
  } else {
    Extend(&line, ">");
    Extend(&line, EscapeText(node.text.GetText()));
    Extend(&line, "</");
    Extend(&line, node.name);
    Extend(&line, ">\n");
    Emit(out, line);
  }
}
