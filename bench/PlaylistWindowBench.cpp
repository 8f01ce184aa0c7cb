#include <benchmark/benchmark.h>

#include <limits>
#include <string>

#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

namespace {

// A damaged preset whose column count is absurd, followed by
// `state.range(0)` KiB of column entries (an empty caption and two
// integers, 12 bytes each). Reads and stores it as a whole conversion does.
void BM_ConvertDamagedPreset(benchmark::State& state) {
  const TempFolder folder;
  LegacyBytes bytes = PlaylistWindowLegacy().Head();
  bytes.Int32(std::numeric_limits<int32_t>::max());
  const size_t entries = static_cast<size_t>(state.range(0)) * 1024 / 12;
  for (size_t i = 0; i < entries; ++i) bytes.Text("").Int32(1).Int32(2);
  WriteFile("damaged.cfg", bytes.bytes());
  for (auto _ : state) {
    PlaylistWindowConfig preset;
    const bool converted = preset.LoadLegacy("damaged.cfg") && preset.SaveXml("damaged.cfg");
    if (!converted) state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ConvertDamagedPreset)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
