#include "app/SupportCommands.h"

#include <optional>
#include <string>

#include "app/ConversionPass.h"
#include "app/DocumentPrint.h"
#include "contract/LegacyFileNames.h"
#include "platform/CurrentDirGuard.h"
#include "platform/DryRunPlatform.h"
#include "platform/Platform.h"

namespace {

// The current directory's path; "." when it cannot be had. Throws
// std::bad_alloc.
std::string CurrentFolderPath() {
  const std::string path = platform::CurrentDirPath(platform::CurrentPlatform());
  return path.empty() ? "." : path;
}

// Passes the outcomes of a pass on to `report` and counts them, for the
// exit status and the line of a pass that found no legacy file.
class CountedReport final : public PassObserver {
 public:
  explicit CountedReport(PassObserver& report) : report_(report) {}

  // Outcomes that leave something to be done: a legacy file kept (a
  // folder's counts as one), or one converted whose delete is in doubt.
  int unfinished() const { return kept_ + inDoubt_; }
  // Outcomes of any kind: 0 when the pass found no legacy file.
  int settled() const { return converted_ + kept_; }

  void FileSettled(const FileOutcome& outcome) override {
    ++(outcome.converted ? converted_ : kept_);
    if (outcome.deleteInDoubt) ++inDoubt_;
    report_.FileSettled(outcome);
  }
  void FolderKept(const FolderOutcome& outcome) override {
    ++kept_;
    report_.FolderKept(outcome);
  }
  void FileTidied(const TidyOutcome& outcome) override { report_.FileTidied(outcome); }

 private:
  PassObserver& report_;
  int converted_ = 0;
  int kept_ = 0;
  int inDoubt_ = 0;  // of converted_
};

int CarryOut(const Command& command, Console& console) {
  switch (command.action) {
    case Command::Action::kDryRun:
      return RunReportedPass(kLegacyConverters, PassReport::Mode::kDryRun, command.operand,
                             console);
    case Command::Action::kVerbose:
      return RunReportedPass(kLegacyConverters, PassReport::Mode::kReal, command.operand, console);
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
    console.PrintError("cfg2xcf: " + PrintablePath(command.error) + "\n" + kTryHelpLine);
  } catch (...) {
    console.PrintError(kTryHelpLine);
  }
  return kExitCannotProceed;
}

// What was lost when standard output did not take all that `command`
// printed. Throws std::bad_alloc.
std::string LostOutputText(const Command& command) {
  const std::string lost = "cfg2xcf: standard output could not be written";
  switch (command.action) {
    case Command::Action::kDryRun:
      return lost + ": some lines of the dry run are missing\n";
    case Command::Action::kVerbose:
      return lost +
             ": some lines are missing, but the conversion went on (--dry-run shows "
             "what is left)\n";
    case Command::Action::kPrint:
      return lost + ": the document of " + PrintablePath(command.operand) + " is incomplete\n";
    default:
      return lost + "\n";
  }
}

}  // namespace

std::string NothingToConvertLine(const std::string& folder) {
  return "nothing to convert in " + PrintablePath(folder.empty() ? CurrentFolderPath() : folder) +
         ": no " + kClientConfigFile + " and no " + kPresetFolder + platform::kPathSeparator +
         "*.cfg\n";
}

int RunReportedPass(const ConverterKinds& converters, PassReport::Mode mode,
                    const std::string& folder, Console& console) {
  try {
    std::optional<platform::CurrentDirGuard> clientFolder;
    if (!folder.empty() && !clientFolder.emplace(folder.c_str()).Entered()) {
      console.PrintError("cfg2xcf: cannot enter the folder " + PrintablePath(folder) + "\n");
      return kExitCannotProceed;
    }
    std::optional<platform::DryRunPlatform> dryRun;
    if (mode == PassReport::Mode::kDryRun) dryRun.emplace(platform::CurrentPlatform());
    PassReport report(mode, console);
    CountedReport counted(report);
    RunConversionPass(converters, counted);
    if (counted.settled() == 0) console.Print(NothingToConvertLine(folder));
    return counted.unfinished() == 0 ? kExitDone : kExitFilesKept;
  } catch (...) {
    console.PrintError("cfg2xcf: memory ran out; the legacy files not listed were left alone\n");
    return kExitCannotProceed;
  }
}

int RunSupportCommand(const Command& command, Console& console) {
  OutputCheckingConsole checked(console);
  const int status = CarryOut(command, checked);
  if (!checked.OutputLost()) return status;
  try {
    console.PrintError(LostOutputText(command));
  } catch (...) {
    console.PrintError("cfg2xcf: standard output could not be written\n");
  }
  return kExitCannotProceed;
}
