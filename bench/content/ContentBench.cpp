// Cost of reading content: the JSON reader on a flat list and on the default content, with
// the heap it holds per byte of text (the places of every value are kept for messages),
// and the whole check of the default content (load, build, every level built, the scenery,
// every template woken). Each figure prints a count beside it, so that a faster reader
// that reads something else is caught.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/content/JsonDocument.h"
#include "game/GameContent.h"

namespace {

std::filesystem::path ContentDir() { return std::filesystem::path(STRETCHER_SOURCE_DIR) / "content"; }

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The default content's largest file, and a flat list of a million small numbers (2 MB).
const std::string& Levels() {
  static const std::string text = Read(ContentDir() / "levels.json");
  return text;
}
const std::string& Flat() {
  static const std::string text = [] {
    std::string t = "{\"x\": [";
    for (int i = 0; i < 1000000; ++i) t += i ? ",1" : "1";
    return t + "]}";
  }();
  return text;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void Parse(benchmark::State& state, const std::string& text) {
  size_t held = 0;
  for (auto _ : state) {
    engine::ContentProblems problems;
    const size_t before = HeapInUse();
    auto doc = engine::JsonDocument::Parse(text, "t.json", problems);
    held = HeapInUse() - before;
    benchmark::DoNotOptimize(doc);
    if (!doc) state.SkipWithError("the text did not parse");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["heap/text"] = static_cast<double>(held) / static_cast<double>(text.size());
}

void BM_ParseFlatList(benchmark::State& state) { Parse(state, Flat()); }
void BM_ParseLevels(benchmark::State& state) { Parse(state, Levels()); }

void BM_CheckDefaultContent(benchmark::State& state) {
  size_t problems = 0;
  for (auto _ : state) {
    const GameContent content = GameContent::Load(ContentDir());
    problems = content.Problems().size();
    benchmark::DoNotOptimize(problems);
  }
  state.counters["problems"] = static_cast<double>(problems);
}

BENCHMARK(BM_ParseFlatList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckDefaultContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
