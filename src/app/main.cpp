#include "app/ConverterApp.h"

// Runs the one pass; the exit status is 0 whatever happened.
int main() {
  try {
    ConverterApp app;
    app.InitInstance();
  } catch (...) {
  }
  return 0;
}
