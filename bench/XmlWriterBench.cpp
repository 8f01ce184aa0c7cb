#include <benchmark/benchmark.h>

#include <string>

#include "contract/DocumentSinks.h"
#include "xml/XmlWriter.h"

namespace {

// Builds and serialises a document of `state.range(0)` elements with three
// attributes each, one of them needing escapes.
void BM_BuildAndWriteDocument(benchmark::State& state) {
  for (auto _ : state) {
    std::string document;
    StringSink sink(&document);
    XmlWriter writer(&sink);
    writer.BeginElement("root");
    for (int64_t i = 0; i < state.range(0); ++i) {
      writer.BeginElement("field");
      writer.AddAttribute("name", "Title & <Artist>");
      writer.AddIntAttribute("width", static_cast<int32_t>(i));
      writer.AddDoubleAttribute("opacity", 0.75);
      writer.EndElement();
    }
    writer.EndElement();
    writer.Finish();
    benchmark::DoNotOptimize(document.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildAndWriteDocument)->Arg(100)->Arg(10000);

}  // namespace
