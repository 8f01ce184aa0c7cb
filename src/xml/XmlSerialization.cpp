#include "xml/XmlSerialization.h"

#include <cstring>

namespace {

// The entity reference standing for `c`, one of the escaped characters.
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
    default:
      return "&apos;";
  }
}

void PutLineEnd(StagingBuffer* out) { out->PutLiteral("\r\n"); }

// Puts `text` (null: nothing), every line feed as CR LF; when `escaped`,
// every special character as its entity reference too. The bytes between
// two special ones go in as one run, found by the C library's scan.
void PutText(StagingBuffer* out, const char* text, bool escaped) {
  if (text == nullptr) return;
  const char* const specials = escaped ? "\n&<>\"'" : "\n";
  for (;;) {
    const size_t run = std::strcspn(text, specials);
    out->Put(text, run);
    text += run;
    if (*text == '\0') return;
    if (*text == '\n') {
      PutLineEnd(out);
    } else {
      const char* entity = EntityFor(*text);
      out->Put(entity, std::strlen(entity));
    }
    ++text;
  }
}

void PutPlain(StagingBuffer* out, const XmlName& name) {
  if (name.hasLineFeed) {
    PutText(out, name.text, false);
  } else {
    out->Put(name.text, name.size);
  }
}

void PutPlain(StagingBuffer* out, const char* text) { PutPlain(out, XmlName(text)); }

void PutEscaped(StagingBuffer* out, const char* text) { PutText(out, text, true); }

void PutIndent(StagingBuffer* out, size_t depth) {
  static constexpr char kSpaces[] = "                                ";
  constexpr size_t kSpaceCount = sizeof kSpaces - 1;
  for (; depth > kSpaceCount; depth -= kSpaceCount) out->Put(kSpaces, kSpaceCount);
  out->Put(kSpaces, depth);
}

// " name=\"", before an attribute's value.
void PutAttributeName(StagingBuffer* out, const char* name) {
  out->PutLiteral(" ");
  PutPlain(out, name);
  out->PutLiteral("=\"");
}

}  // namespace

// Names are short: a plain scan measures them for less than a call into
// the C library.
XmlName::XmlName(const char* name)
    : text(name != nullptr ? name : ""), size(0), hasLineFeed(false) {
  for (; text[size] != '\0'; ++size) {
    if (text[size] == '\n') hasLineFeed = true;
  }
}

void PutAttribute(StagingBuffer* out, const char* name, const char* value) {
  PutAttributeName(out, name);
  PutEscaped(out, value);
  out->PutLiteral("\"");
}

void PutPlainAttribute(StagingBuffer* out, const char* name, const char* value, size_t size) {
  PutAttributeName(out, name);
  out->Put(value, size);
  out->PutLiteral("\"");
}

void PutCommentLine(StagingBuffer* out, size_t depth, const char* text) {
  PutIndent(out, depth);
  out->PutLiteral("<!-- ");
  PutPlain(out, text);
  out->PutLiteral(" -->");
  PutLineEnd(out);
}

void PutTagStart(StagingBuffer* out, size_t depth, const XmlName& name) {
  PutIndent(out, depth);
  out->PutLiteral("<");
  PutPlain(out, name);
}

void PutStartTagEnd(StagingBuffer* out) {
  out->PutLiteral(">");
  PutLineEnd(out);
}

void PutEmptyTagEnd(StagingBuffer* out) {
  out->PutLiteral("/>");
  PutLineEnd(out);
}

void PutLeafLine(StagingBuffer* out, size_t depth, const XmlName& name, const char* text) {
  PutTagStart(out, depth, name);
  if (text == nullptr || text[0] == '\0') {
    out->PutLiteral("/>");
  } else {
    out->PutLiteral(">");
    PutEscaped(out, text);
    out->PutLiteral("</");
    PutPlain(out, name);
    out->PutLiteral(">");
  }
  PutLineEnd(out);
}

void PutEndTagLine(StagingBuffer* out, size_t depth, const XmlName& name) {
  PutIndent(out, depth);
  out->PutLiteral("</");
  PutPlain(out, name);
  out->PutLiteral(">");
  PutLineEnd(out);
}
