#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "platform/fonts/FreeTypeLibrary.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "raster/OffscreenFill.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "text/QVFontListManager.h"
#include "text/QVKSText.h"

namespace Quivane {

// The system fonts, counting the glyphs they render one by one.
class CountingFontSeam : public QVFreeTypeFontSeam {
 public:
  void RenderGlyph1Bit(QVNativeFontRecord& font, QVBitmap1Bit& bitmap, const char16_t* letter, int32_t length,
                       const SPoint& origin, const SSize& size) override {
    ++renders;
    QVFreeTypeFontSeam::RenderGlyph1Bit(font, bitmap, letter, length, origin, size);
  }
  int32_t renders = 0;
};

inline std::shared_ptr<QVResource> LaidOutTextResources() {
  static QVResourceManager manager = [] {
    QVString folder;
    FromSystemPath(folder, QV_PROGRAM_RESOURCE_FOLDER);
    return QVResourceManager(folder, [] { return 0; });
  }();
  return manager.GetResource(QVString(kFrameworkResourceKey));
}

// Laid-out text on the real system fonts, drawn into swap-backed offscreens.
class LaidOutTextTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVIdentifierRegistry::Create();
    QVNativeFontSeam::Install(&m_seam);
    CreateFontListManager(LaidOutTextResources);
  }
  void TearDown() override {
    DestroyFontListManager();
    QVNativeFontSeam::Install(nullptr);
    SwapMemoryTest::TearDown();
  }

  // One word per character of text (a line feed is a line-break word), all in one font.
  static void Fill(QVKSText& text, const char16_t* family, double size, std::u16string_view characters,
                   uint32_t style = 0) {
    std::vector<QVKSTextWord> words;
    for (size_t i = 0; i < characters.size(); ++i) {
      QVKSTextWord word;
      word.fontName = QVString(family);
      word.fontSize = size;
      word.styleFlags = style;
      const size_t count = QVString::IsSurrogate(characters[i]) && i + 1 < characters.size() ? 2 : 1;
      word.text = QVString(characters.substr(i, count));
      if (characters[i] == u'\n') word.styleFlags |= QVKSTextWord::kLineBreak;
      words.push_back(std::move(word));
      i += count - 1;
    }
    text.InsertWords(words.data(), static_cast<int32_t>(words.size()), QVKSText::kAtEnd);
  }

  // A colour offscreen with alpha, one byte a sample, cleared as the owner of laid-out text
  // clears it before a full redraw. Every block gets memory first, so that transparent pixels
  // read alike whether the drawing cleared them or not.
  static QVVOffscreen::Pointer Target(int32_t width, int32_t height) {
    QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
    target->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0x21);
    {
      QVVOffscreenAccessor writer(target.get());
      if (writer.BeginAll(1) == 1) {
        QVVBlockGetter blocks(writer);
        SRect part;
        while (blocks.Next(part) != 0) writer.MoveTo(part.left, part.top);
      }
    }
    ClearOffscreenRect(*target, SRect{0, 0, width, height});
    return target;
  }

  // Alpha, blue, green and red of every pixel, row by row.
  static std::vector<uint8_t> Pixels(QVVOffscreen& target) {
    std::vector<uint8_t> pixels(static_cast<size_t>(target.GetWidth()) * target.GetHeight() * 4, 0);
    QVVOffscreenAccessor reader(&target);
    if (reader.BeginAll(0) != 1) return pixels;
    QVVBlockGetter blocks(reader);
    SRect part;
    while (blocks.Next(part) != 0) {
      for (int32_t y = part.top; y < part.bottom; ++y) {
        if (reader.MoveTo(part.left, y) != 1) continue;
        for (int32_t x = part.left; x < part.right; ++x, reader.MoveNext()) {
          uint8_t* at = &pixels[(static_cast<size_t>(y) * target.GetWidth() + x) * 4];
          at[0] = reader.GetAlpha() != nullptr ? *reader.GetAlpha() : 0;
          for (int32_t c = 0; c < 3 && reader.GetPixel() != nullptr; ++c) at[1 + c] = reader.GetPixel()[c];
        }
      }
    }
    return pixels;
  }

  CountingFontSeam m_seam;
};

// The file fontconfig's own command line tool picks for the pattern.
inline std::string MatchedFontFile(const std::string& pattern) {
  std::string file;
  FILE* pipe = popen(("fc-match --format '%{file}' '" + pattern + "'").c_str(), "r");
  if (pipe == nullptr) return file;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) file += buffer;
  pclose(pipe);
  return file;
}

// A face fontconfig's command line tool picks, read with FreeType apart from the font layer,
// at a pixel em: the reference for measures of the layout.
class FreeTypeReference {
 public:
  FreeTypeReference(const std::string& pattern, int32_t em) {
    if (FT_New_Face(SharedFreeTypeLibrary(), MatchedFontFile(pattern).c_str(), 0, &m_face) != 0) {
      m_face = nullptr;
      return;
    }
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(em));
  }
  ~FreeTypeReference() {
    if (m_face != nullptr) FT_Done_Face(m_face);
  }
  FreeTypeReference(const FreeTypeReference&) = delete;
  FreeTypeReference& operator=(const FreeTypeReference&) = delete;

  bool IsLoaded() const { return m_face != nullptr; }
  // Hinted horizontal advance, and the left side bearing (the A width), in whole pixels.
  int32_t Advance(char32_t character) { return Load(character) ? Round(m_face->glyph->advance.x) : 0; }
  int32_t LeftBearing(char32_t character) {
    return Load(character) ? Round(m_face->glyph->metrics.horiBearingX) : 0;
  }
  int32_t RightBearing(char32_t character) {
    if (!Load(character)) return 0;
    const FT_Glyph_Metrics& m = m_face->glyph->metrics;
    return Round(m_face->glyph->advance.x) - Round(m.horiBearingX) - Round(m.width);
  }
  // Ascent plus descent, each raised to whole pixels.
  int32_t LineHeight() const {
    return static_cast<int32_t>((m_face->size->metrics.ascender + 63) >> 6) + Descent();
  }
  int32_t Descent() const { return static_cast<int32_t>((-m_face->size->metrics.descender + 63) >> 6); }

 private:
  static int32_t Round(FT_Pos value) { return static_cast<int32_t>((value + 32) >> 6); }
  bool Load(char32_t character) {
    return m_face != nullptr &&
           FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, character), FT_LOAD_DEFAULT) == 0;
  }
  FT_Face m_face = nullptr;
};

}  // namespace Quivane
