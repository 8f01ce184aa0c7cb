/*
 * Fills alignment and width directly; the caption goes through AssignText, so each column owns its
 * text.
 */
#include "playlistwindow/ColumnDef.h"

ColumnDef::ColumnDef() : align(-1), width(-1) {}

ColumnDef::ColumnDef(const char* caption, int32_t alignment, int32_t columnWidth)
    : align(alignment), width(columnWidth) {
  AssignText(&name, caption);
}

ColumnDef::ColumnDef(const ColumnDef& other) : align(other.align), width(other.width) {
  AssignText(&name, other.name.GetText());
}
