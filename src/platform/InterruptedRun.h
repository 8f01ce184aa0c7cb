#ifndef CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_
#define CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_

#include <string>

namespace platform {

// Whether `name` is a bare name DeleteFileIfUnchanged moves a file aside
// to: a name of at least one byte followed by kAsideSuffix.
bool IsAsideName(const std::string& name);

// Tidies the current directory after a run that was interrupted there, so
// that this run starts as if none had been: deletes every temporary (see
// IsTemporaryName), which holds no settings that are not elsewhere, and
// moves every file left aside (see IsAsideName) back to its name, where
// the listing that follows finds it. A file left aside whose name is taken
// stays aside, for a later run: it is never deleted, as it may be the only
// copy of its settings. Deleting the temporary of a run still going is
// safe: its rename then fails and it keeps its legacy file. Never throws.
void RecoverInterruptedRun();

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_INTERRUPTEDRUN_H_
