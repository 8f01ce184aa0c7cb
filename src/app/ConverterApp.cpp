#include "app/ConverterApp.h"

#include "app/ConversionPass.h"
#include "clientconfig/ClientConfig.h"
#include "playlistwindow/PlaylistWindowConfig.h"

bool ConverterApp::InitInstance() {
  try {
    RunConversionPass<ClientConfig, PlaylistWindowConfig>();
  } catch (...) {
    // Nothing is ever reported; the legacy files that were not converted stay.
  }
  return false;
}
