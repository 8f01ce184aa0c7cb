#ifndef CFG2XCF_TESTS_SUPPORT_CLIENTFOLDERRUN_H_
#define CFG2XCF_TESTS_SUPPORT_CLIENTFOLDERRUN_H_

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/FileTree.h"

// A client folder on disk for runs of the built converter (see
// ChildProcess.h), and what a run that was killed or failed may leave in
// it.

// Makes the folder `root`, made when missing, hold exactly `tree` and the
// preset folder userpresets/, which is there even when `tree` holds no
// preset: a Tree lists no folders.
void WriteTree(const std::filesystem::path& root, const Tree& tree);

// Whether the last part of `path` names one of the converter's temporaries
// (see platform::IsTemporaryName).
bool IsTemporary(const std::string& path);
// The name a legacy file is moved aside to on its way to its delete, and
// whether `path` is such a name.
std::string AsideName(const std::string& path);
bool IsAside(const std::string& path);

// A new folder for the runs, on a RAM-backed file system where there is
// one (a pass syncs every document and folder it writes), removed with
// everything in it when the object ends.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One thing wrong with a client folder: its kind ("a settings file was
// lost") and the paths it concerns.
struct Finding {
  std::string kind;
  std::string detail;
};

// What a run over the client folder `legacy` leaves, against `reference`,
// the folder a whole run gives; `leftAlone` are the files of `legacy` that
// no run converts.
struct ClientFolderCheck {
  Tree legacy;
  std::set<std::string> leftAlone;
  Tree reference;

  // After a run that was killed or failed: each legacy file is still there
  // as it was, or its document is complete, or both; or it was moved aside
  // as it was, after its document was stored, for the next run to restore.
  // The files no run converts are as they were, and any other file is a
  // temporary, no more of them than a store group holds open. `*both` tells whether a legacy file
  // and its document were both there, `*temporaries` how many temporaries.
  std::vector<Finding> AfterInterruptedRun(const Tree& now, bool* both, int* temporaries) const;
  // After a run to its end (`run` says which): the folder is the reference
  // folder, with no temporary and no file aside.
  std::vector<Finding> AfterFinishedRun(const Tree& now, const std::string& run) const;
};

#endif  // CFG2XCF_TESTS_SUPPORT_CLIENTFOLDERRUN_H_
