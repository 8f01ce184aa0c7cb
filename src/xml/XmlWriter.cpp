#include "xml/XmlWriter.h"

#include "platform/AtomicStore.h"
#include "xml/AttributeText.h"
#include "xml/XmlSerialization.h"

namespace {

constexpr int kNoElementOpen = 1;
constexpr int kElementStillOpen = 2;

}  // namespace

XmlWriter::XmlWriter(const char* fileName) { AssignText(&fileName_, fileName); }

XmlNode* XmlWriter::Place(XmlNode* node) {
  if (openElement_ != nullptr) {
    openElement_->children.AddTail(node);
  } else {
    topNodes_.AddTail(node);
  }
  return node;
}

XmlNode& XmlWriter::OpenElement() const {
  if (openElement_ == nullptr) throw kNoElementOpen;
  return *openElement_;
}

void XmlWriter::AddComment(const char* text) { Place(new XmlNode(openElement_, text)); }

void XmlWriter::AddElement(const char* name, const char* text) {
  Place(new XmlNode(name, openElement_, text));
}

void XmlWriter::BeginElement(const char* name) {
  openElement_ = Place(new XmlNode(name, openElement_, ""));
}

void XmlWriter::EndElement() { openElement_ = OpenElement().parent; }

void XmlWriter::AddAttribute(const char* name, const char* value) {
  XmlNode& element = OpenElement();
  element.attributes.AddTail(new XmlAttribute(name, value));
}

void XmlWriter::AddIntAttribute(const char* name, int32_t value) {
  AddAttribute(name, IntText(value).c_str());
}

void XmlWriter::AddBoolAttribute(const char* name, uint8_t value) {
  AddAttribute(name, value != 0 ? "1" : "0");
}

void XmlWriter::AddColorAttribute(const char* name, uint32_t colour) {
  AddAttribute(name, ColorText(colour).c_str());
}

void XmlWriter::AddRectAttribute(const char* name, XmlRect rect) {
  const std::string text = IntText(rect.left) + "," + IntText(rect.top) + "," +
                           IntText(rect.right) + "," + IntText(rect.bottom);
  AddAttribute(name, text.c_str());
}

void XmlWriter::AddDoubleAttribute(const char* name, double value) {
  AddAttribute(name, DoubleText(value).c_str());
}

void XmlWriter::AddCharAttribute(const char* name, char value) {
  const char text[2] = {value, '\0'};
  AddAttribute(name, text);
}

void XmlWriter::WriteDocument(std::string* out) const {
  if (openElement_ != nullptr) throw kElementStillOpen;
  for (const ListItem* node = topNodes_.head; node != nullptr; node = node->next) {
    WriteNode(out, *static_cast<const XmlNode*>(node), std::string());
  }
}

bool XmlWriter::Finish(platform::FolderSync folderSync, platform::StoreResult* result) {
  std::string document;
  WriteDocument(&document);
  return platform::StoreFileAtomically(fileName_.GetText(), document.data(), document.size(),
                                       folderSync, result);
}
