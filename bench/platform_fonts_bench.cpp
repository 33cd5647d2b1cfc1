// The coverage of a 200-glyph line drawn into a tiled 4096 x 256 one-channel offscreen,
// against FreeType rendering the same glyphs of the same face into one flat buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "platform/fonts/QVLegacyFont.h"
#include "platform/fonts/SystemTextDrawing.h"
#include "raster/QVVOffscreen.h"

namespace {

using namespace Quivane;

constexpr int32_t kWidth = 4096;
constexpr int32_t kHeight = 256;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

std::u16string Line() {
  const std::u16string words = u"The quick brown fox jumps over the lazy dog. ";
  std::u16string line;
  while (line.size() < 200) line += words;
  return line.substr(0, 200);
}

std::unique_ptr<QVLegacyFont> Font() { return QVLegacyFont::Create(QVString(u"DejaVu Sans"), 12.0, 0, 96.0); }

void CoverageIntoBlocks(benchmark::State& state) {
  SwapMemory swap;
  auto font = Font();
  const QVString text(Line());
  auto target = QVVOffscreen::CreateShared();
  for (auto _ : state) DrawStringCoverage(*font, target, text, {kWidth, kHeight}, 0);
}
BENCHMARK(CoverageIntoBlocks)->Name("TextCoverage/Blocks")->Unit(benchmark::kMicrosecond);

void FlatFreeType(benchmark::State& state) {
  auto font = Font();
  const std::u16string line = Line();
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    int32_t pen = 0;
    for (const char16_t unit : line) {
      const uint32_t glyph = font->GlyphFor(unit);
      SGlyphImage image;
      font->RenderGlyph(glyph, false, image);
      for (int32_t y = 0; y < image.height; ++y) {
        const int32_t by = font->GetAscent() + image.top + y;
        for (int32_t x = 0; x < image.width; ++x) {
          const int32_t bx = pen + image.left + x;
          if (bx < 0 || by < 0 || bx >= kWidth || by >= kHeight) continue;
          uint8_t& to = buffer[static_cast<size_t>(by) * kWidth + bx];
          to = std::max(to, image.pixels[static_cast<size_t>(y) * image.width + x]);
        }
      }
      pen += font->Advance(glyph);
    }
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(FlatFreeType)->Name("TextCoverage/Baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
