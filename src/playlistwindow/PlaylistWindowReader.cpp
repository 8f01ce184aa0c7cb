// LoadLegacy: the legacy preset file. After the signature it is a flat run of
// fields with no framing (little-endian integers, colours and floats, one-byte
// flags, strings prefixed by their byte count), read in this order:
//   4 path strings; 10 flags; font height and weight; 3 font flags; font
//   face, background image name and title; colour mode; 6 colours; 3 flags;
//   opacity; 1 flag; the column entries (count, then per entry caption, width,
//   alignment); the visible column indices (count, indices); the sort key
//   indices (count, indices); 2 bytes; a colour; a flag; 2 colours.
// Anything after the last colour is ignored.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "playlistwindow/PlaylistWindowConfig.h"
#include "util/LegacyStream.h"

namespace {

// A position is an entry's place among the file's column entries, counted
// from 0, dropped entries included. The first entries are the preset's
// built-in columns, in the order of the column indices (DefaultArrays in
// PlaylistWindowConfig.cpp); any after them are further columns.

// A built-in entry (a position below PlaylistWindowConfig::kBuiltInColumnCount) captioned
// "Status" or "ETA", captions no built-in column has, is dropped; a further
// column keeps any caption.
// The position of the built-in column "Homepage": its entry is read with
// alignment 0 (left) whatever alignment the file holds, as is any entry
// captioned "Location".
constexpr int32_t kLeftAlignedPosition = 12;

// The most entries whose room is taken before they are read. A preset has
// some tens of columns; a larger count may be a damaged one, whose entries
// get room only as they are actually read, so that a count the file cannot
// hold costs nothing.
constexpr int32_t kLargestCountReserved = 4096;

// Empties `array` for the `count` entries a file gives, with room for them
// when the count is one a preset can have. Throws std::bad_alloc.
template <typename T>
void StartEntries(PtrArray<T>* array, int32_t count) {
  array->RemoveAll();
  if (count > 0 && count <= kLargestCountReserved) array->Reserve(static_cast<uint32_t>(count));
}

// Appends an entry read from the file, taking twice the room when the
// array has none left, so that the entries of a damaged count, as many as
// the file holds, cost time linear in their number. The array keeps every
// entry added so far when memory runs out. Throws std::bad_alloc.
template <typename T>
void AddEntry(PtrArray<T>* array, std::unique_ptr<T> entry) {
  if (array->count == array->Room()) {
    array->Reserve(array->count < 16 ? 16 : 2 * array->count);
  }
  array->Add(entry.release());
}

// A path keeps its value when the file holds an empty text for it (or ends
// before it), so a preset never loses its default paths that way.
void ReadPath(LegacyStream* in, String* path) {
  String text;
  in->ReadString(&text, kLegacyStringLimit);
  if (!text.IsEmpty()) AssignText(path, text.GetText());
}

// Reads a count, which stays 0 when the file has ended. A count that is 0
// or negative gives no entries.
int32_t ReadCount(LegacyStream* in) {
  int32_t count = 0;
  in->ReadInt32(&count);
  return count;
}

// Whether `name` is exactly `caption`: the lengths, which mostly differ,
// are compared first.
template <size_t N>
bool IsCaption(const String& name, const char (&caption)[N]) {
  return name.GetLength() == static_cast<int32_t>(N - 1) && name.Compare(caption) == 0;
}

bool IsDroppedCaption(const String& name) {
  return IsCaption(name, "Status") || IsCaption(name, "ETA");
}

// Replaces `fields` with the column entries of the file. Each entry starts
// as a default ColumnDef; the file holds its width before its alignment.
// Positions count every entry of the file, dropped ones too. Reading stops
// at the first entry that would begin after the file has ended; the entry
// the end fell into is kept with what it got and still goes through the
// fix-ups. So the entries never outnumber the bytes the file holds.
void ReadColumnDefs(LegacyStream* in, PtrArray<ColumnDef>* fields) {
  const int32_t count = ReadCount(in);
  StartEntries(fields, count);
  for (int32_t position = 0; position < count && !in->IsFailed(); ++position) {
    auto column = std::make_unique<ColumnDef>();
    in->ReadString(&column->name, kLegacyStringLimit);
    in->ReadInt32(&column->width);
    in->ReadInt32(&column->align);
    if (position == kLeftAlignedPosition || IsCaption(column->name, "Location")) {
      column->align = 0;
    }
    if (position < static_cast<int32_t>(PlaylistWindowConfig::kBuiltInColumnCount) &&
        IsDroppedCaption(column->name))
      continue;
    AddEntry(fields, std::move(column));
  }
}

// Replaces `indices` with the indices of the file, stopping like
// ReadColumnDefs; an index cut by the end keeps the bytes it got.
void ReadIndices(LegacyStream* in, PtrArray<ColumnIndex>* indices) {
  const int32_t count = ReadCount(in);
  StartEntries(indices, count);
  for (int32_t i = 0; i < count && !in->IsFailed(); ++i) {
    auto index = std::make_unique<ColumnIndex>();
    in->ReadInt32(&index->value);
    AddEntry(indices, std::move(index));
  }
}

void ReadColour(LegacyStream* in, uint32_t* colour) { in->ReadUInt32(colour); }

}  // namespace

bool PlaylistWindowConfig::LoadLegacy(const char* legacyName, LegacyRead* read) {
  try {
    LegacyStream in(legacyName);
    if (!in.MatchSignature(kPresetSignature)) return in.Conclude(read);

    ReadPath(&in, &currentlist);
    ReadPath(&in, &lists);
    ReadPath(&in, &add);
    ReadPath(&in, &backimages);
    in.ReadFlag(&autoload);
    in.ReadFlag(&autosave);
    in.ReadFlag(&saveconfigonclose);
    in.ReadFlag(&listfollowsprogress);
    in.ReadFlag(&reversesort);
    in.ReadFlag(&autosort);
    in.ReadFlag(&openwindow);
    in.ReadFlag(&alwaysontop);
    in.ReadFlag(&hidecaption);
    in.ReadFlag(&hidefromtaskbar);
    in.ReadInt32(&fontheight);
    in.ReadInt32(&fontweight);
    in.ReadFlag(&fontitalic);
    in.ReadFlag(&fontunderline);
    in.ReadFlag(&fontstrikeout);
    // Unlike the paths, these take an empty text from the file.
    in.ReadString(&fontfacename, kLegacyStringLimit);
    in.ReadString(&backgroundimagename, kLegacyStringLimit);
    in.ReadString(&title, kLegacyStringLimit);
    in.ReadInt32(&colormode);
    ReadColour(&in, &normalbackcolor);
    ReadColour(&in, &normaltextcolor);
    ReadColour(&in, &playingtextcolor);
    ReadColour(&in, &playingbackcolor);
    ReadColour(&in, &selectedtextcolor);
    ReadColour(&in, &selectedbackcolor);
    in.ReadFlag(&showhgrid);
    in.ReadFlag(&showvgrid);
    in.ReadFlag(&bubblecomplete);
    in.ReadFloat(&opacity);
    in.ReadFlag(&inactivonly);
    ApplyOpacityFloor();

    ReadColumnDefs(&in, &fields);
    ReadIndices(&in, &columns);
    ReadIndices(&in, &sorthierarchy);
    // The saved copies hold the arrays as read, before the last fields.
    SaveArrays();

    in.ReadFlag(&showbackgroundimage);
    in.ReadBlock(&shortcut, 1);
    ReadColour(&in, &gridcolor);
    in.ReadFlag(&stickyroot);
    ReadColour(&in, &sublisttextcolor);
    ReadColour(&in, &sublistbackcolor);
    modified = 0;
    // A read error is not the end of the file, and a file written while it
    // was read holds neither version: either way the legacy file stays.
    return in.Conclude(read);
  } catch (...) {
    // Running out of memory is the one error raised inside.
    return ReportReadFailure(read, LegacyReadOutcome::kOutOfMemory);
  }
}
