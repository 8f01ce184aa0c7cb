#ifndef CFG2XCF_APP_PASSREPORT_H_
#define CFG2XCF_APP_PASSREPORT_H_

#include <set>
#include <string>

#include "app/Console.h"
#include "app/PassObserver.h"

// The observer of a pass started with --dry-run or --verbose: it prints one
// line per legacy file as soon as the pass has settled what becomes of it,
// and counts the files that stay. Paths are relative to the client folder:
//   converted jarvui.cfg to jarvui.xcf
//   converted userpresets/party.cfg to userpresets/party.xcf, replacing an older one
//   kept userpresets/b.cfg: wrong signature
// A preset folder that cannot be entered or listed in full gets one line
// for all its files, counted as one:
//   kept userpresets/*.cfg: the folder could not be entered
// A dry run says "would convert" and "would keep" instead, and otherwise
// prints the very same lines. A legacy file that is missing (a folder
// without a client configuration) gets no line. Printing is best effort: a
// line that cannot be printed is still counted.
class PassReport final : public PassObserver {
 public:
  enum class Mode { kDryRun, kReal };

  PassReport(Mode mode, Console& console) : mode_(mode), console_(console) {}

  // Legacy files reported as staying.
  int keptFiles() const { return kept_; }
  // Legacy files reported, converted or staying: 0 when the pass found none.
  int reportedFiles() const { return converted_ + kept_; }

  void EnteredFolder(const char* folder) override;
  void FolderNotEntered(const char* folder) override;
  void LeftAside(const std::string& name) override;
  void FolderNotListed() override;
  void Collides(const std::string& name, const std::string& partner) override;
  void Read(const char* name, LegacyReadOutcome outcome) override;
  void Stored(const char* name, platform::StoreResult result) override;
  void Deleted(const char* name, DeleteOutcome outcome) override;

 private:
  // Prints the line of `name`, converted.
  void Converted(const char* name);
  // Counts `name` as staying and prints its line with the reason `why`,
  // which `describe` writes, given the path of `name`'s document.
  template <typename Describe>
  void Kept(const char* name, Describe describe);
  // The paths of `name` and of its document as the lines show them: the
  // folder, then the name with every control byte and backslash escaped.
  std::string PathOf(const std::string& name) const;
  std::string DocumentPathOf(const std::string& name) const;
  void PrintLine(const std::string& line);

  Mode mode_;
  Console& console_;
  // Where the names lie: "" or the preset folder with the platform's
  // separator.
  std::string folder_;
  // The legacy files whose documents replaced older ones, until their
  // deletes.
  std::set<std::string> replacing_;
  int converted_ = 0;
  int kept_ = 0;
};

// Why a legacy file could not be read: "cannot be read", "wrong signature"...
// Null for kRead and kMissing, which are no reason to keep a file. The
// lines of a pass and --print's message say it alike.
const char* ReadFailureText(LegacyReadOutcome outcome);

// A path the user gave or the system named, as a line shows it without
// letting it act on the terminal or forge a line: each control byte as its
// C escape (a line feed as \n, an escape as \033), and a backslash that
// separates no folders as \\, as the lines show names. Throws
// std::bad_alloc.
std::string PrintablePath(const std::string& path);

#endif  // CFG2XCF_APP_PASSREPORT_H_
