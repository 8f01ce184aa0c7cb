/*
 * Test support for runs of the converter over a client folder on disk: it writes a tree into a
 * folder, names temporaries and aside files, makes a throwaway work folder, and checks what a run
 * left. AfterInterruptedRun looks up each legacy file under three names in the current tree: its
 * own name, its document's name and its aside name. It compares each against the legacy bytes or
 * the reference conversion, then sorts every name it did not account for into temporaries or
 * unexpected files. AfterFinishedRun sets temporaries apart and requires the rest to equal the
 * reference exactly.
 */
#include "support/ClientFolderRun.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "contract/OutputName.h"
#include "platform/AtomicStore.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

void WriteTree(const fs::path& root, const Tree& tree) {
  // The root and any missing parents are made first, so a root that does not exist yet is no
  // error.
  fs::create_directories(root);
  ReplaceFileTree(root, FileTree{{"userpresets"}, tree});
}

bool IsTemporary(const std::string& path) {
  return platform::IsTemporaryName(fs::path(path).filename().string());
}

std::string AsideName(const std::string& path) {
  const fs::path whole(path);
  // For "conf/a.cfg" this gives "conf/" + kAsideFolder + "/a.cfg", with forward slashes as
  // separators whatever the platform.
  return (whole.parent_path() / platform::kAsideFolder / whole.filename()).generic_string();
}

bool IsAside(const std::string& path) {
  // Only the immediate parent counts: a file one folder deeper inside the aside folder is not
  // aside.
  return fs::path(path).parent_path().filename() == platform::kAsideFolder;
}

WorkFolder::WorkFolder() {
  // /dev/shm is used only when the process may both create entries in it and enter it; otherwise
  // the system temporary folder is used.
  const fs::path base =
      access("/dev/shm", W_OK | X_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "cfg2xcf-run-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so on success `pattern` holds the name of the folder it
  // made.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("no work folder in " + base.string());
  }
  path_ = pattern;
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  // The error_code form keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ignored);
}

std::vector<Finding> ClientFolderCheck::AfterInterruptedRun(const Tree& now, bool* both,
                                                            int* temporaries) const {
  std::vector<Finding> findings;
  *both = false;
  std::set<std::string> known;  // the names a legacy file may have now
  for (const auto& [path, bytes] : legacy) {
    known.insert(path);
    const auto kept = now.find(path);
    if (kept != now.end() && kept->second != bytes) {
      findings.push_back({"a legacy file changed", path});
    }
    // A file no run converts has no document and no aside name, so it is only checked for still
    // being there.
    if (leftAlone.count(path) != 0) {
      if (kept == now.end()) findings.push_back({"a settings file was lost", path});
      continue;
    }
    const std::string document = DocumentName(path.c_str());
    const auto written = now.find(document);
    // reference.at throws when the reference lacks this document, so every converted legacy file
    // needs its document in `reference`.
    const bool complete = written != now.end() && written->second == reference.at(document);
    if (written != now.end() && !complete) {
      findings.push_back({"a document differs from the reference conversion",
                          document + " holds " + std::to_string(written->second.size()) + " of " +
                              std::to_string(reference.at(document).size()) + " bytes"});
    }
    const std::string asideName = AsideName(path);
    known.insert(asideName);
    const auto aside = now.find(asideName);
    // A file set aside must keep its bytes, must not also remain under its own name, and may only
    // exist once its document is complete.
    if (aside != now.end()) {
      if (aside->second != bytes) findings.push_back({"a file moved aside changed", asideName});
      if (kept != now.end()) {
        findings.push_back({"a legacy file is both under its name and aside", path});
      }
      if (!complete) {
        findings.push_back({"a file was moved aside before its document was stored", asideName});
      }
    }
    // The file is lost only when none of the three names is there; a complete document or an aside
    // copy alone is enough.
    if (kept == now.end() && aside == now.end() && written == now.end()) {
      findings.push_back(
          {"a settings file was lost", path + " and " + document + " are both gone"});
    }
    *both = *both || (kept != now.end() && written != now.end());
  }
  *temporaries = 0;
  for (const auto& [path, bytes] : now) {
    // Documents in the reference and every legacy or aside name were judged in the loop above, so
    // only strangers reach the test below.
    if (known.count(path) != 0 || reference.count(path) != 0) continue;
    if (IsTemporary(path)) {
      ++*temporaries;
    } else {
      findings.push_back({"an unexpected file appeared", path});
    }
  }
  if (*temporaries > static_cast<int>(platform::StoreGroup::kMaxOpenFiles)) {
    findings.push_back({"more temporaries than a store group holds open",
                        std::to_string(*temporaries) + " temporaries"});
  }
  return findings;
}

std::vector<Finding> ClientFolderCheck::AfterFinishedRun(const Tree& now,
                                                         const std::string& run) const {
  std::vector<Finding> findings;
  Tree documents;
  for (const auto& [path, bytes] : now) {
    if (IsTemporary(path)) {
      findings.push_back({run + " left a temporary", path});
    } else {
      documents.emplace(path, bytes);
    }
  }
  // Fast path: when the non-temporary files equal the reference, only the temporaries are
  // reported.
  if (documents == reference) return findings;
  // Only the first missing or differing document is reported, then the check stops.
  for (const auto& [path, bytes] : reference) {
    const auto found = documents.find(path);
    if (found == documents.end() || found->second != bytes) {
      findings.push_back({run + " did not finish the job",
                          path + (found == documents.end() ? " is missing" : " differs")});
      return findings;
    }
  }
  // Any extra name, an aside file included, counts as left over unless the reference holds it.
  for (const auto& [path, bytes] : documents) {
    if (reference.count(path) == 0) {
      findings.push_back({run + " did not finish the job", path + " is left"});
      return findings;
    }
  }
  return findings;
}
