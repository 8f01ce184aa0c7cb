// Fuzz target of the playlist window preset reader. The input is the bytes
// of a legacy preset: PlaylistWindowConfig::LoadLegacy reads it from a file
// in a private scratch folder, and BuildXml makes its document in memory.
//
// Findings, besides what the sanitizers report: LoadLegacy refusing a file
// that begins with the signature or accepting one that does not (memory
// cannot run out here: the fuzzer stops an oversized allocation first);
// BuildXml failing, or building different bytes for a copy of the preset (a
// copy owns elements of its own, so the sanitizers also see any element the
// two share); a document without the shape every document has
// (RequireDocumentShape).
#include <string>
#include <string_view>

#include "DocumentShape.h"
#include "FuzzSupport.h"
#include "playlistwindow/PlaylistWindowConfig.h"

namespace {

constexpr std::string_view kSignature = "JARVCLIENTCONTROL_PLAYLIST11";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFolder folder;
  const std::string_view input = InputBytes(data, size);
  const std::string legacy = (folder.path() / "preset.cfg").string();
  StoreBytes(legacy, input);

  PlaylistWindowConfig preset;
  const bool loaded = preset.LoadLegacy(legacy.c_str());
  Require(loaded == (input.substr(0, kSignature.size()) == kSignature),
          "LoadLegacy does not go by the signature");

  std::string document;
  Require(preset.BuildXml(&document), "BuildXml failed");
  RequireDocumentShape(document, kPresetRoot, DocumentSizeLimit(size));
  PlaylistWindowConfig copy(&preset);
  std::string copied;
  Require(copy.BuildXml(&copied) && copied == document, "a copy's document differs");
  return 0;
}
