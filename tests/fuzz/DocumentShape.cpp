#include "DocumentShape.h"

#include "FuzzSupport.h"

namespace {

constexpr size_t kFixedPart = 16 * 1024;
constexpr size_t kPerLegacyByte = 16;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whether one of the five entity references begins at `at`, its "&".
bool IsEntityAt(const std::string& document, size_t at) {
  for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
    if (document.compare(at, std::char_traits<char>::length(entity), entity) == 0) return true;
  }
  return false;
}

// Checks the markup characters of `document` with a scanner that knows text,
// the inside of a tag, and an attribute value in a tag.
void RequireEscapedMarkup(const std::string& document) {
  enum class Place { kText, kTag, kValue } place = Place::kText;
  for (size_t i = 0; i < document.size(); ++i) {
    const char c = document[i];
    Require(c != '\0', "a NUL byte in the document");
    if (c == '\n') Require(i > 0 && document[i - 1] == '\r', "a line feed without its CR");
    switch (place) {
      case Place::kText:
        Require(c != '>' && c != '"' && c != '\'', "an unescaped markup character in a text");
        if (c == '<') place = Place::kTag;
        if (c == '&') Require(IsEntityAt(document, i), "an unescaped & in a text");
        break;
      case Place::kTag:
        Require(c != '<' && c != '&', "a stray markup character in a tag");
        if (c == '"') place = Place::kValue;
        if (c == '>') place = Place::kText;
        break;
      case Place::kValue:
        Require(c != '<' && c != '>' && c != '\'', "an unescaped markup character in a value");
        if (c == '"') place = Place::kTag;
        if (c == '&') Require(IsEntityAt(document, i), "an unescaped & in a value");
        break;
    }
  }
  Require(place == Place::kText, "the document ends inside a tag");
}

}  // namespace

size_t DocumentSizeLimit(size_t legacySize) { return kFixedPart + kPerLegacyByte * legacySize; }

void RequireDocumentShape(const std::string& document, const char* root, size_t limit) {
  Require(document.size() <= limit, "the document is larger than its legacy file allows");
  const std::string head = std::string("<!-- This is a generated configuration file. -->\r\n") +
                           "<!-- DO NOT EDIT! -->\r\n<" + root + " configversion=\"1.00\"";
  Require(StartsWith(document, head), "the document does not begin as every document does");
  Require(EndsWith(document, std::string("\r\n</") + root + ">\r\n"),
          "the document does not end with its root element");
  RequireEscapedMarkup(document);
}
