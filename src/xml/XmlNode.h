#ifndef CFG2XCF_XML_XMLNODE_H_
#define CFG2XCF_XML_XMLNODE_H_

#include "util/LockedList.h"
#include "util/String.h"

// One attribute of an element: its name (written unchanged) and its value
// (unescaped; escaping happens on output).
class XmlAttribute : public ListItem {
 public:
  // Copies both texts (null: empty); throws std::bad_alloc when it cannot.
  XmlAttribute(const char* name, const char* value);

  String name;
  String value;
};

// An element or a comment of a document tree. A node owns its attributes
// and children, so destroying it releases its whole subtree.
class XmlNode : public ListItem {
 public:
  // An element; throws std::bad_alloc when a text cannot be copied.
  XmlNode(const char* name, XmlNode* parent, const char* text);
  // A comment holding `text`; throws std::bad_alloc when it cannot be copied.
  XmlNode(XmlNode* parent, const char* text);

  XmlNode* parent;  // the enclosing element; null at top level
  bool isComment;
  String name;  // empty for a comment
  String text;  // element text (unescaped) or the comment's text
  LockedList<XmlAttribute> attributes;
  LockedList<XmlNode> children;
};

#endif  // CFG2XCF_XML_XMLNODE_H_
