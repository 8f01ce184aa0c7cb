#ifndef CFG2XCF_PLAYLISTWINDOW_COLUMNDEF_H_
#define CFG2XCF_PLAYLISTWINDOW_COLUMNDEF_H_

#include <cstdint>

#include "util/BlockAllocated.h"
#include "util/String.h"

// One column of the playlist: its caption, alignment code and width.
// Copying copies all three; a copy shares nothing with its source. Columns
// are allocated in blocks (BlockAllocated), since a damaged file can make
// millions of them; so columns are made and destroyed on one thread.
class ColumnDef : public BlockAllocated<ColumnDef> {
 public:
  // The state a column read from a legacy file starts from: no caption,
  // alignment and width both -1.
  ColumnDef();
  // Copies `caption`. Throws std::bad_alloc when memory runs out.
  ColumnDef(const char* caption, int32_t alignment, int32_t columnWidth);
  // Throws std::bad_alloc when memory runs out, rather than leaving a copy
  // without its caption.
  ColumnDef(const ColumnDef& other);
  ColumnDef& operator=(const ColumnDef&) = delete;

  String name;
  int32_t align;  // 0 left, 1 right; other codes are carried unchanged
  int32_t width;
};

#endif  // CFG2XCF_PLAYLISTWINDOW_COLUMNDEF_H_
