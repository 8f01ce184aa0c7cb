#ifndef CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_
#define CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_

#include <string>
#include <vector>

namespace platform {

// The path, from its folder, that DeleteFileIfUnchanged moves the legacy
// file `name` aside to: `name` in the scratch folder kAsideFolder. Throws
// std::bad_alloc.
std::string AsidePath(const std::string& name);

// The name of the legacy file that DeleteFileIfUnchanged moved aside to
// `asidePath` (see AsidePath). Throws std::bad_alloc.
std::string NameBeforeAside(const std::string& asidePath);

// What marks a file of a folder as the converter's own residue, as only the
// converter's files can be: the signature every legacy file of the folder
// begins with, and the first line of every document the converter writes.
struct ResidueSigns {
  const char* legacySignature;
  const char* documentHead;
};

// One file the tidy-up of an interrupted run dealt with.
struct TidiedFile {
  enum class Kind {
    kTemporaryDeleted,  // a temporary, deleted
    kMovedBack,         // a file left aside, back under its own name
    kLeftAside,         // a file left aside that could not be moved back
  };
  Kind kind = Kind::kTemporaryDeleted;
  std::string name;  // the temporary's name, or the aside path (see AsidePath)
  // For kLeftAside: the error of its move back (see LastError); 0 when its
  // own name is taken, most likely by a newer save.
  int error = 0;
};

// Tidies the current directory after a run that was interrupted there, so
// that this run starts as if none had been, touching only what can be
// nothing but the converter's residue, as `signs` tells it: deletes every
// temporary (see IsTemporaryName) that is a regular file whose bytes
// begin a document, which holds no settings that are not elsewhere, and
// moves every regular file of the converter's own scratch folder (see
// Platform::ListAsideFolder) whose name ends in ".cfg" and whose bytes
// begin with the legacy signature back to its name, never over a file
// there, where the listing that follows finds it; then removes the scratch
// folder when it is empty. A file left aside and a second name of it under
// its own name are one file: the aside name goes. A file left aside that
// cannot be moved back stays aside: it is never deleted, as it may be the
// only copy of its settings. Links, folders and special files, and files
// without the signs, are left alone, whatever their names. Each file dealt
// with is appended to `*tidied`, in the order it was. Deleting the
// temporary of a run still going is safe: its rename then fails and it
// keeps its legacy file. Never throws; when memory runs out, a file that
// was tidied or stays aside may go unnamed.
void RecoverInterruptedRun(const ResidueSigns& signs, std::vector<TidiedFile>* tidied);

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_
