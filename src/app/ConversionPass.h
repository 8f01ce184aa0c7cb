#ifndef CFG2XCF_APP_CONVERSIONPASS_H_
#define CFG2XCF_APP_CONVERSIONPASS_H_

#include <string>
#include <vector>

#include "app/ConverterKinds.h"
#include "app/PassObserver.h"

// The entries of the current directory that the preset pass converts: every
// name ending in ".cfg" in exactly that case, each once, in a fixed order,
// except the names whose output names (see MakeOutputName) are equal with
// letter case folded as platform::CaseFoldedName folds it: none of those is
// converted, whatever the order of the directory, and each is reported to
// `observer` as kept with a partner. The current directory is the preset
// folder (kPresetFolder), as the outcomes name it. Empty, and reported to
// `observer` as a folder not listed in full, with the listing's error, when
// the directory could not be listed or memory ran out on the way: no
// legacy file is passed over without a word.
std::vector<std::string> ListLegacyPresets(PassObserver& observer);

// Converts the client configuration of the current directory with
// `converters.clientConfig`, then every preset in its preset folder with
// `converters.preset`, each file on its own with a fresh model, telling
// `observer` once what became of each legacy file (see FileOutcome), with
// the error of the system call that kept it, as soon as that is settled.
// In each folder every document is stored first, then the folder is synced
// once, and only then is each legacy file deleted whose name still refers
// to the file that was read, unchanged; a second sync makes the deletes
// durable. When the first sync fails every legacy file of that folder
// stays. Two presets whose documents the file system takes for one file,
// though their names differ after the fold of ListLegacyPresets (see
// platform::StoreGroup), both stay, reported as colliding with each other;
// the first one's document stays stored. What an interrupted run left in
// either folder is tidied first (see platform::RecoverInterruptedRun), so
// that a file it left aside is converted too. Failures leave their legacy file and the run goes on:
// whatever a converter lets out, memory running out included, costs that
// file alone. The current directory is the same afterwards. Throws only
// when memory runs out, and then before the first preset is converted.
void RunConversionPass(const ConverterKinds& converters, PassObserver& observer);

// The pass as the client's installer runs it: silent.
void RunConversionPass(const ConverterKinds& converters);

#endif  // CFG2XCF_APP_CONVERSIONPASS_H_
