#include "xml/XmlWriter.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/AtomicStore.h"
#include "xml/AttributeText.h"
#include "xml/XmlSerialization.h"

namespace {

constexpr int kNoElementOpen = 1;
constexpr int kElementStillOpen = 2;

}  // namespace

XmlWriter::XmlWriter(const char* fileName) { AssignText(&fileName_, fileName); }

template <typename Put>
void XmlWriter::Putting(Put put) {
  try {
    put();
  } catch (...) {
    broken_ = true;
    throw;
  }
}

XmlWriter::OpenElement& XmlWriter::Innermost() {
  if (openCount_ == 0) throw kNoElementOpen;
  return openElements_[openCount_ - 1];
}

void XmlWriter::FinishStartTag() {
  if (!startTagOpen_) return;
  openElements_[openCount_ - 1].attributesEnd = sink_.Size();
  PutStartTagEnd(&sink_);
  startTagOpen_ = false;
}

void XmlWriter::FlushAtTopLevel() {
  if (openCount_ == 0) sink_.Flush();
}

void XmlWriter::AddComment(const char* text) {
  Putting([&] {
    FinishStartTag();
    PutCommentLine(&sink_, openCount_, text);
    FlushAtTopLevel();
  });
}

void XmlWriter::AddElement(const char* name, const char* text) {
  Putting([&] {
    FinishStartTag();
    PutLeafLine(&sink_, openCount_, name, text);
    FlushAtTopLevel();
  });
}

void XmlWriter::BeginElement(const char* name) {
  Putting([&] {
    FinishStartTag();
    if (openCount_ == openElements_.size()) openElements_.emplace_back();
    std::string& kept = openElements_[openCount_].name;
    if (name == nullptr) name = "";
    if (std::strcmp(kept.c_str(), name) != 0) kept.assign(name);
    PutTagStart(&sink_, openCount_, name);
    ++openCount_;
    startTagOpen_ = true;
  });
}

void XmlWriter::EndElement() {
  const OpenElement& element = Innermost();
  Putting([&] {
    if (startTagOpen_) {
      PutEmptyTagEnd(&sink_);
    } else {
      PutEndTagLine(&sink_, openCount_ - 1, element.name.c_str());
    }
    --openCount_;
    // The element around it, if any, had its start tag finished by this child.
    startTagOpen_ = false;
    FlushAtTopLevel();
  });
}

void XmlWriter::AddAttribute(const char* name, const char* value) {
  OpenElement& element = Innermost();
  Putting([&] {
    if (startTagOpen_) {
      PutAttribute(&sink_, name, value);
      return;
    }
    // A start tag already followed by children: the attribute's bytes go in
    // at its end.
    sink_.Flush();
    DocumentBuffer attribute;
    ByteSink attributeSink(&attribute);
    PutAttribute(&attributeSink, name, value);
    attributeSink.Flush();
    for (const std::string& segment : attribute.Segments()) {
      document_.Insert(element.attributesEnd, segment);
      element.attributesEnd += segment.size();
    }
  });
}

void XmlWriter::AddIntAttribute(const char* name, int32_t value) {
  if (startTagOpen_) {
    Putting([&] { PutIntAttribute(&sink_, name, value); });
    return;
  }
  char text[kIntTextMax + 1];
  *WriteIntText(text, value) = '\0';
  AddAttribute(name, text);
}

void XmlWriter::AddBoolAttribute(const char* name, uint8_t value) {
  AddAttribute(name, value != 0 ? "1" : "0");
}

void XmlWriter::AddColorAttribute(const char* name, uint32_t colour) {
  char text[kColorTextMax + 1];
  *WriteColorText(text, colour) = '\0';
  AddAttribute(name, text);
}

void XmlWriter::AddRectAttribute(const char* name, XmlRect rect) {
  char text[4 * (kIntTextMax + 1)];
  char* end = text;
  for (const int32_t value : {rect.left, rect.top, rect.right, rect.bottom}) {
    if (end != text) *end++ = ',';
    end = WriteIntText(end, value);
  }
  *end = '\0';
  AddAttribute(name, text);
}

void XmlWriter::AddDoubleAttribute(const char* name, double value) {
  AddAttribute(name, DoubleText(value).c_str());
}

void XmlWriter::AddCharAttribute(const char* name, char value) {
  const char text[2] = {value, '\0'};
  AddAttribute(name, text);
}

void XmlWriter::WriteDocument(std::string* out) const {
  if (broken_) throw std::bad_alloc();
  if (openCount_ != 0) throw kElementStillOpen;
  document_.AppendTo(out);
}

bool XmlWriter::Finish(platform::FolderSync folderSync, platform::StoreResult* result) {
  if (broken_) throw std::bad_alloc();
  if (openCount_ != 0) throw kElementStillOpen;
  std::vector<platform::ByteRange> content;
  content.reserve(document_.Segments().size());
  for (const std::string& segment : document_.Segments()) {
    content.push_back({segment.data(), segment.size()});
  }
  return platform::StoreFileAtomically(fileName_.GetText(), content, folderSync, result);
}
