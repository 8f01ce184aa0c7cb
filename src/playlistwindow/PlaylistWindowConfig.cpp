/*
 * Builds a playlist window's settings, either copied member by member from another config or set
 * to fixed defaults. The three default arrays (column entries, visible columns, sort keys) are
 * made once and shared by every default config. SetDefaults shares these arrays and then calls
 * SaveArrays, so a new config starts with its saved arrays equal to its current ones. CopyFrom
 * carries both the current and the saved arrays across, together with savedflag. ApplyOpacityFloor
 * only ever raises opacity.
 */
#include "playlistwindow/PlaylistWindowConfig.h"

#include <iterator>
#include <new>

namespace {

// Sort keys of a new preset: Path, Filename, Time Played.
constexpr int32_t kDefaultSortHierarchy[] = {16, 6, 23};
// Visible columns of a new preset: Filename, Songname, Duration, Time Played.
constexpr int32_t kDefaultColumnIndices[] = {6, 21, 5, 23};

// The arrays of a new preset. Made once, at the first preset, and never
// destroyed: every new preset shares them (PtrArray::Share), so that a
// preset whose file then replaces its arrays never copied them, and one
// that changes them gets copies of its own first. The elements live here,
// not in heap blocks of their own: the arrays below, never destroyed, keep
// them from ever being deleted.
class DefaultArrays {
 public:
  // A function-local static is initialised once, even when several threads call this at the same
  // time. Its pointer is never deleted, so the arrays outlive every config, including at program
  // exit. If `new` throws, nothing is stored and the next call tries again.
  static const DefaultArrays& Get() {
    static const DefaultArrays* const arrays = new DefaultArrays();
    return *arrays;
  }

  PtrArray<ColumnDef> fields;
  PtrArray<ColumnIndex> columns;
  PtrArray<ColumnIndex> sorthierarchy;

 private:
  DefaultArrays() {
    // Every block first, then the slots: a block that cannot be had leaves
    // no slot pointing here.
    fields.Resize(PlaylistWindowConfig::kBuiltInColumnCount, 0);
    columns.Resize(std::size(kDefaultColumnIndices), 0);
    sorthierarchy.Resize(std::size(kDefaultSortHierarchy), 0);
    // Each slot points into columnDefs_, a member of this never-destroyed object.
    for (uint32_t i = 0; i < PlaylistWindowConfig::kBuiltInColumnCount; ++i)
      fields.items[i] = &columnDefs_[i];
    Point(&columns, columnIndices_, kDefaultColumnIndices);
    Point(&sorthierarchy, sortKeys_, kDefaultSortHierarchy);
  }

  // One N binds both array parameters, so the element array and the value table must be the same
  // length, and this is checked at compile time. For example, the visible columns get 4 elements,
  // and element 0 takes the value 6.
  template <size_t N>
  static void Point(PtrArray<ColumnIndex>* array, ColumnIndex (&elements)[N],
                    const int32_t (&values)[N]) {
    for (size_t i = 0; i < N; ++i) {
      elements[i].value = values[i];
      array->items[i] = &elements[i];
    }
  }

  // Position in this list is the number that kDefaultColumnIndices and kDefaultSortHierarchy refer
  // to: 6 is "Filename", 16 "Path", 21 "Songname", 23 "Time Played". Inserting or reordering
  // entries shifts the default columns and sort keys.
  ColumnDef columnDefs_[PlaylistWindowConfig::kBuiltInColumnCount] = {
      {"Album", 0, 110},       {"Artist", 0, 110},      {"Channels", 1, 35},
      {"Comment", 0, 110},     {"Copyright", 0, 220},   {"Duration", 1, 50},
      {"Filename", 0, 150},    {"Filesize", 1, 80},     {"Format", 0, 110},
      {"Frequency", 1, 80},    {"Full Path", 0, 250},   {"Genre", 0, 110},
      {"Homepage", 0, 110},    {"Last Played", 1, 140}, {"Location", 0, 110},
      {"Track No", 1, 50},     {"Path", 0, 150},        {"Rating", 1, 50},
      {"Realsize", 1, 80},     {"Releasedate", 0, 100}, {"Resolution", 1, 60},
      {"Songname", 0, 220},    {"Songs", 1, 40},        {"Time Played", 1, 60},
      {"Times Played", 1, 40}, {"Volume", 1, 50},       {"Song No.", 1, 40},
      {"T.Start", 1, 80},      {"T.End", 1, 80},
  };
  // Each element holds 0 from the ColumnIndex default until Point writes its value.
  ColumnIndex columnIndices_[std::size(kDefaultColumnIndices)];
  ColumnIndex sortKeys_[std::size(kDefaultSortHierarchy)];
};

}  // namespace

// A null source gives the defaults; any other source is copied whole, flags and saved arrays
// included.
PlaylistWindowConfig::PlaylistWindowConfig(const PlaylistWindowConfig* source) {
  if (source != nullptr) {
    CopyFrom(*source);
  } else {
    SetDefaults();
  }
}

void PlaylistWindowConfig::SetDefaults() {
  modified = 0;
  extraflag = 0;
  autoload = 1;
  autosave = 1;
  saveconfigonclose = 1;
  AssignText(&currentlist, "default.playlist");
  AssignText(&lists, "");
  AssignText(&add, "");
  AssignText(&backimages, "");
  AssignText(&title, "");
  listfollowsprogress = 1;
  reversesort = 0;
  autosort = 0;
  openwindow = 1;
  alwaysontop = 0;
  hidecaption = 0;
  hidefromtaskbar = 0;
  colormode = 0;
  fontheight = 80;
  fontweight = 0;
  fontitalic = 0;
  fontunderline = 0;
  fontstrikeout = 0;
  AssignText(&fontfacename, "MS Sans Serif");
  normalbackcolor = 0x000000;
  normaltextcolor = 0xE6E6E6;
  playingtextcolor = 0xE6E6E6;
  playingbackcolor = 0x646464;
  selectedtextcolor = 0xFFFFFF;
  selectedbackcolor = 0x500000;  // blue 80
  sublisttextcolor = 0xE6E6E6;
  sublistbackcolor = 0x005000;  // green 80
  gridcolor = 0xE6E6E6;
  AssignText(&backgroundimagename, "");
  showbackgroundimage = 0;
  showhgrid = 0;
  showvgrid = 0;
  bubblecomplete = 1;
  opacity = 0.0f;
  inactivonly = 0;
  shortcut = 0;
  stickyroot = 0;

  // Sharing these arrays means a new config allocates no column entries of its own here.
  const DefaultArrays& defaults = DefaultArrays::Get();
  fields.Share(defaults.fields);
  columns.Share(defaults.columns);
  sorthierarchy.Share(defaults.sorthierarchy);
  savedflag = 0;
  // Runs after the arrays are shared, so the saved arrays start equal to the default ones.
  SaveArrays();
}

PlaylistWindowConfig& PlaylistWindowConfig::CopyFrom(const PlaylistWindowConfig& source) {
  // Copying onto itself would change nothing, so it returns before any AssignText or Copy runs.
  if (&source == this) return *this;
  // The modified flag is carried too, so a copy of a changed config also reads as modified.
  modified = source.modified;
  extraflag = source.extraflag;
  autoload = source.autoload;
  autosave = source.autosave;
  saveconfigonclose = source.saveconfigonclose;
  AssignText(&currentlist, source.currentlist.GetText());
  AssignText(&lists, source.lists.GetText());
  AssignText(&add, source.add.GetText());
  AssignText(&backimages, source.backimages.GetText());
  AssignText(&title, source.title.GetText());
  listfollowsprogress = source.listfollowsprogress;
  reversesort = source.reversesort;
  autosort = source.autosort;
  openwindow = source.openwindow;
  alwaysontop = source.alwaysontop;
  hidecaption = source.hidecaption;
  hidefromtaskbar = source.hidefromtaskbar;
  colormode = source.colormode;
  fontheight = source.fontheight;
  fontweight = source.fontweight;
  fontitalic = source.fontitalic;
  fontunderline = source.fontunderline;
  fontstrikeout = source.fontstrikeout;
  AssignText(&fontfacename, source.fontfacename.GetText());
  normalbackcolor = source.normalbackcolor;
  normaltextcolor = source.normaltextcolor;
  playingtextcolor = source.playingtextcolor;
  playingbackcolor = source.playingbackcolor;
  selectedtextcolor = source.selectedtextcolor;
  selectedbackcolor = source.selectedbackcolor;
  sublisttextcolor = source.sublisttextcolor;
  sublistbackcolor = source.sublistbackcolor;
  gridcolor = source.gridcolor;
  AssignText(&backgroundimagename, source.backgroundimagename.GetText());
  showbackgroundimage = source.showbackgroundimage;
  showhgrid = source.showhgrid;
  showvgrid = source.showvgrid;
  bubblecomplete = source.bubblecomplete;
  opacity = source.opacity;
  inactivonly = source.inactivonly;
  shortcut = source.shortcut;
  stickyroot = source.stickyroot;
  // The arrays go through Copy here, not Share as in SetDefaults and SaveArrays.
  fields.Copy(source.fields);
  columns.Copy(source.columns);
  sorthierarchy.Copy(source.sorthierarchy);
  savedflag = source.savedflag;
  // The saved arrays come from the source's saved arrays, not from this config's current ones, so
  // they stay matched with the savedflag copied just above.
  savedfields.Copy(source.savedfields);
  savedcolumns.Copy(source.savedcolumns);
  savedsorthierarchy.Copy(source.savedsorthierarchy);
  return *this;
}

// Values at or above the floor pass unchanged, and a NaN fails the comparison and stays. A config
// fresh from SetDefaults has opacity 0.0, which becomes kOpacityFloor whenever the floor is above
// zero.
void PlaylistWindowConfig::ApplyOpacityFloor() {
  if (opacity < kOpacityFloor) opacity = kOpacityFloor;
}

// Makes the current arrays the saved ones and clears savedflag; SetDefaults calls this last.
void PlaylistWindowConfig::SaveArrays() {
  savedfields.Share(fields);
  savedcolumns.Share(columns);
  savedsorthierarchy.Share(sorthierarchy);
  savedflag = 0;
}
