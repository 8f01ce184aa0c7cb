/*
 * Turns the program's arguments into one Command and holds the texts printed for help, version and
 * usage errors. ParseCommandLine walks the arguments once, remembering the one option seen,
 * whether it got an operand and whether '--' ended the options. It looks each option up in
 * kOptions, and the first problem returns a kUsageError Command at once. Only after the last
 * argument is checked does the chosen option's action go into the result.
 */
#include "app/CommandLine.h"

#include <cstddef>

#ifndef CFG2XCF_VERSION
#error "the build defines CFG2XCF_VERSION"
#endif

const char kTryHelpLine[] = "Try 'cfg2xcf --help'.\n";

const char kHelpText[] =
    "usage: cfg2xcf [--dry-run [FOLDER] | --verbose [FOLDER] | --print FILE | --help | "
    "--version]\n"
    "\n"
    "Converts the legacy settings of the client folder that is the current directory:\n"
    "jarvui.cfg into jarvui.xcf and every userpresets/*.cfg into its .xcf file. Each legacy\n"
    "file is deleted once its XML file is safely stored. Without arguments it prints nothing\n"
    "and always exits with status 0, as the client's installer expects.\n"
    "\n"
    "  --dry-run [FOLDER]  show what a conversion of FOLDER (default: the current folder)\n"
    "                      would do, one line per legacy file, changing nothing\n"
    "  --verbose [FOLDER]  convert FOLDER, printing one line per legacy file\n"
    "  --print FILE        write the XML document of one legacy file (a client configuration\n"
    "                      or a preset) to standard output, changing nothing\n"
    "  -h, --help          show this text\n"
    "  -V, --version       show the version\n"
    "\n"
    "FOLDER and FILE may also follow their option after '=' (--print=FILE). After '--' an\n"
    "argument is FOLDER or FILE even when it begins with '-' (--print -- -old.cfg). An empty\n"
    "FOLDER or FILE (--verbose= or --verbose \"\") is an error, never the current folder.\n"
    "\n"
    "Exit status: 0 when every legacy file is (or would be) converted, 1 when some stay\n"
    "or a delete may not survive a power cut, 2 for a usage error, a file or folder that\n"
    "cannot be handled, or standard output that cannot be written.\n";

const char kVersionText[] = "cfg2xcf " CFG2XCF_VERSION "\n";

namespace {

// A lone "-" also counts as an option, and is then refused as unknown.
bool IsOption(const std::string& argument) { return !argument.empty() && argument[0] == '-'; }

Command UsageError(const std::string& error) {
  Command command;
  command.action = Command::Action::kUsageError;
  command.error = error;
  return command;
}

// takesOperand means the option may be given a FOLDER or FILE; needsOperand means it must be, as
// with --print.
struct OptionForm {
  const char* name;
  const char* shortName;  // null: none
  Command::Action action;
  bool takesOperand;
  bool needsOperand;
};

constexpr OptionForm kOptions[] = {
    {"--dry-run", nullptr, Command::Action::kDryRun, true, false},
    {"--verbose", nullptr, Command::Action::kVerbose, true, false},
    {"--print", nullptr, Command::Action::kPrint, true, true},
    {"--help", "-h", Command::Action::kHelp, false, false},
    {"--version", "-V", Command::Action::kVersion, false, false},
};

// The option `name` names (a long name without its "=VALUE", or a short
// name); null when none does.
const OptionForm* FindOption(const std::string& name) {
  for (const OptionForm& form : kOptions) {
    if (name == form.name || (form.shortName != nullptr && name == form.shortName)) return &form;
  }
  return nullptr;
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  // No arguments at all gives the default kConvert Command.
  if (arguments.empty()) return Command{};
  const OptionForm* option = nullptr;
  bool hasOperand = false;
  bool optionsEnded = false;
  Command command;
  for (const std::string& argument : arguments) {
    // Only the first '--' ends the options; a later one is handled as an operand or refused.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && IsOption(argument)) {
      // A second option is refused wherever it stands, so "--verbose --print x" fails instead of
      // picking one.
      if (option != nullptr) return UsageError("unexpected option '" + argument + "'");
      // Only a long option takes its operand after '='.
      const size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
      // For "--print=a.cfg", equals is 7, so "--print" is looked up and "a.cfg" becomes the
      // operand. For "-h=x", equals stays npos, and "-h=x" itself is looked up and refused as
      // unknown.
      option = FindOption(argument.substr(0, equals));
      if (option == nullptr) return UsageError("unknown option '" + argument + "'");
      // An option with no '=' may still get its operand from the next argument.
      if (equals == std::string::npos) continue;
      if (!option->takesOperand) {
        return UsageError(std::string(option->name) + " takes no value: '" + argument + "'");
      }
      command.operand = argument.substr(equals + 1);
      hasOperand = true;
    } else {
      // A plain argument is accepted only as the single operand of an option that takes one.
      // Before any option, after --help, or as a second operand, it is refused.
      if (option == nullptr || !option->takesOperand || hasOperand) {
        return UsageError("unexpected argument '" + argument + "'");
      }
      command.operand = argument;
      hasOperand = true;
    }
    // An empty operand is most likely a script's empty variable: the current
    // folder is not taken for it.
    if (command.operand.empty()) {
      return UsageError(std::string(option->name) + " given an empty name");
    }
  }
  // Reached with no option only for the single argument '--': any other argument either sets the
  // option or has already returned an error.
  if (option == nullptr) return UsageError("no option before '--'");
  if (option->needsOperand && !hasOperand) {
    return UsageError(std::string(option->name) + " needs a FILE");
  }
  command.action = option->action;
  return command;
}
