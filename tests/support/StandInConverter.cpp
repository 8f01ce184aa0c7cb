#include "support/StandInConverter.h"

#include "contract/ConverterContract.h"
#include "contract/OutputName.h"
#include "support/LegacyBytes.h"
#include "util/LegacyStream.h"
#include "xml/XmlWriter.h"

namespace {}  // namespace

bool StandInConverter::LoadLegacy(const char* name, LegacyRead* read) {
  try {
    LegacyStream in(name);
    if (!in.MatchSignature(StandInConverter::kSignature)) return in.Conclude(read);
    in.ReadString(&text_, kLegacyStringLimit);
    return in.Conclude(read);
  } catch (...) {
    return ReportReadFailure(read, LegacyReadOutcome::kOutOfMemory);
  }
}

bool StandInConverter::SaveXml(const char* name, platform::StoreGroup* group,
                               platform::StoreResult* stored) {
  try {
    String output;
    if (!MakeOutputName(name, &output)) return false;
    return StoreDocument(
        [this](XmlWriter* writer) {
          BeginDocument(writer, "StandIn");
          writer->AddAttribute("text", text_.GetText());
          writer->EndElement();
        },
        output.GetText(), group, stored);
  } catch (...) {
    return false;
  }
}

std::string StandInConverter::Legacy(const std::string& text) {
  return LegacyBytes().Raw(StandInConverter::kSignature).Text(text).bytes();
}

std::string StandInConverter::Converted(const std::string& text) {
  return "<!-- This is a generated configuration file. -->\r\n"
         "<!-- DO NOT EDIT! -->\r\n"
         "<StandIn configversion=\"1.00\" text=\"" +
         text + "\"/>\r\n";
}
