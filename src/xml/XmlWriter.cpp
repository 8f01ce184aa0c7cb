/*
 * Every call that puts bytes runs inside PutOrMarkBroken, writes through the serialization
 * functions into staged_, and then lets HandOverWhatIsDone decide whether the held bytes go to the
 * sink. openElements_ and openCount_ form a stack of open elements, and startTagOpen_ tells
 * whether the innermost start tag still lacks its ">". An attribute that arrives after a child,
 * when holding top-level nodes, is made in a buffer of its own and inserted at the recorded
 * attributesEnd. Typed attributes are formatted into local arrays and go through
 * AddPlainAttribute.
 */
#include "xml/XmlWriter.h"

#include <new>
#include <string>

#include "xml/AttributeText.h"
#include "xml/XmlSerialization.h"

namespace {

constexpr int kNoElementOpen = 1;
constexpr int kElementStillOpen = 2;
// Streaming, the start tag an attribute belongs to is finished: its bytes
// may be the sink's already.
constexpr int kAttributeAfterChild = 1;

}  // namespace

template <typename Put>
void XmlWriter::PutOrMarkBroken(Put put) {
  // A broken writer throws before touching anything, so the sink gets nothing more.
  if (broken_) throw std::bad_alloc();
  try {
    put();
  } catch (...) {
    // The original exception is rethrown unchanged; only the flag records that held_ may hold part
    // of a node.
    broken_ = true;
    throw;
  }
}

XmlWriter::OpenElement& XmlWriter::Innermost() {
  // Thrown before any byte is put, so misuse leaves the document and the broken flag as they were.
  if (openCount_ == 0) throw kNoElementOpen;
  return openElements_[openCount_ - 1];
}

void XmlWriter::FinishStartTag() {
  if (!startTagOpen_) return;
  // staged_.Size() counts held and staged bytes, so with 100 held and 20 staged the ">" goes at
  // 120, the position a later insertion into held_ uses.
  openElements_[openCount_ - 1].attributesEnd = staged_.Size();
  PutStartTagEnd(&staged_);
  startTagOpen_ = false;
}

void XmlWriter::HandOverWhatIsDone() {
  // Streaming hands over once 64 KiB are made; holding waits until the top-level node is closed.
  if (streaming_ ? staged_.Size() < kStreamPieceBytes : openCount_ != 0) return;
  HandOverAll();
}

void XmlWriter::HandOverAll() {
  staged_.Flush();
  if (streaming_) {
    held_.HandOverKeepingRoom(sink_);
  } else {
    held_.HandOverTo(sink_);
  }
}

void XmlWriter::AddComment(const char* text) {
  PutOrMarkBroken([&] {
    FinishStartTag();
    PutCommentLine(&staged_, openCount_, text);
    HandOverWhatIsDone();
  });
}

void XmlWriter::AddElement(const char* name, const char* text) {
  PutOrMarkBroken([&] {
    FinishStartTag();
    PutLeafLine(&staged_, openCount_, XmlName(name), text);
    HandOverWhatIsDone();
  });
}

void XmlWriter::BeginElement(const char* name) {
  PutOrMarkBroken([&] {
    FinishStartTag();
    // The stack grows only when every kept record is in use; otherwise a record is reused.
    if (openCount_ == openElements_.size()) openElements_.emplace_back();
    OpenElement& element = openElements_[openCount_];
    const XmlName measured(name);
    // Assigning into the kept string reuses its room.
    element.name.assign(measured.text, measured.size);
    element.nameHasLineFeed = measured.hasLineFeed;
    PutTagStart(&staged_, openCount_, measured);
    ++openCount_;
    startTagOpen_ = true;
  });
}

void XmlWriter::EndElement() {
  // Looked up outside PutOrMarkBroken so that misuse throws its integer without marking the writer
  // broken.
  const OpenElement& element = Innermost();
  PutOrMarkBroken([&] {
    if (startTagOpen_) {
      PutEmptyTagEnd(&staged_);
    } else {
      // Depth openCount_ - 1 is the one its start tag was put at.
      PutEndTagLine(&staged_, openCount_ - 1,
                    XmlName(element.name.c_str(), element.name.size(), element.nameHasLineFeed));
    }
    --openCount_;
    // The element around it, if any, had its start tag finished by this child.
    startTagOpen_ = false;
    HandOverWhatIsDone();
  });
}

void XmlWriter::AddAttribute(const char* name, const char* value) {
  OpenElement& element = Innermost();
  // Checked before any change, so this misuse leaves the document as it was.
  if (streaming_ && !startTagOpen_) throw kAttributeAfterChild;
  PutOrMarkBroken([&] {
    if (startTagOpen_) {
      PutAttribute(&staged_, name, value);
      return;
    }
    // A start tag already followed by children: the attribute's bytes go in
    // at its end.
    staged_.Flush();
    DocumentBuffer attribute;
    StagingBuffer attributeStaged(&attribute);
    PutAttribute(&attributeStaged, name, value);
    attributeStaged.Flush();
    for (const std::string& segment : attribute.Segments()) {
      held_.Insert(element.attributesEnd, segment);
      // Advancing the position keeps attributes in call order: at 40, an 8-byte attribute sends
      // the next to 48. Enclosing elements' positions lie earlier and stay valid.
      element.attributesEnd += segment.size();
    }
  });
}

void XmlWriter::AddPlainAttribute(const char* name, const char* text, size_t size) {
  // Only an appendable start tag takes the unescaped shortcut; otherwise AddAttribute inserts the
  // value or throws.
  if (!startTagOpen_) {
    AddAttribute(name, text);  // late, or misuse
    return;
  }
  PutOrMarkBroken([&] { PutPlainAttribute(&staged_, name, text, size); });
}

void XmlWriter::AddIntAttribute(const char* name, int32_t value) {
  // One more byte for the NUL that the AddAttribute fallback needs.
  char text[kIntTextMax + 1];
  char* const end = WriteIntText(text, value);
  *end = '\0';
  AddPlainAttribute(name, text, static_cast<size_t>(end - text));
}

void XmlWriter::AddBoolAttribute(const char* name, uint8_t value) {
  AddPlainAttribute(name, value != 0 ? "1" : "0", 1);
}

void XmlWriter::AddColorAttribute(const char* name, uint32_t colour) {
  char text[kColorTextMax + 1];
  char* const end = WriteColorText(text, colour);
  *end = '\0';
  AddPlainAttribute(name, text, static_cast<size_t>(end - text));
}

void XmlWriter::AddRectAttribute(const char* name, XmlRect rect) {
  // Four numbers of at most 11 bytes, three commas and a NUL fit in 48.
  char text[4 * (kIntTextMax + 1)];
  char* end = text;
  for (const int32_t value : {rect.left, rect.top, rect.right, rect.bottom}) {
    if (end != text) *end++ = ',';
    end = WriteIntText(end, value);
  }
  *end = '\0';
  AddPlainAttribute(name, text, static_cast<size_t>(end - text));
}

void XmlWriter::AddDoubleAttribute(const char* name, double value) {
  const std::string text = DoubleText(value);
  AddPlainAttribute(name, text.c_str(), text.size());
}

void XmlWriter::AddCharAttribute(const char* name, char value) {
  // A zero byte ends the text at once, giving the empty value.
  const char text[2] = {value, '\0'};
  AddAttribute(name, text);
}

void XmlWriter::Finish() {
  // Streaming hands over its last piece; holding, each top-level node went when it closed.
  if (streaming_) PutOrMarkBroken([&] { HandOverAll(); });
  if (broken_) throw std::bad_alloc();
  // Checked after the handover, so a streaming sink already has every byte made.
  if (openCount_ != 0) throw kElementStillOpen;
}
