#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/ConverterApp.h"
#include "app/SupportCommands.h"
#include "platform/MemoryBudget.h"
#include "platform/Platform.h"

// Without arguments: the one silent pass, whose exit status is 0 whatever
// happened. With arguments: the support commands, which print and report
// through their exit status.
int main(int argc, char** argv) {
  platform::IgnoreResourceSignals();
  platform::SetMemoryBudget(platform::DefaultMemoryBudget());
  platform::ReleaseLargeBlocksAtOnce();
  if (argc <= 1) {
    try {
      ConverterApp app;
      app.InitInstance();
    } catch (...) {
    }
    return 0;
  }
  StandardConsole console;
  Command command;
  try {
    command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (...) {
    console.PrintError("cfg2xcf: memory ran out\n");
    return kExitCannotProceed;
  }
  return RunSupportCommand(command, console);
}
