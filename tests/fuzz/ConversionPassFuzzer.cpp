// Fuzz target of the whole conversion pass. The input describes a client
// folder (see ClientFolderInput.h), which is laid out in a fresh scratch
// folder; RunConversionPass with the real converters runs there
// as the converter runs in a client's folder, and the folder is removed
// afterwards.
//
// Findings, besides what the sanitizers report: the pass not leaving the
// current directory as it found it; a legacy file that is neither still
// there byte for byte nor replaced by its document; a document that is not
// the one BuildXml makes of the same file; a file converted that was not
// to be (unreadable, no legacy name, or sharing its document's name with
// another preset, letter case ignored), or one of the others left; any
// other entry left in the folder, such as a temporary file.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "ClientFolderInput.h"
#include "FuzzSupport.h"
#include "app/ConversionPass.h"
#include "clientconfig/ClientConfig.h"
#include "contract/LegacyFileNames.h"
#include "playlistwindow/PlaylistWindowConfig.h"

namespace {

namespace fs = std::filesystem;

// `name` with every ".cfg" replaced by ".xcf"; the name itself when it has
// none, since then there is no document to write.
std::string OutputName(std::string name) {
  for (size_t at = name.find(".cfg"); at != name.npos; at = name.find(".cfg", at + 4)) {
    name.replace(at, 4, ".xcf");
  }
  return name;
}

bool IsLegacyPresetName(const std::string& name) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".cfg") == 0;
}

std::string Folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// Whether the pass converts `path` when a converter reads it: the client
// configuration always; a preset when its name ends in ".cfg" and its
// document's name is no other such preset's, letter case ignored.
bool IsConvertedWhenReadable(const ClientFiles& files, const std::string& path) {
  if (path == kClientConfigFile) return true;
  if (!IsLegacyPresetName(path)) return false;
  int sharing = 0;
  for (const auto& [other, bytes] : files) {
    if (other != kClientConfigFile && IsLegacyPresetName(other) &&
        Folded(OutputName(other)) == Folded(OutputName(path))) {
      ++sharing;
    }
  }
  return sharing == 1;
}

// The document a fresh converter makes of the legacy file `file`, or none
// when it does not read it.
template <typename Converter>
std::optional<std::string> DocumentOf(const fs::path& file) {
  Converter converter;
  if (!converter.LoadLegacy(file.string().c_str())) return std::nullopt;
  std::string document;
  Require(converter.BuildXml(&document), "BuildXml failed");
  return document;
}

// Checks the folder after the pass against the legacy files laid out and
// the documents built of them beforehand.
void RequireConverted(const fs::path& folder, const ClientFiles& files,
                      const std::map<std::string, std::string>& documents) {
  std::set<std::string> expected = {kPresetFolder};
  for (const auto& [path, bytes] : files) {
    const std::string output = OutputName(path);
    const auto document = documents.find(path);
    const bool readable = document != documents.end();
    if (const auto kept = LoadBytes(folder / path)) {
      Require(*kept == bytes, "a legacy file was changed");
      Require(!readable || !IsConvertedWhenReadable(files, path),
              "a readable legacy file was not converted");
      expected.insert(path);
      continue;
    }
    Require(readable && IsConvertedWhenReadable(files, path),
            "a file went missing that was not to be converted");
    Require(LoadBytes(folder / output) == document->second,
            "the stored document is not the one built in memory");
    expected.insert(output);
  }
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; entry != end;
       entry.increment(error)) {
    Require(!error, "cannot list the client folder");
    Require(expected.count(entry->path().lexically_relative(folder).generic_string()) == 1,
            "an unexpected entry was left in the client folder");
  }
  Require(!error, "cannot list the client folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ScratchFolder folder;
  ClientFiles files = ClientFolderFiles(InputBytes(data, size));
  fs::create_directory(folder.path() / kPresetFolder);
  std::map<std::string, std::string> documents;
  for (auto part = files.begin(); part != files.end();) {
    const auto& [path, bytes] = *part;
    const fs::path file = folder.path() / path;
    // Where the file system ignores letter case (Windows), a name that
    // differs from an earlier one in case alone is that file: the folder
    // holds the earlier one alone.
    if (fs::exists(file)) {
      part = files.erase(part);
      continue;
    }
    StoreBytes(file, bytes);
    const auto document = path == kClientConfigFile ? DocumentOf<ClientConfig>(file)
                                                    : DocumentOf<PlaylistWindowConfig>(file);
    if (document.has_value()) documents[path] = *document;
    ++part;
  }

  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  const fs::path inside = fs::current_path();
  RunConversionPass(kLegacyConverters);
  Require(fs::current_path() == inside, "the pass changed the current directory");
  fs::current_path(previous);

  RequireConverted(folder.path(), files, documents);
  return 0;
}
