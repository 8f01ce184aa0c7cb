#ifndef CFG2XCF_APP_SUPPORTCOMMANDS_H_
#define CFG2XCF_APP_SUPPORTCOMMANDS_H_

#include <string>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/ConverterKinds.h"
#include "app/PassReport.h"

// The line a pass that found no legacy file prints, with its line feed:
// "nothing to convert in FOLDER: ...", FOLDER as the user gave it, or the
// current directory's path when `folder` is empty. Throws std::bad_alloc.
std::string NothingToConvertLine(const std::string& folder);

// Runs the conversion pass over the client folder `folder` (empty: the
// current directory) with `converters`, printing one line per legacy file
// (see PassReport), or one line saying that there is none; a dry run
// changes nothing. The current directory is the same afterwards.
// kExitDone when every legacy file was (or would be) converted,
// kExitFilesKept when some stay or a delete is in doubt (see FileOutcome),
// and kExitCannotProceed, with a line on standard error, when `folder`
// cannot be entered or memory runs out. Never throws.
int RunReportedPass(const ConverterKinds& converters, PassReport::Mode mode,
                    const std::string& folder, Console& console);

// Carries out `command`, any action but kConvert, with the client
// configuration and preset converters, printing to `console`; the exit
// status (see CommandLine.h). Standard output that loses any of what a
// command prints (a full device, a closed pipe) is said on standard error
// and gives kExitCannotProceed, whatever the command did besides. Never
// throws.
int RunSupportCommand(const Command& command, Console& console);

#endif  // CFG2XCF_APP_SUPPORTCOMMANDS_H_
