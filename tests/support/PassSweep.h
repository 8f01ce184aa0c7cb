#ifndef CFG2XCF_TESTS_SUPPORT_PASSSWEEP_H_
#define CFG2XCF_TESTS_SUPPORT_PASSSWEEP_H_

#include <string>
#include <vector>

#include "support/FileTree.h"

// A client folder for sweeping faults over a whole conversion pass, and the
// check that what such a pass leaves behind has lost no settings file.

// jarvui.cfg and the presets userpresets/a.cfg, b.cfg and c.cfg, each
// larger than one read block of the legacy stream (long lists of patterns,
// recent files and equalizer and reverb presets; long column tables), with
// texts the documents must escape, and an older document of one preset,
// userpresets/b.xcf.
FileTree LargeClientFolder();

// Checks `after`, the state a pass over `before` left behind, against
// `converted`, the state a pass without faults left: the folders are those
// of `before`, and scratch folders (platform::kAsideFolder) whose removal
// failed; every file of either state is in `after` as in one of them
// (a legacy file unchanged or gone, a document as before or exactly as
// converted, never in part); the document of a legacy file that is gone
// (a ".cfg" file of `before` missing from `converted`; its document has
// ".xcf" in place of that suffix) is exactly as converted. Any other file
// must have a temporary's name (see IsTemporaryName); their paths are
// returned.
std::vector<std::string> ExpectNoFileLost(const FileTree& before, const FileTree& converted,
                                          const FileTree& after);

#endif  // CFG2XCF_TESTS_SUPPORT_PASSSWEEP_H_
