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

// Appends `text` (null: nothing), storing every line feed as CR LF and,
// when `escaped`, every special character as its entity reference. Runs of
// plain bytes are appended in one piece.
void Put(std::string* out, const char* text, bool escaped) {
  if (text == nullptr) return;
  const char* run = text;
  const char* p = text;
  for (; *p != '\0'; ++p) {
    const char* replacement = escaped ? EntityFor(*p) : nullptr;
    if (replacement == nullptr && *p == '\n') replacement = "\r\n";
    if (replacement == nullptr) continue;
    out->append(run, static_cast<size_t>(p - run));
    out->append(replacement);
    run = p + 1;
  }
  out->append(run, static_cast<size_t>(p - run));
}

void PutPlain(std::string* out, const char* text) { Put(out, text, false); }

void PutEscaped(std::string* out, const char* text) { Put(out, text, true); }

void PutIndent(std::string* out, size_t depth) { out->append(depth, ' '); }

constexpr char kLineEnd[] = "\r\n";

}  // namespace

void AppendAttribute(std::string* out, const char* name, const char* value) {
  out->push_back(' ');
  PutPlain(out, name);
  out->append("=\"");
  PutEscaped(out, value);
  out->push_back('"');
}

void AppendCommentLine(std::string* out, size_t depth, const char* text) {
  PutIndent(out, depth);
  out->append("<!-- ");
  PutPlain(out, text);
  out->append(" -->");
  out->append(kLineEnd);
}

void AppendTagStart(std::string* out, size_t depth, const char* name,
                    const std::string& attributes) {
  PutIndent(out, depth);
  out->push_back('<');
  PutPlain(out, name);
  out->append(attributes);
}

void AppendEmptyTagEnd(std::string* out) {
  out->append("/>");
  out->append(kLineEnd);
}

void AppendStartTagEnd(std::string* out) {
  out->push_back('>');
  out->append(kLineEnd);
}

void AppendLeafLine(std::string* out, size_t depth, const char* name, const char* text) {
  AppendTagStart(out, depth, name, std::string());
  if (text == nullptr || text[0] == '\0') {
    AppendEmptyTagEnd(out);
    return;
  }
  out->push_back('>');
  PutEscaped(out, text);
  out->append("</");
  PutPlain(out, name);
  out->push_back('>');
  out->append(kLineEnd);
}

void AppendEndTagLine(std::string* out, size_t depth, const char* name) {
  PutIndent(out, depth);
  out->append("</");
  PutPlain(out, name);
  out->push_back('>');
  out->append(kLineEnd);
}
