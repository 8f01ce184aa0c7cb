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

// Whether `c` is written other than as itself: a line feed always, the
// characters with an entity reference when escaping.
bool IsSpecial(char c, bool escaped) { return c == '\n' || (escaped && EntityFor(c) != nullptr); }

// Appends `text` (null: nothing), storing every line feed as CR LF and,
// when `escaped`, every special character as its entity reference. Runs of
// plain bytes are appended in one piece.
void Put(std::string* out, const char* text, bool escaped) {
  if (text == nullptr) return;
  const char* run = text;
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c != '\0' && !IsSpecial(c, escaped)) continue;
    out->append(run, static_cast<size_t>(p - run));
    if (c == '\0') return;
    const char* entity = escaped ? EntityFor(c) : nullptr;  // else a line feed
    out->append(entity != nullptr ? entity : "\r\n");
    run = p + 1;
  }
}

void PutPlain(std::string* out, const char* text) { Put(out, text, false); }

void PutEscaped(std::string* out, const char* text) { Put(out, text, true); }

void PutIndent(std::string* out, size_t depth) { out->append(depth, ' '); }

// Appends a string literal without measuring it.
template <size_t N>
void PutLiteral(std::string* out, const char (&literal)[N]) {
  out->append(literal, N - 1);
}

void PutLineEnd(std::string* out) { PutLiteral(out, "\r\n"); }

}  // namespace

void AppendAttribute(std::string* out, const char* name, const char* value) {
  out->push_back(' ');
  PutPlain(out, name);
  PutLiteral(out, "=\"");
  PutEscaped(out, value);
  out->push_back('"');
}

void AppendCommentLine(std::string* out, size_t depth, const char* text) {
  PutIndent(out, depth);
  PutLiteral(out, "<!-- ");
  PutPlain(out, text);
  PutLiteral(out, " -->");
  PutLineEnd(out);
}

void AppendTagStart(std::string* out, size_t depth, const char* name,
                    const std::string& attributes) {
  PutIndent(out, depth);
  out->push_back('<');
  PutPlain(out, name);
  if (!attributes.empty()) out->append(attributes);
}

void AppendEmptyTagEnd(std::string* out) {
  PutLiteral(out, "/>");
  PutLineEnd(out);
}

void AppendStartTagEnd(std::string* out) {
  out->push_back('>');
  PutLineEnd(out);
}

void AppendLeafLine(std::string* out, size_t depth, const char* name, const char* text) {
  AppendTagStart(out, depth, name, std::string());
  if (text == nullptr || text[0] == '\0') {
    AppendEmptyTagEnd(out);
    return;
  }
  out->push_back('>');
  PutEscaped(out, text);
  PutLiteral(out, "</");
  PutPlain(out, name);
  out->push_back('>');
  PutLineEnd(out);
}

void AppendEndTagLine(std::string* out, size_t depth, const char* name) {
  PutIndent(out, depth);
  PutLiteral(out, "</");
  PutPlain(out, name);
  out->push_back('>');
  PutLineEnd(out);
}
