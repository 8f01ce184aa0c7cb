/*
 * Measures reading counted strings back from a built legacy file: the file is written once, and
 * each timed iteration opens a fresh stream and reads every string in it.
 */
#include <benchmark/benchmark.h>

#include "support/LegacyBytes.h"
#include "support/TempFolder.h"
#include "util/LegacyStream.h"

namespace {

// Reads a file of `state.range(0)` counted strings of 64 bytes each.
void BM_ReadStrings(benchmark::State& state) {
  const TempFolder folder;
  LegacyBytes bytes;
  for (int64_t i = 0; i < state.range(0); ++i) bytes.Text(std::string(64, 's'));
  WriteFile("strings.cfg", bytes.bytes());
  for (auto _ : state) {
    LegacyStream in("strings.cfg");
    String text;
    // Each read overwrites the same String, and only the last one's length is handed to
    // DoNotOptimize.
    for (int64_t i = 0; i < state.range(0); ++i) in.ReadString(&text, kLegacyStringLimit);
    benchmark::DoNotOptimize(text.GetLength());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadStrings)->Arg(1000)->Arg(100000);

}  // namespace
