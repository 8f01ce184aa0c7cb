#include "app/DocumentPrint.h"

#include "app/CommandLine.h"
#include "app/PassReport.h"
#include "clientconfig/ClientConfig.h"
#include "playlistwindow/PlaylistWindowConfig.h"

namespace {

// Reads `file` with a fresh Converter and builds its document into
// `*document`; how reading went, kOutOfMemory also when building failed.
// Throws std::bad_alloc when memory runs out for the converter itself.
template <typename Converter>
LegacyReadOutcome BuildDocument(const char* file, std::string* document) {
  Converter converter;
  LegacyRead read;
  if (!converter.LoadLegacy(file, &read)) return read.outcome;
  return converter.BuildXml(document) ? LegacyReadOutcome::kRead : LegacyReadOutcome::kOutOfMemory;
}

const char* WhyNotPrinted(LegacyReadOutcome outcome) {
  switch (outcome) {
    case LegacyReadOutcome::kMissing:
      return "no such file";
    case LegacyReadOutcome::kWrongSignature:
      return "unknown signature: neither a client configuration nor a playlist window preset";
    default:
      return ReadFailureText(outcome);
  }
}

}  // namespace

int PrintLegacyDocument(const std::string& file, Console& console) {
  try {
    std::string document;
    LegacyReadOutcome outcome = BuildDocument<ClientConfig>(file.c_str(), &document);
    if (outcome == LegacyReadOutcome::kWrongSignature) {
      outcome = BuildDocument<PlaylistWindowConfig>(file.c_str(), &document);
    }
    if (outcome == LegacyReadOutcome::kRead && console.PrintBytes(document)) return kExitDone;
    const char* why = outcome == LegacyReadOutcome::kRead ? "the document could not be written"
                                                          : WhyNotPrinted(outcome);
    console.PrintError("cfg2xcf: " + file + ": " + why + "\n");
  } catch (...) {
    console.PrintError("cfg2xcf: memory ran out\n");
  }
  return kExitCannotProceed;
}
