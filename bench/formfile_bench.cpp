// Reading form files: a form of many controls side by side (each name and
// parent looked up once), and a chain of nested regions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tapkit.h"

using namespace tapkit;

namespace {

// A form file of Count push buttons, each placed on the form; unnamed ones
// take a name of their own when placed.
std::string WideFile(int Count, bool Named = true) {
  std::string Json = "{\"class\":\"TIWAppForm\",\"name\":\"Form1\",\"components\":[";
  for (int I = 1; I <= Count; ++I) {
    if (I > 1) Json += ',';
    const std::string N = std::to_string(I);
    Json += "{\"class\":\"TPEXIPhoneButton\",\"name\":\"" + (Named ? "Button" + N : std::string()) +
            "\",\"properties\":{\"Top\":" + std::to_string(I * 10) + ",\"Caption\":\"Button " + N +
            "\",\"Parent\":\"Form1\"}}";
  }
  return Json + "]}";
}

// A form file of Depth regions, each inside the one before.
std::string DeepFile(int Depth) {
  std::string Json = "{\"class\":\"TIWAppForm\",\"name\":\"Form1\",\"components\":[";
  for (int I = 1; I <= Depth; ++I) {
    if (I > 1) Json += ',';
    Json += "{\"class\":\"TIWRegion\",\"name\":\"Region" + std::to_string(I) + "\",\"properties\":{\"Parent\":\"" +
            (I == 1 ? std::string("Form1") : "Region" + std::to_string(I - 1)) + "\"}}";
  }
  return Json + "]}";
}

// A session's form from the file's text or (as a program that serves one
// file does) from the file parsed once.
template <class File>
void ReadInto(benchmark::State& State, const File& Source) {
  for (auto _ : State) {
    TIWApplication App("bench", "token");
    TIWApplication::TBinding Bound(&App);
    auto* Form = new TIWAppForm(&App);
    ReadComponentsFromJSON(*Form, Source);
    benchmark::DoNotOptimize(Form->ComponentCount());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_ReadWideForm(benchmark::State& State) { ReadInto(State, WideFile(static_cast<int>(State.range(0)))); }
BENCHMARK(BM_ReadWideForm)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_ReadParsedWideForm(benchmark::State& State) {
  ReadInto(State, TFormFile(WideFile(static_cast<int>(State.range(0)))));
}
BENCHMARK(BM_ReadParsedWideForm)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_ReadWideUnnamedForm(benchmark::State& State) {
  ReadInto(State, WideFile(static_cast<int>(State.range(0)), false));
}
BENCHMARK(BM_ReadWideUnnamedForm)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_ReadDeepForm(benchmark::State& State) { ReadInto(State, DeepFile(static_cast<int>(State.range(0)))); }
BENCHMARK(BM_ReadDeepForm)->Arg(MaxNestingDepth)->Unit(benchmark::kMillisecond);

}  // namespace
