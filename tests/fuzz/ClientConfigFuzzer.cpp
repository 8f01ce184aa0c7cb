// Fuzz target of the client configuration reader. The input is the bytes of
// a legacy "jarvui.cfg": ClientConfig::LoadLegacy reads it from a file in a
// private scratch folder, and BuildXml makes its document in memory.
//
// Findings, besides what the sanitizers report: LoadLegacy refusing a file
// that begins with the signature or accepting one that does not (memory
// cannot run out here: the fuzzer stops an oversized allocation first);
// BuildXml failing; a document without the shape every document has
// (RequireDocumentShape).
#include <string>
#include <string_view>

#include "DocumentShape.h"
#include "FuzzSupport.h"
#include "clientconfig/ClientConfig.h"

namespace {

constexpr std::string_view kSignature = "JARVUICFG1001";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFolder folder;
  const std::string_view input = InputBytes(data, size);
  const std::string legacy = (folder.path() / "jarvui.cfg").string();
  StoreBytes(legacy, input);

  ClientConfig config;
  const bool loaded = config.LoadLegacy(legacy.c_str());
  Require(loaded == (input.substr(0, kSignature.size()) == kSignature),
          "LoadLegacy does not go by the signature");

  std::string document;
  Require(config.BuildXml(&document), "BuildXml failed");
  RequireDocumentShape(document, kClientConfigRoot, DocumentSizeLimit(size));
  return 0;
}
