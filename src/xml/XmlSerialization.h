#ifndef CFG2XCF_XML_XMLSERIALIZATION_H_
#define CFG2XCF_XML_XMLSERIALIZATION_H_

#include <cstddef>
#include <string>

// The byte forms of a document's pieces, appended to `out`. Every line
// feed appended, in texts too, becomes CR LF; nothing else changes a byte.
// Names and comments are appended as they are; attribute values and element
// texts are escaped: "&", "<", ">", "\"" and "'" become "&amp;", "&lt;",
// "&gt;", "&quot;" and "&apos;", and an entity reference already in a text
// is escaped like any other text. Texts are NUL-terminated; null counts as
// empty. A line is led by `depth` spaces, one per enclosing element. Each
// function throws std::bad_alloc when memory runs out.

// One attribute as it stands in a start tag: " name=\"value\"".
void AppendAttribute(std::string* out, const char* name, const char* value);

// One line "<!-- text -->".
void AppendCommentLine(std::string* out, size_t depth, const char* text);

// The line of a start tag, "<name attributes>", or, for an element
// without children and text, of an empty-element tag "<name attributes/>":
// `attributes` holds them already in their byte form, as AppendAttribute
// gives it.
void AppendStartTagLine(std::string* out, size_t depth, const char* name,
                        const std::string& attributes);
void AppendEmptyTagLine(std::string* out, size_t depth, const char* name,
                        const std::string& attributes);

// The line of a leaf element: "<name/>" when `text` is empty, otherwise
// "<name>text</name>".
void AppendLeafLine(std::string* out, size_t depth, const char* name, const char* text);

// The line of an end tag, "</name>".
void AppendEndTagLine(std::string* out, size_t depth, const char* name);

#endif  // CFG2XCF_XML_XMLSERIALIZATION_H_
