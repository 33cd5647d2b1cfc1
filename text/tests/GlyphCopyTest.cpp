#include <gtest/gtest.h>

#include <cstring>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "text/GlyphCopy.h"
#include "text/QVKSText.h"

using namespace Quivane;

namespace {

constexpr int32_t kWidth = 7;
constexpr int32_t kHeight = 5;

uint64_t ReadSample(const uint8_t* at, int32_t depth) {
  uint64_t value = 0;
  if (depth == 1) value = *at;
  if (depth == 2) {
    uint16_t v;
    std::memcpy(&v, at, 2);
    value = v;
  }
  if (depth == 4) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    value = v;
  }
  return value;
}

uint64_t Full(int32_t depth) { return depth == 4 ? 0xFFFFFFFFull : (uint64_t{1} << (8 * depth)) - 1; }

// A starting alpha per pixel that comes near the top of the range, so some adds saturate.
uint64_t StartAlpha(int32_t x, int32_t y, int32_t depth) {
  return Full(depth) - Full(depth) / 97 * static_cast<uint64_t>((x * 13 + y * 29) % 97);
}

uint8_t Coverage(int32_t x, int32_t y) {
  return static_cast<uint8_t>((x * 71 + y * 53) % 5 == 0 ? 0 : x * 40 + y * 9);
}

// Calls visit(x, y) on every pixel of the open access with the accessor placed on it.
template <typename Visit>
void ForEachPixel(QVVOffscreenAccessor& access, Visit visit) {
  QVVBlockGetter blocks(access);
  SRect part;
  while (blocks.Next(part) != 0) {
    for (int32_t y = part.top; y < part.bottom; ++y) {
      ASSERT_EQ(access.MoveTo(part.left, y), 1);
      for (int32_t x = part.left; x < part.right; ++x, access.MoveNext()) visit(x, y);
    }
  }
}

}  // namespace

// Every pixel kernel against a plain scalar reference: alpha, grey and colour targets at 1, 2
// and 4 bytes, with and without a channel table.
class GlyphCopyTest : public SwapMemoryTest {};

TEST_F(GlyphCopyTest, EveryKernelMatchesAScalarReference) {
  QVBitmap glyph;
  ASSERT_TRUE(glyph.Init(4, 3, 1, 1));
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) *glyph.GetPixelAddress(x, y) = Coverage(x, y);
  }
  const QVRGBColor color = QVRGBColor::From16(0x1234, 0xABCD, 0x7F01);
  for (int32_t format : {0x01, 0x11, 0x21}) {
    for (int32_t depth : {1, 2, 4}) {
      for (bool table : {false, true}) {
        SCOPED_TRACE(testing::Message() << "format " << format << " depth " << depth << " table " << table);
        QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
        target->Create(kWidth, kHeight, depth, format);
        {
          QVVOffscreenAccessor writer(target.get());
          ASSERT_EQ(writer.BeginAll(1), 1);
          ForEachPixel(writer, [&](int32_t x, int32_t y) {
            writer.SetPixel(static_cast<uint32_t>(StartAlpha(x, y, depth)), 1, 2, 3);
          });
        }
        // Source part (1, 0)-(4, 3) to (3, 2): its last row falls off the bottom.
        CopyBitmapToOffscreen(*target, 3, 2, glyph, color, SRect{1, 0, 4, 3}, table);
        const uint64_t colorAt[3] = {depth == 1   ? color.GetBlue8()
                                     : depth == 2 ? color.GetBlue16()
                                                  : color.GetBlue(),
                                     depth == 1   ? color.GetGreen8()
                                     : depth == 2 ? color.GetGreen16()
                                                  : color.GetGreen(),
                                     depth == 1   ? color.GetRed8()
                                     : depth == 2 ? color.GetRed16()
                                                  : color.GetRed()};
        QVVOffscreenAccessor reader(target.get());
        ASSERT_EQ(reader.BeginAll(0), 1);
        int32_t visited = 0;
        ForEachPixel(reader, [&](int32_t x, int32_t y) {
          ++visited;
          const int32_t gx = x - 3 + 1;
          const int32_t gy = y - 2;
          const uint8_t v = gx >= 1 && gx < 4 && gy >= 0 && gy < 3 ? Coverage(gx, gy) : 0;
          const uint64_t scale = depth == 1 ? 1 : depth == 2 ? 256 : uint64_t{1} << 24;
          const uint64_t start = StartAlpha(x, y, depth);
          const uint64_t alpha = v == 0  ? start
                                 : table ? Full(depth)
                                         : std::min(Full(depth), start + v * scale);
          EXPECT_EQ(ReadSample(reader.GetAlpha(), depth), alpha) << x << "," << y;
          if (format == 0x01) return;
          const int32_t samples = format == 0x21 ? 3 : 1;
          for (int32_t k = 0; k < samples; ++k) {
            const uint64_t expected = v == 0         ? static_cast<uint64_t>(k + 1)
                                      : samples == 1 ? colorAt[2]
                                                     : colorAt[k];
            EXPECT_EQ(ReadSample(reader.GetPixel() + k * depth, depth), expected)
                << x << "," << y << " k" << k;
          }
        });
        EXPECT_EQ(visited, kWidth * kHeight);
      }
    }
  }
}

TEST_F(GlyphCopyTest, SaturationAtEightAndSixteenBits) {
  QVBitmap glyph;
  ASSERT_TRUE(glyph.Init(1, 1, 1, 1));
  struct Case {
    int32_t depth;
    uint32_t start;
    uint8_t coverage;
    uint64_t expected;
  };
  for (const Case& c : {Case{1, 100, 200, 255}, Case{2, 32768, 255, 65535}, Case{2, 100, 1, 356}}) {
    *glyph.GetPixelAddress(0, 0) = c.coverage;
    QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
    target->Create(2, 2, c.depth, 0x01);
    QVVOffscreenAccessor writer(target.get());
    ASSERT_EQ(writer.BeginAll(1), 1);
    ForEachPixel(writer,
                 [&](int32_t x, int32_t y) { writer.SetPixel(x == 1 && y == 1 ? c.start : 0, 0, 0, 0); });
    writer.End();
    CopyBitmapToOffscreen(*target, 1, 1, glyph, QVRGBColor(), SRect{0, 0, 1, 1}, false);
    QVVOffscreenAccessor reader(target.get());
    ASSERT_EQ(reader.BeginAll(0), 1);
    ForEachPixel(reader, [&](int32_t x, int32_t y) {
      if (x == 1 && y == 1) EXPECT_EQ(ReadSample(reader.GetAlpha(), c.depth), c.expected);
    });
  }
}

TEST_F(GlyphCopyTest, LineBandsCoverPartialRowsByTheirShare) {
  struct Case {
    double top;
    double bottom;
    uint8_t row2;
    uint8_t row3;
  };
  for (const Case& c : {Case{2.25, 3.5, 191, 127}, Case{2.25, 2.5, 191, 0}, Case{2.0, 4.0, 255, 255}}) {
    SCOPED_TRACE(testing::Message() << c.top << "-" << c.bottom);
    QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
    target->Create(6, 6, 1, 0x11);
    DrawLineBand(1, 3, c.top, c.bottom, SRect{}, *target, QVRGBColor::From8(90, 0, 0), false);
    QVVOffscreenAccessor reader(target.get());
    ASSERT_EQ(reader.BeginAll(0), 1);
    ForEachPixel(reader, [&](int32_t x, int32_t y) {
      const bool inColumns = x >= 1 && x <= 3;
      const uint8_t expected = !inColumns ? 0 : y == 2 ? c.row2 : y == 3 ? c.row3 : 0;
      EXPECT_EQ(*reader.GetAlpha(), expected) << x << "," << y;
      if (expected != 0) EXPECT_EQ(*reader.GetPixel(), 90) << x << "," << y;
    });
  }
}

TEST_F(GlyphCopyTest, LineBandsStayInsideTheClipAndTheImage) {
  QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
  target->Create(5, 4, 2, 0x01);
  DrawLineBand(-3, 9, 0.5, 9.0, SRect{2, 1, 4, 3}, *target, QVRGBColor(), false);
  QVVOffscreenAccessor reader(target.get());
  ASSERT_EQ(reader.BeginAll(0), 1);
  ForEachPixel(reader, [&](int32_t x, int32_t y) {
    // The clip's right edge is a column of the band (columns run to right inclusive).
    const bool inside = x >= 2 && x <= 4 && y >= 1 && y < 3;
    EXPECT_EQ(ReadSample(reader.GetAlpha(), 2), inside ? 65535u : 0u) << x << "," << y;
  });
}

TEST_F(GlyphCopyTest, UnderlinesOfOneLineShareOneHeight) {
  QVKSText text;
  text.SetFlags(0);
  QVKSTextWord words[2];
  words[0].cellRect = words[0].hitRect = SRect{0, 0, 8, 10};
  words[0].descent = 2.0;
  words[0].underline = {1, 1.0, -1.0};
  words[1].cellRect = words[1].hitRect = SRect{8, 0, 16, 12};
  words[1].descent = 3.0;
  words[1].underline = {1, 2.0, -0.5};
  for (QVKSTextWord& word : words) {
    word.text = QVString(u"a");
    word.styleFlags = QVKSTextWord::kUnderline;
  }
  text.InsertWords(words, 2, QVKSText::kAtEnd);
  QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
  target->Create(20, 14, 1, 0x01);
  for (int32_t i = 0; i < 2; ++i) {
    QVKSTextWord& word = text.GetWord(i);
    word.bitmap = QVBitmap::CreateShared();
    ASSERT_TRUE(word.bitmap->Init(2, 2, 1, 1));
    word.bitmap->ClearRect(word.bitmap->GetRect());
    word.CopyBitmap(text, *target, word.cellRect.left, 0, QVRGBColor(), SRect{}, false);
    EXPECT_EQ(word.copied, 1);
    EXPECT_EQ(word.drawnRect, (SRect{word.cellRect.left, 0, word.cellRect.left + 2, 2}));
  }
  // The lowest baseline (9), the highest position (1 below it) and the thickest line (2).
  QVVOffscreenAccessor reader(target.get());
  ASSERT_EQ(reader.BeginAll(0), 1);
  ForEachPixel(reader, [&](int32_t x, int32_t y) {
    const bool band = (y == 10 || y == 11) && x <= 16;
    EXPECT_EQ(*reader.GetAlpha(), band ? 255 : 0) << x << "," << y;
  });
}

TEST_F(GlyphCopyTest, AClipRedrawsOnlyItsPartOfTheGlyph) {
  QVKSTextRubi rubi;
  rubi.bitmap = QVBitmap::CreateShared();
  ASSERT_TRUE(rubi.bitmap->Init(4, 4, 1, 1));
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) *rubi.bitmap->GetPixelAddress(x, y) = 100;
  }
  QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
  target->Create(10, 10, 1, 0x01);
  rubi.CopyBitmap(*target, 3, 3, QVRGBColor(), SRect{}, false);
  EXPECT_EQ(rubi.drawnRect, (SRect{3, 3, 7, 7}));
  rubi.copied = 0;
  rubi.CopyBitmap(*target, 3, 3, QVRGBColor(), SRect{5, 3, 7, 5}, false);
  EXPECT_EQ(rubi.copied, 0) << "a clipped redraw records nothing";
  QVVOffscreenAccessor reader(target.get());
  ASSERT_EQ(reader.BeginAll(0), 1);
  ForEachPixel(reader, [&](int32_t x, int32_t y) {
    const bool glyph = x >= 3 && x < 7 && y >= 3 && y < 7;
    const bool twice = x >= 5 && x < 7 && y >= 3 && y < 5;
    EXPECT_EQ(*reader.GetAlpha(), twice ? 200 : glyph ? 100 : 0) << x << "," << y;
  });
}
