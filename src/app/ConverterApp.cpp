#include "app/ConverterApp.h"

#include "app/ConversionPass.h"
#include "app/ConverterKinds.h"

bool ConverterApp::InitInstance() {
  try {
    RunConversionPass(kLegacyConverters);
  } catch (...) {
    // Nothing is ever reported; the legacy files that were not converted stay.
  }
  return false;
}
