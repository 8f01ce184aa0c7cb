#ifndef CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_
#define CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_

#include <string>
#include <vector>

namespace platform {

// The name of the legacy file that DeleteFileIfUnchanged moved aside as
// `asideName`: a legacy file's name (ending in ".cfg") followed by
// kAsideSuffix. Throws std::bad_alloc.
std::string NameBeforeAside(const std::string& asideName);

// A file left aside that RecoverInterruptedRun could not move back.
struct LeftAsideFile {
  std::string name;  // its aside name
  // The error of its move back (see LastError); 0 when its own name is
  // taken, most likely by a newer save.
  int error = 0;
};

// Tidies the current directory after a run that was interrupted there, so
// that this run starts as if none had been: deletes every temporary (see
// IsTemporaryName), which holds no settings that are not elsewhere, and
// moves every file left aside (a name ending in ".cfg", then kAsideSuffix)
// back to its name, where the listing that follows finds it. A file left aside that cannot be moved
// back stays aside and is appended to `*leftAside`: it is never deleted, as
// it may be the only copy of its settings. An entry with an aside name that
// is a folder or a special file is left alone. Deleting the temporary of a
// run still going is safe: its rename then fails and it keeps its legacy
// file. Never throws; when memory runs out, a file that stays aside may go
// unnamed.
void RecoverInterruptedRun(std::vector<LeftAsideFile>* leftAside);

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_
