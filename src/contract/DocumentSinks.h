#ifndef CFG2XCF_CONTRACT_DOCUMENTSINKS_H_
#define CFG2XCF_CONTRACT_DOCUMENTSINKS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/AtomicStore.h"
#include "xml/DocumentSink.h"

// Where the converters' documents go: into a string in memory, or gathered
// for storing as a file. Write throws std::bad_alloc when memory runs out.

// Appends every byte handed over to a string the caller owns.
class StringSink : public DocumentSink {
 public:
  // `out` must outlive the sink.
  explicit StringSink(std::string* out) : out_(out) {}
  void Write(const char* bytes, size_t size) override { out_->append(bytes, size); }

 private:
  std::string* out_;
};

// Keeps the bytes handed over as they came, piece by piece, for storing as
// one file: a large document's pieces, a segment of the writer each, are
// copied once, one at a time, and no allocation needs room for all of it.
class GatheredDocument : public DocumentSink {
 public:
  void Write(const char* bytes, size_t size) override { pieces_.emplace_back(bytes, size); }

  // Stores every byte gathered, in order, as the file `path` (see
  // platform::StoreFileAtomically, which gives the result and the errors).
  bool Store(const char* path, platform::FolderSync folderSync,
             platform::StoreResult* result) const;

 private:
  std::vector<std::string> pieces_;  // in document order
};

#endif  // CFG2XCF_CONTRACT_DOCUMENTSINKS_H_
