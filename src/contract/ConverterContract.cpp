#include "contract/ConverterContract.h"

void BeginDocument(XmlWriter* writer, const char* rootName) {
  writer->AddComment("This is a generated configuration file.");
  writer->AddComment("DO NOT EDIT!");
  writer->BeginElement(rootName);
  writer->AddAttribute("configversion", "1.00");
}
