#include "app/ConverterContract.h"

#include <new>

bool MakeOutputName(const char* legacyName, String* outputName) {
  outputName->Assign(legacyName);
  if (outputName->GetText() == nullptr) throw std::bad_alloc();
  return outputName->Replace(".cfg", ".xcf") > 0;
}

void BeginDocument(XmlWriter* writer, const char* rootName) {
  writer->AddComment("This is a generated configuration file.");
  writer->AddComment("DO NOT EDIT!");
  writer->BeginElement(rootName);
  writer->AddAttribute("configversion", "1.00");
}
