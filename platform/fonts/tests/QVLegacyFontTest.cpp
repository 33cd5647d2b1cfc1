#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "foundation/QVException.h"
#include "platform/fonts/FreeTypeLibrary.h"
#include "platform/fonts/QVLegacyFont.h"
#include "platform/fonts/SystemFonts.h"

namespace Quivane {
namespace {

std::unique_ptr<QVLegacyFont> Make(const char16_t* family, double size, uint32_t style = 0,
                                   double dpi = 96.0) {
  return QVLegacyFont::Create(QVString(family), size, style, dpi);
}

TEST(QVLegacyFontTest, PixelEmIsTheTruncatedPointSizeAtTheResolution) {
  const struct {
    double size;
    double dpi;
    int32_t em;
  } cases[] = {{12.0, 96.0, 16}, {10.5, 96.0, 14}, {12.0, 72.0, 12}, {9.0, 96.0, 12}, {7.4, 100.0, 10}};
  for (const auto& c : cases) {
    auto font = Make(u"DejaVu Sans", c.size, 0, c.dpi);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(c.em, font->GetEmPixels()) << c.size << " at " << c.dpi;
  }
  auto font = Make(u"DejaVu Sans", 12.0);
  EXPECT_TRUE(QVString::IsEqual(QVString(u"DejaVu Sans"), font->GetFaceFamily()));
  EXPECT_EQ(nullptr, Make(u"DejaVu Sans", 0.5));
  EXPECT_EQ(16, QVLegacyFont::CreateForScreen(QVString(u"DejaVu Sans"), 12.0, 0)->GetEmPixels());
}

TEST(QVLegacyFontTest, FamilyLengthLimits) {
  const std::u16string name31(31, u'x');
  const std::u16string name32(32, u'x');
  EXPECT_NE(nullptr, QVLegacyFont::Create(QVString(name31), 12.0, 0, 96.0));
  EXPECT_EQ(nullptr, QVLegacyFont::Create(QVString(name31), 12.0, QVLegacyFont::kStyleVertical, 96.0));
  EXPECT_EQ(nullptr, QVLegacyFont::Create(QVString(name32), 12.0, 0, 96.0));
  const std::u16string at31 = u"@" + std::u16string(30, u'x');
  auto vertical = QVLegacyFont::Create(QVString(at31), 12.0, QVLegacyFont::kStyleVertical, 96.0);
  ASSERT_NE(nullptr, vertical);
  EXPECT_TRUE(vertical->IsVertical());
}

TEST(QVLegacyFontTest, PrefixFlagsAndEmptyText) {
  auto font = Make(u"DejaVu Sans", 12.0);
  const SSize ab = font->MeasureString(QVString(u"AB"), 0);
  EXPECT_GT(ab.width, 0);
  EXPECT_EQ(font->GetLineHeight(), ab.height);
  EXPECT_EQ(ab, font->MeasureString(QVString(u"A&B"), 0x10));
  EXPECT_EQ(ab, font->MeasureString(QVString(u"A&B"), 0x08));
  EXPECT_GT(font->MeasureString(QVString(u"A&B"), 0).width, ab.width);
  EXPECT_EQ(font->MeasureString(QVString(u"A&"), 0).width, font->MeasureString(QVString(u"A&&"), 0x08).width);
  EXPECT_EQ(SSize{}, font->MeasureString(QVString(u""), 0));
  EXPECT_EQ(SSizeF{}, font->MeasureStringPrecise(QVString(u""), 0));
  // Prefix flags measure line by line.
  const SSize two = font->MeasureString(QVString(u"AB\nA"), 0x10);
  EXPECT_EQ(ab.width, two.width);
  EXPECT_EQ(2 * font->GetLineHeight(), two.height);
  const SSizeF precise = font->MeasureStringPrecise(QVString(u"AB"), 0);
  EXPECT_NEAR(ab.width, precise.width, 2.0);
}

TEST(QVLegacyFontTest, VerticalFormsThroughIpaGothic) {
  auto vertical = Make(u"@IPAGothic", 24.0);
  auto horizontal = Make(u"IPAGothic", 24.0);
  ASSERT_NE(nullptr, vertical);
  ASSERT_NE(nullptr, horizontal);
  ASSERT_TRUE(vertical->IsVertical());
  ASSERT_TRUE(QVString::IsEqual(QVString(u"IPAGothic"), vertical->GetFaceFamily()));
  SRect box;
  int32_t advance = 0;
  ASSERT_EQ(1, vertical->GetGlyphBox(u'ー', box, advance));
  EXPECT_GT(box.bottom - box.top, box.right - box.left);
  EXPECT_GT(advance, 0);
  ASSERT_EQ(1, vertical->GetGlyphBox(u'（', box, advance));
  EXPECT_GT(box.right - box.left, box.bottom - box.top);
  // Horizontally the same letters lie the other way.
  ASSERT_EQ(1, horizontal->GetGlyphBox(u'ー', box, advance));
  EXPECT_GT(box.right - box.left, box.bottom - box.top);
  ASSERT_EQ(1, horizontal->GetGlyphBox(u'（', box, advance));
  EXPECT_GT(box.bottom - box.top, box.right - box.left);
  // A vertical run is as wide as a line is high and as high as its advances.
  const SSize size = vertical->MeasureString(QVString(u"日本語"), 0);
  EXPECT_EQ(vertical->GetLineHeight(), size.width);
  EXPECT_EQ(3 * vertical->MeasureChar(u"日", 1), size.height);
  // Style 0x10 makes a family vertical too.
  EXPECT_TRUE(Make(u"IPAGothic", 24.0, QVLegacyFont::kStyleVertical)->IsVertical());
}

// The file fontconfig's own command line tool picks for the family.
std::string MatchedFile(const std::string& family) {
  std::string file;
  FILE* pipe = popen(("fc-match --format '%{file}' '" + family + "'").c_str(), "r");
  if (pipe == nullptr) return file;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) file += buffer;
  pclose(pipe);
  return file;
}

// FreeType's own metrics of a character's glyph at the em, loaded separately from the font.
struct SFreeTypeMetrics {
  FT_Glyph_Metrics metrics{};
  FT_Pos advanceX = 0;
};

SFreeTypeMetrics LoadSeparately(const std::string& file, int32_t em, char32_t character, bool vertical) {
  SFreeTypeMetrics out;
  FT_Face face = nullptr;
  if (FT_New_Face(SharedFreeTypeLibrary(), file.c_str(), 0, &face) != 0) return out;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character),
                    FT_LOAD_DEFAULT | (vertical ? FT_LOAD_VERTICAL_LAYOUT : 0)) == 0) {
    out.metrics = face->glyph->metrics;
    out.advanceX = face->glyph->advance.x;
  }
  FT_Done_Face(face);
  return out;
}

int32_t Round26(FT_Pos value) { return static_cast<int32_t>((value + 32) >> 6); }

TEST(QVLegacyFontTest, GlyphInkIsPlacedFromTheBaselineOrTheVerticalOrigin) {
  const std::string file = MatchedFile("IPAGothic");
  ASSERT_FALSE(file.empty());
  // A character without a vertical form: the vertical font's glyph is the horizontal one,
  // placed from FreeType's vertical origin.
  auto vertical = Make(u"IPAGothic", 40.0, QVLegacyFont::kStyleVertical, 72.0);
  auto horizontal = Make(u"IPAGothic", 40.0, 0, 72.0);
  const SFreeTypeMetrics up = LoadSeparately(file, 40, U'\u6F22', true);
  SRect ink;
  int32_t advance = 0;
  ASSERT_EQ(1, vertical->GetGlyphInk(u"\u6F22", 1, ink, advance));
  EXPECT_EQ(Round26(up.metrics.vertAdvance), advance);
  EXPECT_EQ(Round26(up.metrics.vertBearingX), ink.left);
  EXPECT_EQ(Round26(up.metrics.vertBearingY), ink.top);
  EXPECT_EQ(Round26(up.metrics.width), ink.right - ink.left);
  EXPECT_EQ(Round26(up.metrics.height), ink.bottom - ink.top);
  // The ink lies below the vertical origin and about the centre line.
  EXPECT_GT(ink.top, 0);
  EXPECT_LT(ink.left, 0);
  EXPECT_GT(ink.right, 0);
  const SFreeTypeMetrics across = LoadSeparately(file, 40, U'A', false);
  ASSERT_EQ(1, horizontal->GetGlyphInk(u"A", 1, ink, advance));
  EXPECT_EQ(Round26(across.advanceX), advance);
  EXPECT_EQ(Round26(across.metrics.horiBearingX), ink.left);
  EXPECT_EQ(-Round26(across.metrics.horiBearingY), ink.top);
  EXPECT_EQ(Round26(across.metrics.height), ink.bottom - ink.top);
  // The vertical form of the long vowel mark stands upright; a pair of units is one letter.
  ASSERT_EQ(1, vertical->GetGlyphInk(u"\u30FC", 1, ink, advance));
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
  EXPECT_EQ(0, vertical->GetGlyphInk(u"\u30FC", 3, ink, advance));
  EXPECT_EQ(1, horizontal->GetGlyphInk(u"\U0001F600", 2, ink, advance));
}

TEST(QVLegacyFontTest, GlyphsMetricsAndWidths) {
  auto font = Make(u"DejaVu Sans", 12.0);
  EXPECT_EQ(1, font->HasGlyph(u'A', 1));
  EXPECT_EQ(0, font->HasGlyph(u'\u4E00', 1));
  EXPECT_EQ(1, font->HasGlyph(u'\xD83D', 2));
  SFontMetrics metrics;
  ASSERT_EQ(1, font->GetMetrics(metrics));
  EXPECT_EQ(font->GetAscent(), metrics.ascent);
  EXPECT_GT(metrics.descent, 0.0);
  EXPECT_LT(metrics.underlinePosition, 0.0);
  EXPECT_GT(metrics.underlineThickness, 0.0);
  EXPECT_GT(metrics.strikeOutPosition, 0.0);
  EXPECT_GT(metrics.strikeOutThickness, 0.0);
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  ASSERT_EQ(1, font->GetCharABC(u'W', a, b, c));
  EXPECT_GT(b, 0);
  EXPECT_EQ(font->MeasureChar(u"W", 1), a + b + c);
  SRect box;
  int32_t advance = 0;
  ASSERT_EQ(1, font->GetGlyphBox(u'W', box, advance));
  EXPECT_EQ(b, box.right - box.left);
  EXPECT_EQ(a + b + c, advance);
  EXPECT_EQ(0.0, font->MeasureChar(nullptr, 1));
  EXPECT_EQ(font->MeasureString(QVString(u"W"), 0).width, font->MeasureChar(u"W", 1));
}

TEST(SystemFontsTest, FamilyListHoldsEachFamilyOnceAndNoVerticalNames) {
  std::vector<QVString> families;
  EnumerateFontFamilyNames(families);
  const auto dejavu = std::count_if(families.begin(), families.end(), [](const QVString& f) {
    return QVString::IsEqual(f, QVString(u"DejaVu Sans"));
  });
  EXPECT_EQ(1, dejavu);
  for (size_t i = 0; i < families.size(); ++i) {
    ASSERT_GT(families[i].GetLength(), 0);
    EXPECT_NE(u'@', families[i].At(0));
    if (i > 0) EXPECT_LT(QVString::Compare(families[i - 1], families[i]), 0);
  }
  std::vector<SInstalledFont> faces;
  EnumerateFontFaces(faces);
  ASSERT_FALSE(faces.empty());
  const auto dejavuBold = std::count_if(faces.begin(), faces.end(), [](const SInstalledFont& f) {
    return QVString::IsEqual(f.family, QVString(u"DejaVu Sans")) && f.style == 1;
  });
  EXPECT_EQ(1, dejavuBold);
  for (size_t i = 1; i < faces.size(); ++i) {
    const int order = QVString::Compare(faces[i - 1].family, faces[i].family);
    EXPECT_TRUE(order < 0 || (order == 0 && faces[i - 1].style < faces[i].style));
  }
}

TEST(SystemFontsTest, SystemFontKinds) {
  double size = 0.0;
  uint32_t style = 7;
  const QVString sans = GetSystemFontDescription(11, size, style);
  EXPECT_GT(sans.GetLength(), 0);
  EXPECT_EQ(0u, style);
  const double messageSize = size;
  GetSystemFontDescription(8, size, style);
  EXPECT_DOUBLE_EQ(messageSize * 0.75, size);
  const QVString fixed = GetSystemFontDescription(3, size, style);
  EXPECT_FALSE(QVString::IsEqual(sans, fixed));
  for (const int32_t kind : {0, 12, -1}) {
    try {
      GetSystemFontDescription(kind, size, style);
      ADD_FAILURE() << kind;
    } catch (const QVException& e) {
      EXPECT_EQ(1, e.GetCode());
    }
  }
}

}  // namespace
}  // namespace Quivane
