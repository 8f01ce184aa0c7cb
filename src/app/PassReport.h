#ifndef CFG2XCF_APP_PASSREPORT_H_
#define CFG2XCF_APP_PASSREPORT_H_

#include <string>

#include "app/Console.h"
#include "app/PassObserver.h"

// The observer of a pass started with --dry-run or --verbose: it prints one
// line per outcome as the pass settles it, paths relative to the client
// folder:
//   converted jarvui.cfg to jarvui.xcf
//   converted userpresets/party.cfg to userpresets/party.xcf, replacing an older one
//   converted jarvui.cfg to jarvui.xcf, but its delete may not survive a power
//     cut: the folder could not be synced: Input/output error
//   kept userpresets/b.cfg: wrong signature
//   kept userpresets/a.cfg: userpresets/a.xcf could not be stored: No space left on device
// the system's own words following the step that failed with them. A
// preset folder that cannot be entered or listed in full gets one line for
// all its files:
//   kept userpresets/*.cfg: the folder could not be entered: Permission denied
// A dry run says "would convert" and "would keep" instead, and otherwise
// prints the very same lines. It holds nothing of the pass: each line is
// made from its outcome alone. Printing is best effort: a line that cannot
// be printed (memory running out for it) is left out.
class PassReport final : public PassObserver {
 public:
  enum class Mode { kDryRun, kReal };

  PassReport(Mode mode, Console& console) : mode_(mode), console_(console) {}

  void FileSettled(const FileOutcome& outcome) override;
  void FolderKept(const FolderOutcome& outcome) override;
  void FileTidied(const TidyOutcome& outcome) override;

 private:
  // Prints the line of a file kept: its path, then why, from `why`.
  void PrintKept(const std::string& path, const std::string& why);

  Mode mode_;
  Console& console_;
};

// Why a legacy file could not be read: "cannot be read", "wrong signature"...
// Null for kRead and kMissing, which are no reason to keep a file. The
// lines of a pass and --print's message say it alike.
const char* ReadFailureText(LegacyReadOutcome outcome);

// A path the user gave or the system named, as a line shows it without
// letting it act on the terminal or forge a line: each byte of a control
// character (C0, DEL, C1; a byte 0x80 to 0x9F that is no part of a UTF-8
// sequence counts as C1) as its C escape (a line feed as \n, an escape as
// \033, U+0085 as \302\205), and a backslash that separates no folders as
// \\, as the lines show names. Throws std::bad_alloc.
std::string PrintablePath(const std::string& path);

#endif  // CFG2XCF_APP_PASSREPORT_H_
