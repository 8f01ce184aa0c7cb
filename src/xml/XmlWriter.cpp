#include "xml/XmlWriter.h"

#include <vector>

#include "platform/AtomicStore.h"
#include "xml/AttributeText.h"
#include "xml/XmlSerialization.h"

namespace {

constexpr int kNoElementOpen = 1;
constexpr int kElementStillOpen = 2;

}  // namespace

XmlWriter::XmlWriter(const char* fileName) { AssignText(&fileName_, fileName); }

XmlWriter::OpenElement& XmlWriter::Innermost() {
  if (openCount_ == 0) throw kNoElementOpen;
  return openElements_[openCount_ - 1];
}

void XmlWriter::AddComment(const char* text) {
  AppendCommentLine(document_.Tail(), openCount_, text);
}

void XmlWriter::AddElement(const char* name, const char* text) {
  AppendLeafLine(document_.Tail(), openCount_, name, text);
}

void XmlWriter::BeginElement(const char* name) {
  if (openCount_ == openElements_.size()) openElements_.emplace_back();
  OpenElement& element = openElements_[openCount_];
  element.name.assign(name != nullptr ? name : "");
  element.attributes.clear();
  element.childrenStart = document_.Size();
  ++openCount_;
}

void XmlWriter::EndElement() {
  const OpenElement& element = Innermost();
  const size_t depth = openCount_ - 1;
  if (document_.Size() == element.childrenStart) {
    AppendEmptyTagLine(document_.Tail(), depth, element.name.c_str(), element.attributes);
  } else {
    // Only now is the start tag complete: it goes in before the children.
    std::string startTag;
    AppendStartTagLine(&startTag, depth, element.name.c_str(), element.attributes);
    document_.Insert(element.childrenStart, startTag);
    AppendEndTagLine(document_.Tail(), depth, element.name.c_str());
  }
  --openCount_;
}

void XmlWriter::AddAttribute(const char* name, const char* value) {
  AppendAttribute(&Innermost().attributes, name, value);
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
  if (openCount_ != 0) throw kElementStillOpen;
  document_.AppendTo(out);
}

bool XmlWriter::Finish(platform::FolderSync folderSync, platform::StoreResult* result) {
  if (openCount_ != 0) throw kElementStillOpen;
  std::vector<platform::ByteRange> content;
  content.reserve(document_.Segments().size());
  for (const std::string& segment : document_.Segments()) {
    content.push_back({segment.data(), segment.size()});
  }
  return platform::StoreFileAtomically(fileName_.GetText(), content, folderSync, result);
}
