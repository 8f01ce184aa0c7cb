#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = Command::Action;
using Arguments = std::vector<std::string>;

TEST(CommandLineTest, ReadsEveryFormAndRefusesTheRest) {
  const struct {
    Arguments arguments;
    Action action;
    std::string operandOrError;
  } cases[] = {
      {{}, Action::kConvert, ""},
      {{"--dry-run"}, Action::kDryRun, ""},
      {{"--dry-run", "client folder"}, Action::kDryRun, "client folder"},
      {{"--verbose"}, Action::kVerbose, ""},
      {{"--verbose", "../c"}, Action::kVerbose, "../c"},
      {{"--print", "jarvui.cfg"}, Action::kPrint, "jarvui.cfg"},
      {{"--help"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      // What was typed in the client folder must never convert it.
      {{"-h"}, Action::kUsageError, "unknown option '-h'"},
      {{"--HELP"}, Action::kUsageError, "unknown option '--HELP'"},
      {{"--dry-run=x"}, Action::kUsageError, "unknown option '--dry-run=x'"},
      {{"folder"}, Action::kUsageError, "unexpected argument 'folder'"},
      {{""}, Action::kUsageError, "unexpected argument ''"},
      {{"--print"}, Action::kUsageError, "--print needs a FILE"},
      {{"--print", "a", "b"}, Action::kUsageError, "unexpected argument 'b'"},
      {{"--dry-run", "a", "b"}, Action::kUsageError, "unexpected argument 'b'"},
      {{"--help", "x"}, Action::kUsageError, "unexpected argument 'x'"},
      {{"--version", "--help"}, Action::kUsageError, "unexpected option '--help'"},
      // A misspelt option is no folder, and an empty name is not the current
      // folder.
      {{"--dry-run", "--verbos"}, Action::kUsageError, "unexpected option '--verbos'"},
      {{"--print", "-"}, Action::kUsageError, "unexpected option '-'"},
      {{"--verbose", ""}, Action::kUsageError, "--verbose given an empty name"},
      {{"--print", ""}, Action::kUsageError, "--print given an empty name"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    SCOPED_TRACE(shown);
    const Command command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.action, c.action);
    if (c.action == Action::kUsageError) {
      EXPECT_EQ(command.error, c.operandOrError);
      EXPECT_EQ(command.operand, "");
    } else {
      EXPECT_EQ(command.operand, c.operandOrError);
      EXPECT_EQ(command.error, "");
    }
  }
}

}  // namespace
