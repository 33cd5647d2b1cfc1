// Breaking a 20,000-unit text into lines of a label's width, against one pass that measures
// each unit's advance once in the same font.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/SRange.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "gui/controls/BreakTextToWidth.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "raster/draw/QVFont.h"

namespace {

using namespace Quivane;

constexpr int32_t kUnits = 20000;
constexpr int32_t kLineWidth = 300;

struct Fonts {
  Fonts() {
    InitializeSwapMemory();
    QVNativeFontSeam::Install(&seam);
  }
  ~Fonts() {
    QVNativeFontSeam::Install(nullptr);
    TerminateSwapMemory();
  }
  QVFreeTypeFontSeam seam;
};

QVString LongText() {
  const std::u16string words = u"The quick brown fox jumps over the lazy dog, AVA 0123456789. ";
  std::u16string text;
  while (text.size() < kUnits) text += words;
  return QVString(std::u16string_view(text).substr(0, kUnits));
}

void Breaks(benchmark::State& state) {
  Fonts fonts;
  const QVFont font(QVString(u"DejaVu Sans"), 12.0, 0, 96.0);
  const QVString text = LongText();
  std::vector<QVString> lines;
  for (auto _ : state) {
    BreakTextToWidth(lines, text, font, 0, kLineWidth);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(Breaks)->Name("WrapText20000/Breaks")->Unit(benchmark::kMillisecond);

void OneAdvancePerUnit(benchmark::State& state) {
  Fonts fonts;
  const QVFont font(QVString(u"DejaVu Sans"), 12.0, 0, 96.0);
  const QVString text = LongText();
  for (auto _ : state) {
    double sum = 0.0;
    for (int32_t i = 0; i < text.GetLength(); ++i)
      sum += font.GetStringSizeF(QVString(text, SRange{i, 1})).width;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(OneAdvancePerUnit)->Name("WrapText20000/Baseline")->Unit(benchmark::kMillisecond);

}  // namespace
