#ifndef CFG2XCF_XML_XMLSERIALIZATION_H_
#define CFG2XCF_XML_XMLSERIALIZATION_H_

#include <string>

#include "util/String.h"
#include "xml/XmlNode.h"

// `text` with "&", "<", ">", "\"" and "'" replaced by their entity
// references, "&" first so that no inserted reference is escaped again.
// Throws std::bad_alloc when memory runs out.
String EscapeText(const char* text);

// Appends `node` and its subtree to `out`, one line per comment, leaf
// element, start tag and end tag, each indented by `indent` plus one space
// per level below it. Every line feed written becomes CR LF. Throws
// std::bad_alloc when memory runs out.
void WriteNode(std::string* out, const XmlNode& node, const String& indent);

#endif  // CFG2XCF_XML_XMLSERIALIZATION_H_
