/*
 * Provides the helpers the fuzz targets share: a check that prints and aborts, a scratch folder
 * under a new random name that is owner-only and removed with its contents, and whole-file storing
 * and loading of bytes.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace fs = std::filesystem;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // abort does not flush C streams, so the message is flushed first.
  std::fflush(stderr);
  std::abort();
}

ScratchFolder::ScratchFolder() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  Require(!error, "no temporary folder");
  // A random name no other folder has: creating it fails on any existing
  // name, so the folder is new.
  std::random_device seed;
  std::mt19937_64 random(seed());
  // create_directory returns false for an existing name, so another name is drawn; after 100
  // failures path_ stays empty and the check below aborts.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate = base / ("cfg2xcf-fuzz-" + std::to_string(random()));
    if (fs::create_directory(candidate, error)) path_ = candidate;
  }
  Require(!path_.empty(), "cannot make a scratch folder");
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, error);
  Require(!error, "cannot keep a scratch folder to this user");
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void StoreBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out.flush()), "cannot store an input file");
}

std::optional<std::string> LoadBytes(const fs::path& path) {
  std::error_code error;
  // symlink_status does not follow a link, so a symbolic link counts as no regular file.
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
