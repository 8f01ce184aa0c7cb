#ifndef CFG2XCF_XML_XMLSERIALIZATION_H_
#define CFG2XCF_XML_XMLSERIALIZATION_H_

#include <string>

#include "xml/XmlNode.h"

// Appends `node` and its subtree to `out`: one line per comment, leaf
// element, start tag and end tag, each led by `indent` plus one space per
// level below `node`. A leaf element with an empty text is written as an
// empty-element tag; an element with children writes no text of its own.
// Attribute values and element texts are escaped; names and comments are
// written as they are. Escaping replaces "&", "<", ">", "\"" and "'" by
// "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;"; an entity reference
// already in a text is escaped like any other text. Every line feed
// written, in texts too, becomes CR LF. Throws std::bad_alloc when memory
// runs out.
void WriteNode(std::string* out, const XmlNode& node, const std::string& indent);

#endif  // CFG2XCF_XML_XMLSERIALIZATION_H_
