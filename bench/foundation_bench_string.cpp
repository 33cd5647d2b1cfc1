// Copying a string shares its array (one atomic increment); appending one unit at a
// time is amortised linear. Both are measured against std::u16string.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/QVString.h"

using Quivane::QVString;

namespace {

const std::u16string kText(64, u'x');
constexpr int kAppends = 1000000;

void CopyQVString(benchmark::State& state) {
  const QVString source(kText);
  for (auto _ : state) {
    QVString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}

void CopyBaseline(benchmark::State& state) {
  const std::u16string source(kText);
  for (auto _ : state) {
    std::u16string copy(source);
    benchmark::DoNotOptimize(copy);
  }
}

void AppendQVString(benchmark::State& state) {
  const char16_t unit = u'a';
  for (auto _ : state) {
    QVString text;
    for (int i = 0; i < kAppends; ++i) text.Append(&unit, 1);
    benchmark::DoNotOptimize(text.GetBuffer());
  }
}

void AppendBaseline(benchmark::State& state) {
  const char16_t unit = u'a';
  for (auto _ : state) {
    std::u16string text;
    for (int i = 0; i < kAppends; ++i) text.append(&unit, 1);
    benchmark::DoNotOptimize(text.data());
  }
}

}  // namespace

BENCHMARK(CopyQVString)->Name("StringCopy/QVString");
BENCHMARK(CopyBaseline)->Name("StringCopy/Baseline");
BENCHMARK(AppendQVString)->Name("StringAppend/QVString")->Unit(benchmark::kMillisecond);
BENCHMARK(AppendBaseline)->Name("StringAppend/Baseline")->Unit(benchmark::kMillisecond);
