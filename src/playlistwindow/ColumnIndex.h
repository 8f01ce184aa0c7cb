#ifndef CFG2XCF_PLAYLISTWINDOW_COLUMNINDEX_H_
#define CFG2XCF_PLAYLISTWINDOW_COLUMNINDEX_H_

#include <cstdint>

#include "util/BlockAllocated.h"

// One entry of a preset's visible columns or sort keys: the 0-based index
// of a column entry, carried as a plain number and read as one. Entries are
// allocated in blocks (BlockAllocated), since a damaged file can make
// millions of them; so they are made and destroyed on one thread.
struct ColumnIndex : BlockAllocated<ColumnIndex> {
  explicit ColumnIndex(int32_t index = 0) : value(index) {}
  operator int32_t() const { return value; }

  int32_t value;
};

#endif  // CFG2XCF_PLAYLISTWINDOW_COLUMNINDEX_H_
