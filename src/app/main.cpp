#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/ConverterApp.h"
#include "app/SupportCommands.h"
#include "platform/MemoryBudget.h"
#include "platform/Platform.h"
#include "platform/Utf16.h"

namespace {

// Without arguments: the one silent pass, whose exit status is 0 whatever
// happened. With arguments: the support commands, which print and report
// through their exit status. `makeArguments` gives the arguments after the
// program's name; it is called only when there are some.
template <typename MakeArguments>
int Run(int argc, MakeArguments makeArguments) {
  platform::IgnoreResourceSignals();
  platform::SetMemoryBudget(platform::DefaultMemoryBudget());
  platform::ReleaseLargeBlocksAtOnce();
  if (argc <= 1) {
    ConverterApp app;
    app.InitInstance();  // lets no error escape
    return 0;
  }
  StandardConsole console;
  Command command;
  try {
    command = ParseCommandLine(makeArguments());
  } catch (...) {
    console.PrintError("cfg2xcf: memory ran out\n");
    return kExitCannotProceed;
  }
  return RunSupportCommand(command, console);
}

}  // namespace

#ifdef _WIN32
// Windows gives the arguments as wide characters (the program is linked
// with -municode), so that names outside the code page arrive intact; they
// go on in UTF-8, as every name does.
int wmain(int argc, wchar_t** argv) {
  return Run(argc, [&] { return platform::Utf8Arguments(argc - 1, argv + 1); });
}
#else
int main(int argc, char** argv) {
  return Run(argc, [&] { return std::vector<std::string>(argv + 1, argv + argc); });
}
#endif
