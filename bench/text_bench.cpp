// Choosing the fonts of 1,000 words of a character no installed family has against 1,000
// words of a character their own family has, each on a fresh text (an empty font cache).
#include <benchmark/benchmark.h>

#include <memory>

#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "text/QVFontListManager.h"
#include "text/QVKSText.h"

namespace {

using namespace Quivane;

constexpr int kWords = 1000;

std::shared_ptr<QVResource> FrameworkResources() {
  static QVResourceManager manager = [] {
    QVString folder;
    FromSystemPath(folder, QV_PROGRAM_RESOURCE_FOLDER);
    return QVResourceManager(folder, [] { return 0; });
  }();
  return manager.GetResource(QVString(kFrameworkResourceKey));
}

struct FontSystem {
  FontSystem() {
    QVIdentifierRegistry::Create();
    QVNativeFontSeam::Install(&seam);
    CreateFontListManager(FrameworkResources);
  }
  ~FontSystem() {
    DestroyFontListManager();
    QVNativeFontSeam::Install(nullptr);
  }
  QVFreeTypeFontSeam seam;
};

void ChooseFonts(benchmark::State& state, const char16_t* character) {
  FontSystem fonts;
  QVKSTextWord word;
  word.fontName = QVString(u"DejaVu Sans");
  word.fontSize = 12.0;
  word.text = QVString(character);
  int32_t vertical = 0;
  QVString used;
  for (auto _ : state) {
    QVKSText text;
    for (int i = 0; i < kWords; ++i)
      benchmark::DoNotOptimize(text.CreateWordFont(word, false, 4, true, vertical, used));
  }
}

void FontFallbackBaseline(benchmark::State& state) { ChooseFonts(state, u"a"); }
// U+0378 is unassigned: no family has it.
void FontFallbackUncovered(benchmark::State& state) { ChooseFonts(state, u"\u0378"); }

BENCHMARK(FontFallbackBaseline)->Name("FontFallback/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(FontFallbackUncovered)->Name("FontFallback/Uncovered")->Unit(benchmark::kMillisecond);

}  // namespace
