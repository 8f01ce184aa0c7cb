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
  return outcome == LegacyReadOutcome::kMissing ? "no such file" : ReadFailureText(outcome);
}

}  // namespace

int PrintLegacyDocument(const std::string& file, Console& console) {
  try {
    std::string document;
    LegacyReadOutcome outcome = BuildDocument<ClientConfig>(file.c_str(), &document);
    if (outcome == LegacyReadOutcome::kWrongSignature) {
      outcome = BuildDocument<PlaylistWindowConfig>(file.c_str(), &document);
    }
    if (outcome == LegacyReadOutcome::kRead) {
      console.PrintBytes(document);  // a loss is the caller's to report (see RunSupportCommand)
      return kExitDone;
    }
    console.PrintError("cfg2xcf: " + PrintablePath(file) + ": " + WhyNotPrinted(outcome) + "\n");
  } catch (...) {
    console.PrintError("cfg2xcf: memory ran out\n");
  }
  return kExitCannotProceed;
}
