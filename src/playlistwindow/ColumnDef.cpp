#include "playlistwindow/ColumnDef.h"

#include <new>

ColumnDef::ColumnDef() : align(-1), width(-1) {}

ColumnDef::ColumnDef(const char* caption, int32_t alignment, int32_t columnWidth)
    : name(caption), align(alignment), width(columnWidth) {
  if (name.GetText() == nullptr) throw std::bad_alloc();
}

ColumnDef::ColumnDef(const ColumnDef& other)
    : name(other.name), align(other.align), width(other.width) {
  if (name.GetText() == nullptr) throw std::bad_alloc();
}
