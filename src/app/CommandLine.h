#ifndef CFG2XCF_APP_COMMANDLINE_H_
#define CFG2XCF_APP_COMMANDLINE_H_

#include <string>
#include <vector>

// What the command line asks for. Without arguments: the conversion pass
// the client's installer runs, silent and always with exit status 0. Every
// other form is for the people who support the client's users:
//   --dry-run [FOLDER]   what the pass would do, changing nothing
//   --verbose [FOLDER]   the pass, printing what it does
//   --print FILE         the document of one legacy file, on standard output
//   -h, --help; -V, --version
// An operand may also follow its option after '=' (--print=FILE), and '--'
// ends the options: what follows it is an operand even when it begins
// with '-'.
struct Command {
  enum class Action { kConvert, kDryRun, kVerbose, kPrint, kHelp, kVersion, kUsageError };

  Action action = Action::kConvert;
  // The FOLDER of a dry or verbose run (empty: the current directory), the
  // FILE to print.
  std::string operand;
  // For kUsageError: what is wrong, for instance "unknown option '--x'".
  std::string error;
};

// Reads the arguments that follow the program's name. Before '--', an
// argument that begins with '-' counts as an option, so that a misspelt
// option is never taken for a folder; an empty operand is refused, never
// taken for the current folder. Throws std::bad_alloc when memory runs out.
Command ParseCommandLine(const std::vector<std::string>& arguments);

// The last line (with its line feed) printed to standard error, after what
// is wrong, for a command line that cannot be understood.
extern const char kTryHelpLine[];
// What --help prints.
extern const char kHelpText[];
// What --version prints.
extern const char kVersionText[];

// The exit statuses of the options (the run without arguments always gives
// kExitDone).
constexpr int kExitDone = 0;           // done; every legacy file was (or would be) converted
constexpr int kExitFilesKept = 1;      // some legacy files stay (or would), or a delete is in doubt
constexpr int kExitCannotProceed = 2;  // a usage error, or the input or output cannot be handled

#endif  // CFG2XCF_APP_COMMANDLINE_H_
