#include "contract/ConverterContract.h"

bool MakeOutputName(const char* legacyName, String* outputName) {
  AssignText(outputName, legacyName);
  return outputName->Replace(".cfg", ".xcf") > 0;
}

void BeginDocument(XmlWriter* writer, const char* rootName) {
  writer->AddComment("This is a generated configuration file.");
  writer->AddComment("DO NOT EDIT!");
  writer->BeginElement(rootName);
  writer->AddAttribute("configversion", "1.00");
}
