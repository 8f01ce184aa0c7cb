#ifndef CFG2XCF_CONTRACT_DOCUMENTSINKS_H_
#define CFG2XCF_CONTRACT_DOCUMENTSINKS_H_

#include <cstddef>
#include <string>

#include "platform/AtomicStore.h"
#include "xml/DocumentSink.h"

// Where the converters' documents go: into a string in memory, or straight
// into a file being stored. Write throws std::bad_alloc when memory runs out.

// Appends every byte handed over to a string the caller owns.
class StringSink : public DocumentSink {
 public:
  // `out` must outlive the sink.
  explicit StringSink(std::string* out) : out_(out) {}
  void Write(const char* bytes, size_t size) override { out_->append(bytes, size); }

 private:
  std::string* out_;
};

// Writes every byte handed over straight into a file being stored as
// `path` (see platform::PendingFile), which joins a StoreGroup or is stored
// alone:
//   StoredDocument document(group);
//   if (document.Create(path)) WriteDocument(addDocument, &document);
//   return document.Store(stored);
// A document dropped before it was stored leaves no temporary.
class StoredDocument : public DocumentSink {
 public:
  // `group`, when given, must outlive the document; without one the
  // document is stored alone and durably.
  explicit StoredDocument(platform::StoreGroup* group) : group_(group) {}

  // Begins the file `path` (see platform::StoreGroup::Create and
  // platform::PendingFile::Create). Throws std::bad_alloc.
  bool Create(const char* path);
  // Writes the bytes into the file; after a write that failed, the rest
  // are dropped, and Store fails.
  void Write(const char* bytes, size_t size) override;
  // Ends the document. With a group the file, every byte written, joins
  // it: true then says it joined, and the group's commit syncs and renames
  // it, its caller syncing the folder. Without one the file is stored on
  // its own (see platform::PendingFile::CommitAlone): true when it is
  // durable. Otherwise false, with `*stored` (when given) saying why and
  // platform::LastError() the error of the step that failed; a joined
  // file's result is the group's after its commit. Throws std::bad_alloc,
  // leaving the file to be abandoned.
  bool Store(platform::StoreResult* stored);

 private:
  platform::StoreGroup* group_;
  platform::PendingFile file_;
};

#endif  // CFG2XCF_CONTRACT_DOCUMENTSINKS_H_
