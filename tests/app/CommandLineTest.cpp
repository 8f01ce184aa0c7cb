/*
 * Checks ParseCommandLine against a table of argument lists, each row giving the arguments, the
 * action expected, and one string that is either the expected operand or the expected error text.
 * A single test walks the table, tracing each row by its arguments so a failing row can be found
 * among the many, and checks that a command carries an operand or an error but never both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using Action = Command::Action;
using Arguments = std::vector<std::string>;

// Options take their operand either as the next argument or after '=', and '--' ends the options,
// so rows cover both spellings of each option as well as every refusal expected of them.
TEST(CommandLineTest, ReadsEveryFormAndRefusesTheRest) {
  const struct {
    Arguments arguments;
    Action action;
    // Read as the operand when action is anything but kUsageError, and as the error text when it
    // is; the loop expects the other field to be empty in each case.
    std::string operandOrError;
  } cases[] = {
      {{}, Action::kConvert, ""},
      {{"--dry-run"}, Action::kDryRun, ""},
      {{"--dry-run", "client folder"}, Action::kDryRun, "client folder"},
      {{"--dry-run=client folder"}, Action::kDryRun, "client folder"},
      {{"--verbose"}, Action::kVerbose, ""},
      {{"--verbose", "../c"}, Action::kVerbose, "../c"},
      {{"--verbose=a=b"}, Action::kVerbose, "a=b"},
      {{"--print", "jarvui.cfg"}, Action::kPrint, "jarvui.cfg"},
      {{"--print=jarvui.cfg"}, Action::kPrint, "jarvui.cfg"},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"-V"}, Action::kVersion, ""},
      // '--' ends the options: what follows is an operand, dash or not.
      {{"--print", "--", "-odd.cfg"}, Action::kPrint, "-odd.cfg"},
      {{"--dry-run", "--", "--verbose"}, Action::kDryRun, "--verbose"},
      {{"--dry-run", "--"}, Action::kDryRun, ""},
      {{"-h", "--"}, Action::kHelp, ""},
      {{"--"}, Action::kUsageError, "no option before '--'"},
      {{"--", "--help"}, Action::kUsageError, "unexpected argument '--help'"},
      {{"--print", "--"}, Action::kUsageError, "--print needs a FILE"},
      {{"--print", "--", "a", "b"}, Action::kUsageError, "unexpected argument 'b'"},
      {{"--print", "--", "--", "x"}, Action::kUsageError, "unexpected argument 'x'"},
      // What was typed in the client folder must never convert it.
      {{"-H"}, Action::kUsageError, "unknown option '-H'"},
      {{"-hV"}, Action::kUsageError, "unknown option '-hV'"},
      {{"-h=x"}, Action::kUsageError, "unknown option '-h=x'"},
      {{"--HELP"}, Action::kUsageError, "unknown option '--HELP'"},
      {{"--dry-run-x"}, Action::kUsageError, "unknown option '--dry-run-x'"},
      {{"--=x"}, Action::kUsageError, "unknown option '--=x'"},
      {{"--help=x"}, Action::kUsageError, "--help takes no value: '--help=x'"},
      {{"--version="}, Action::kUsageError, "--version takes no value: '--version='"},
      {{"folder"}, Action::kUsageError, "unexpected argument 'folder'"},
      {{"folder", "--dry-run"}, Action::kUsageError, "unexpected argument 'folder'"},
      {{""}, Action::kUsageError, "unexpected argument ''"},
      {{"--print"}, Action::kUsageError, "--print needs a FILE"},
      {{"--print", "a", "b"}, Action::kUsageError, "unexpected argument 'b'"},
      {{"--print=a", "b"}, Action::kUsageError, "unexpected argument 'b'"},
      {{"--dry-run", "a", "b"}, Action::kUsageError, "unexpected argument 'b'"},
      {{"--help", "x"}, Action::kUsageError, "unexpected argument 'x'"},
      {{"--version", "--help"}, Action::kUsageError, "unexpected option '--help'"},
      {{"-V", "-h"}, Action::kUsageError, "unexpected option '-h'"},
      // A misspelt option is no folder, and an empty name is not the current
      // folder, in either form.
      {{"--dry-run", "--verbos"}, Action::kUsageError, "unexpected option '--verbos'"},
      {{"--print", "-"}, Action::kUsageError, "unexpected option '-'"},
      {{"--verbose", ""}, Action::kUsageError, "--verbose given an empty name"},
      {{"--verbose="}, Action::kUsageError, "--verbose given an empty name"},
      {{"--dry-run="}, Action::kUsageError, "--dry-run given an empty name"},
      {{"--print", ""}, Action::kUsageError, "--print given an empty name"},
      {{"--print="}, Action::kUsageError, "--print given an empty name"},
      {{"--print", "--", ""}, Action::kUsageError, "--print given an empty name"},
  };
  // Each row is parsed on its own: nothing carries over between rows, so the order of the table
  // does not matter.
  for (const auto& c : cases) {
    std::string shown;
    // Bracketing each argument keeps empty and spaced ones visible, e.g. {"--print", ""} shows as
    // "[--print][]" and {"client folder"} as "[client folder]".
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    SCOPED_TRACE(shown);
    const Command command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.action, c.action);
    // A refused command line must come back with an empty operand, so nothing a caller reads from
    // it names a folder or file.
    if (c.action == Action::kUsageError) {
      EXPECT_EQ(command.error, c.operandOrError);
      EXPECT_EQ(command.operand, "");
    } else {
      // For kConvert, kHelp and kVersion rows the expected operand is "", so a stray operand on
      // those actions fails here.
      EXPECT_EQ(command.operand, c.operandOrError);
      EXPECT_EQ(command.error, "");
    }
  }
}

}  // namespace
