/*
 * Gives each test a fresh folder under the system temporary directory as its working directory and
 * removes it afterwards, plus small helpers for reading, writing and listing files there. The
 * constructor records the old directory before changing it, and the destructor restores it before
 * deleting, so the removal never runs inside the folder it removes.
 */
#include "support/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder() : previous_(fs::current_path()) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  // create_directory returns false when the name is taken, so up to 100 random names are tried
  // before giving up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("cfg2xcf-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      fs::current_path(path_);
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Errors are ignored: a destructor must not throw, and cleanup goes on regardless.
  fs::current_path(previous_, ignored);
  // Folders a test made unwritable must be opened up before removal.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Symlinked folders are skipped so no permission changes reach outside the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream failed, which flush reports.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::error_code error;
  // Missing files and non-regular entries such as folders both give nullopt.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> ListFolder(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool NamesKeepLetterCase() {
  const fs::path lower = "letter-case-probe";
  WriteFile(lower, "");
  std::error_code error;
  // On a case-insensitive file system the upper-case name finds the probe just written.
  const bool kept = !fs::exists("LETTER-CASE-PROBE", error);
  fs::remove(lower, error);
  return kept;
}
