// Choosing the fonts of 1,000 words of a character no installed family has against 1,000
// words of a character their own family has, each on a fresh text (an empty font cache).
// Typing one character into a drawn text of 2,000 characters (insert, lay out, draw) against
// laying out and drawing that text from scratch.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "raster/OffscreenFill.h"
#include "raster/QVVOffscreen.h"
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

// 50 lines of 40 characters, kana, kanji and Latin letters.
constexpr int kLines = 50;
constexpr int kLineLength = 40;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

QVKSTextWord TextWord(char16_t character) {
  QVKSTextWord word;
  word.fontName = QVString(u"IPAGothic");
  word.fontSize = 12.0;
  word.text = QVString(std::u16string(1, character));
  if (character == u'\n') word.styleFlags = QVKSTextWord::kLineBreak;
  return word;
}

std::vector<QVKSTextWord> LongText() {
  const std::u16string characters = u"漢字かなカナABCdefひらがな文字列の配置と描画テストです。";
  std::vector<QVKSTextWord> words;
  for (int line = 0; line < kLines; ++line) {
    for (int i = 0; i < kLineLength; ++i)
      words.push_back(TextWord(characters[static_cast<size_t>(line + i) % characters.size()]));
    if (line + 1 < kLines) words.push_back(TextWord(u'\n'));
  }
  return words;
}

// The text laid out into a target of its size, cleared as the owner does, and drawn whole.
void DrawFromScratch(const std::vector<QVKSTextWord>& words, QVKSText& text, QVVOffscreen::Pointer& target) {
  text.InsertWords(words.data(), static_cast<int32_t>(words.size()), QVKSText::kAtEnd);
  SRect textRect;
  SRect result;
  text.Layout(textRect, result);
  target = QVVOffscreen::CreateShared();
  // Room for the characters typed.
  target->Create(static_cast<uint32_t>(textRect.right + 64), static_cast<uint32_t>(textRect.bottom), 1, 0x21);
  ClearOffscreenRect(*target, SRect{0, 0, textRect.right + 64, textRect.bottom});
  text.Draw(*target, 0, 0, true);
}

void TypingBaseline(benchmark::State& state) {
  FontSystem fonts;
  SwapMemory swap;
  const std::vector<QVKSTextWord> words = LongText();
  for (auto _ : state) {
    QVKSText text;
    QVVOffscreen::Pointer target;
    DrawFromScratch(words, text, target);
  }
}

void TypingOneCharacter(benchmark::State& state) {
  FontSystem fonts;
  SwapMemory swap;
  QVKSText text;
  QVVOffscreen::Pointer target;
  DrawFromScratch(LongText(), text, target);
  // In the middle of the middle line.
  const uint32_t at = (kLines / 2) * (kLineLength + 1) + kLineLength / 2;
  const QVKSTextWord typed = TextWord(u'字');
  SRect textRect;
  SRect result;
  for (auto _ : state) {
    text.InsertWords(&typed, 1, at);
    text.Layout(textRect, result);
    text.Draw(*target, 0, 0, false);
    // Taking the character out again keeps the text the same for every round.
    state.PauseTiming();
    text.DeleteWords(1, at);
    text.Layout(textRect, result);
    text.Draw(*target, 0, 0, false);
    state.ResumeTiming();
  }
}

BENCHMARK(TypingBaseline)->Name("Typing/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(TypingOneCharacter)->Name("Typing/OneCharacter")->Unit(benchmark::kMillisecond);
BENCHMARK(FontFallbackBaseline)->Name("FontFallback/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(FontFallbackUncovered)->Name("FontFallback/Uncovered")->Unit(benchmark::kMillisecond);

}  // namespace
