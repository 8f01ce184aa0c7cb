#include "xml/XmlNode.h"

#include <new>

namespace {

// A text copy left without its buffer means memory ran out.
void RequireCopied(const String& first, const String& second) {
  if (first.GetText() == nullptr || second.GetText() == nullptr) throw std::bad_alloc();
}

}  // namespace

XmlAttribute::XmlAttribute(const char* attributeName, const char* attributeValue)
    : name(attributeName), value(attributeValue) {
  RequireCopied(name, value);
}

XmlNode::XmlNode(const char* elementName, XmlNode* parentElement, const char* elementText)
    : parent(parentElement), isComment(false), name(elementName), text(elementText) {
  RequireCopied(name, text);
}

XmlNode::XmlNode(XmlNode* parentElement, const char* commentText)
    : parent(parentElement), isComment(true), text(commentText) {
  RequireCopied(name, text);
}
