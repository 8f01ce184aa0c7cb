/*
 * Builds a legacy file's replacement name by swapping ".cfg" for ".xcf", and gives no name when
 * nothing was swapped.
 */
#include "contract/OutputName.h"

bool MakeOutputName(const char* legacyName, String* outputName) {
  AssignText(outputName, legacyName);
  return outputName->Replace(".cfg", ".xcf") > 0;
}

std::string DocumentName(const char* legacyName) {
  String output;
  // A legacy name with no ".cfg" in it gives an empty string.
  if (!MakeOutputName(legacyName, &output)) return std::string();
  return std::string(output.GetText(), static_cast<size_t>(output.GetLength()));
}
