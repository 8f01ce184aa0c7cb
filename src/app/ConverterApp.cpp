#include "app/ConverterApp.h"

#include "app/ConversionPass.h"
#include "playlistwindow/PlaylistWindowConfig.h"

namespace {

// Stands in for a converter whose legacy format is not supported yet: it
// reads nothing, so its legacy files stay.
struct UnsupportedConverter {
  bool LoadLegacy(const char*) { return false; }
  bool SaveXml(const char*) { return false; }
};

}  // namespace

bool ConverterApp::InitInstance() {
  try {
    RunConversionPass<UnsupportedConverter, PlaylistWindowConfig>();
  } catch (...) {
    // Nothing is ever reported; the legacy files that were not converted stay.
  }
  return false;
}
