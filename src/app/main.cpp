#include "app/ConverterApp.h"
#include "platform/MemoryBudget.h"
#include "platform/Platform.h"

// Runs the one pass; the exit status is 0 whatever happened.
int main() {
  platform::IgnoreResourceSignals();
  platform::SetMemoryBudget(platform::DefaultMemoryBudget());
  platform::ReleaseLargeBlocksAtOnce();
  try {
    ConverterApp app;
    app.InitInstance();
  } catch (...) {
  }
  return 0;
}
