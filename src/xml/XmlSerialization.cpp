#include "xml/XmlSerialization.h"

#include <cstring>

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

// Gathers the bytes of one piece in a small array and appends them to the
// document in one go when the piece is done (Flush), or earlier when the
// array is full: a document is made of many short pieces, and an append to
// a string costs more than copying a few bytes.
class Sink {
 public:
  explicit Sink(std::string* out) : out_(out) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void Put(const char* bytes, size_t size) {
    if (size > sizeof staged_ - stagedSize_) {
      Flush();
      if (size > sizeof staged_) {
        out_->append(bytes, size);
        return;
      }
    }
    std::memcpy(staged_ + stagedSize_, bytes, size);
    stagedSize_ += size;
  }

  // Appends a string literal without measuring it.
  template <size_t N>
  void PutLiteral(const char (&literal)[N]) {
    Put(literal, N - 1);
  }

  // Appends `text` (null: nothing), storing every line feed as CR LF and,
  // when `escaped`, every special character as its entity reference.
  void PutText(const char* text, bool escaped) {
    if (text == nullptr) return;
    const char* run = text;
    for (const char* p = text;; ++p) {
      const char c = *p;
      if (c != '\0' && !IsSpecial(c, escaped)) continue;
      Put(run, static_cast<size_t>(p - run));
      if (c == '\0') return;
      const char* entity = escaped ? EntityFor(c) : nullptr;  // else a line feed
      if (entity != nullptr) {
        Put(entity, std::strlen(entity));
      } else {
        PutLineEnd();
      }
      run = p + 1;
    }
  }

  void PutPlain(const char* text) { PutText(text, false); }
  void PutEscaped(const char* text) { PutText(text, true); }

  void PutIndent(size_t depth) {
    for (size_t i = 0; i < depth; ++i) PutLiteral(" ");
  }

  void PutLineEnd() { PutLiteral("\r\n"); }

  // Appends what is staged to the document. REQUIRED at the end of a piece.
  void Flush() {
    out_->append(staged_, stagedSize_);
    stagedSize_ = 0;
  }

 private:
  std::string* out_;
  char staged_[256];
  size_t stagedSize_ = 0;
};

void PutTagStart(Sink* sink, size_t depth, const char* name) {
  sink->PutIndent(depth);
  sink->PutLiteral("<");
  sink->PutPlain(name);
}

// A whole line of a start or empty-element tag, closed by `close`.
template <size_t N>
void AppendTagLine(std::string* out, size_t depth, const char* name, const std::string& attributes,
                   const char (&close)[N]) {
  Sink sink(out);
  PutTagStart(&sink, depth, name);
  sink.Put(attributes.data(), attributes.size());
  sink.PutLiteral(close);
  sink.PutLineEnd();
  sink.Flush();
}

}  // namespace

void AppendAttribute(std::string* out, const char* name, const char* value) {
  Sink sink(out);
  sink.PutLiteral(" ");
  sink.PutPlain(name);
  sink.PutLiteral("=\"");
  sink.PutEscaped(value);
  sink.PutLiteral("\"");
  sink.Flush();
}

void AppendCommentLine(std::string* out, size_t depth, const char* text) {
  Sink sink(out);
  sink.PutIndent(depth);
  sink.PutLiteral("<!-- ");
  sink.PutPlain(text);
  sink.PutLiteral(" -->");
  sink.PutLineEnd();
  sink.Flush();
}

void AppendStartTagLine(std::string* out, size_t depth, const char* name,
                        const std::string& attributes) {
  AppendTagLine(out, depth, name, attributes, ">");
}

void AppendEmptyTagLine(std::string* out, size_t depth, const char* name,
                        const std::string& attributes) {
  AppendTagLine(out, depth, name, attributes, "/>");
}

void AppendLeafLine(std::string* out, size_t depth, const char* name, const char* text) {
  Sink sink(out);
  PutTagStart(&sink, depth, name);
  if (text == nullptr || text[0] == '\0') {
    sink.PutLiteral("/>");
  } else {
    sink.PutLiteral(">");
    sink.PutEscaped(text);
    sink.PutLiteral("</");
    sink.PutPlain(name);
    sink.PutLiteral(">");
  }
  sink.PutLineEnd();
  sink.Flush();
}

void AppendEndTagLine(std::string* out, size_t depth, const char* name) {
  Sink sink(out);
  sink.PutIndent(depth);
  sink.PutLiteral("</");
  sink.PutPlain(name);
  sink.PutLiteral(">");
  sink.PutLineEnd();
  sink.Flush();
}
