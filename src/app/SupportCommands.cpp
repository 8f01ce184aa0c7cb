#include "app/SupportCommands.h"

#include "app/DocumentPrint.h"
#include "clientconfig/ClientConfig.h"
#include "playlistwindow/PlaylistWindowConfig.h"

int RunSupportCommand(const Command& command, Console& console) {
  switch (command.action) {
    case Command::Action::kDryRun:
      return RunReportedPass<ClientConfig, PlaylistWindowConfig>(PassReport::Mode::kDryRun,
                                                                 command.operand, console);
    case Command::Action::kVerbose:
      return RunReportedPass<ClientConfig, PlaylistWindowConfig>(PassReport::Mode::kReal,
                                                                 command.operand, console);
    case Command::Action::kPrint:
      return PrintLegacyDocument(command.operand, console);
    case Command::Action::kHelp:
      console.Print(kHelpText);
      return kExitDone;
    case Command::Action::kVersion:
      console.Print(kVersionText);
      return kExitDone;
    case Command::Action::kConvert:
    case Command::Action::kUsageError:
      break;
  }
  try {
    console.PrintError("cfg2xcf: " + command.error + "\n" + kUsageLine);
  } catch (...) {
    console.PrintError(kUsageLine);
  }
  return kExitCannotProceed;
}
