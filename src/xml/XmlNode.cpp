/*
 * Constructs attributes and tree nodes by assigning their texts with AssignText.
 */
#include "xml/XmlNode.h"

XmlAttribute::XmlAttribute(const char* attributeName, const char* attributeValue) {
  AssignText(&name, attributeName);
  AssignText(&value, attributeValue);
}

XmlNode::XmlNode(const char* elementName, XmlNode* parentElement, const char* elementText)
    : parent(parentElement), isComment(false) {
  AssignText(&name, elementName);
  AssignText(&text, elementText);
}

// A comment differs from an element only in the isComment flag and in having no name assigned.
XmlNode::XmlNode(XmlNode* parentElement, const char* commentText)
    : parent(parentElement), isComment(true) {
  AssignText(&text, commentText);
}
