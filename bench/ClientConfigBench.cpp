#include <benchmark/benchmark.h>

#include <string>

#include "clientconfig/ClientConfig.h"
#include "support/ClientConfigLegacy.h"
#include "support/LegacyBytes.h"
#include "support/TempFolder.h"

namespace {

// The worst damaged client configuration per byte: the first list claims
// 0xFFFFFFFF items and `state.range(0)` KiB of zero bytes follow, one empty
// item per four bytes. Reads and stores it as a whole conversion does.
void BM_ConvertDamagedClientConfig(benchmark::State& state) {
  const TempFolder folder;
  LegacyOffsets at;
  const std::string valid = LegacyClientConfigBytes(LegacyClientConfig(), &at);
  const std::string damaged = valid.substr(0, at["pattern1"]) +
                              LegacyBytes().UInt32(0xFFFFFFFF).bytes() +
                              std::string(static_cast<size_t>(state.range(0)) * 1024, '\0');
  WriteFile("jarvui.cfg", damaged);
  for (auto _ : state) {
    ClientConfig config;
    const bool converted = config.LoadLegacy("jarvui.cfg") && config.SaveXml("jarvui.cfg");
    if (!converted) state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(damaged.size()));
}
BENCHMARK(BM_ConvertDamagedClientConfig)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
