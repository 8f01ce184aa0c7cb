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
// nothing but the converter's residue: deletes every temporary (see
// IsTemporaryName) that is a regular file whose bytes begin a document (or
// are the start of `documentHead`, the first line of every document), which
// holds no settings that are not elsewhere, and moves every regular file or
// link of the converter's own scratch folder (see Platform::ListAsideFolder)
// whose name ends in ".cfg" back to its name, never over an entry there,
// where the listing that follows finds it; then removes the scratch folder
// when it is empty. Only a run moves files into its own scratch folder, and
// only legacy files. A file left aside and a second name of it under its
// own name are one file: the aside name goes. A file left aside that
// cannot be moved back stays aside: it is never deleted, as it may be the
// only copy of its settings. Folders and special files, and temporaries
// without the document's first bytes, are left alone, whatever their
// names. Each file dealt with is appended to `*tidied`, in the order it
// was. Deleting the temporary of a run still going is safe: its rename then
// fails and it keeps its legacy file. Never throws; when memory runs out, a
// file that was tidied or stays aside may go unnamed.
void RecoverInterruptedRun(const char* documentHead, std::vector<TidiedFile>* tidied);

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_
