#include "app/CommandLine.h"

#include <cstddef>

#ifndef CFG2XCF_VERSION
#error "the build defines CFG2XCF_VERSION"
#endif

const char kUsageLine[] =
    "usage: cfg2xcf [--dry-run [FOLDER] | --verbose [FOLDER] | --print FILE | --help | "
    "--version]\n";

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
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "Exit status: 0 when every legacy file is (or would be) converted, 1 when some stay,\n"
    "2 for a usage error or a file or folder that cannot be handled.\n";

const char kVersionText[] = "cfg2xcf " CFG2XCF_VERSION "\n";

namespace {

bool IsOption(const std::string& argument) { return !argument.empty() && argument[0] == '-'; }

Command UsageError(const std::string& error) {
  Command command;
  command.action = Command::Action::kUsageError;
  command.error = error;
  return command;
}

struct OptionForm {
  const char* name;
  Command::Action action;
  size_t minOperands;
  size_t maxOperands;
};

constexpr OptionForm kOptions[] = {
    {"--dry-run", Command::Action::kDryRun, 0, 1},
    {"--verbose", Command::Action::kVerbose, 0, 1},
    {"--print", Command::Action::kPrint, 1, 1},
    {"--help", Command::Action::kHelp, 0, 0},
    {"--version", Command::Action::kVersion, 0, 0},
};

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Command{};
  const std::string& option = arguments[0];
  for (const OptionForm& form : kOptions) {
    if (option != form.name) continue;
    const size_t operands = arguments.size() - 1;
    if (operands > form.maxOperands) {
      return UsageError(IsOption(arguments[1 + form.maxOperands])
                            ? "unexpected option '" + arguments[1 + form.maxOperands] + "'"
                            : "unexpected argument '" + arguments[1 + form.maxOperands] + "'");
    }
    if (operands < form.minOperands) return UsageError(option + " needs a FILE");
    if (operands == 1 && IsOption(arguments[1])) {
      return UsageError("unexpected option '" + arguments[1] + "'");
    }
    // An empty operand is most likely a script's empty variable: the current
    // folder is not taken for it.
    if (operands == 1 && arguments[1].empty()) return UsageError(option + " given an empty name");
    Command command;
    command.action = form.action;
    if (operands == 1) command.operand = arguments[1];
    return command;
  }
  return UsageError(IsOption(option) ? "unknown option '" + option + "'"
                                     : "unexpected argument '" + option + "'");
}
