// Ruby layout: measuring, spacing and aligning the ruby characters along their base, and
// rendering them into the ruby's image.
#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/mask/QVBitmap1Bit.h"
#include "text/GlyphCoverage.h"
#include "text/GlyphMeasure.h"
#include "text/QVKSText.h"
#include "text/QVKSTextRubi.h"

namespace Quivane {

namespace {

// One ruby character with its font and measures at scale.
struct SRubiChar {
  QVString text;
  std::shared_ptr<QVFont> font;
  SSize size;
  int32_t leftOverhang = 0;
  int32_t rightOverhang = 0;
};

std::vector<SRubiChar> MeasureRubiChars(QVKSText& owner, const QVKSTextRubi& rubi, int32_t scale,
                                        bool vertical) {
  std::vector<SRubiChar> chars;
  const QVString& text = rubi.text;
  for (int32_t i = 0; i < text.GetLength();) {
    const int32_t count = QVString::IsSurrogate(text.At(i)) && i + 1 < text.GetLength() ? 2 : 1;
    SRubiChar each;
    each.text = QVString(text.View().substr(static_cast<size_t>(i), static_cast<size_t>(count)));
    int32_t usedVertical = 0;
    each.font = owner.CreateRubiFont(rubi, each.text.GetBuffer(), count, vertical, scale, true, usedVertical);
    each.size = MeasureChar(*each.font, each.text);
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    if (GetCharABCWidths(*each.font, each.text, a, b, c)) {
      each.leftOverhang = a < 0 ? -a : 0;
      each.rightOverhang = c < 0 ? -c : 0;
    }
    chars.push_back(each);
    i += count;
  }
  return chars;
}

}  // namespace

void QVKSTextRubi::LayoutText(QVKSText& owner, QVBitmap1Bit* target, SRect& rect, int32_t scale,
                              bool vertical, bool measureOnly, int32_t originX, int32_t originY) {
  const SRect base = rect;
  const std::vector<SRubiChar> chars = MeasureRubiChars(owner, *this, scale, vertical);
  const auto n = static_cast<int32_t>(chars.size());
  int32_t used = 0;
  int32_t thickness = 0;
  int32_t maxLeft = 0;
  int32_t maxRight = 0;
  for (const SRubiChar& each : chars) {
    used += vertical ? each.size.height : each.size.width;
    thickness = std::max(thickness, vertical ? each.size.width : each.size.height);
    maxLeft = std::max(maxLeft, each.leftOverhang);
    if (!vertical) maxRight = std::max(maxRight, each.rightOverhang);
  }
  int32_t spacing = 0;
  if (n > 1) {
    const int32_t room = vertical ? base.GetHeight() : base.GetWidth();
    // A negative spacing sets the characters closer than their advances.
    if ((flags & 0x1) != 0) {
      spacing = (room - used) / (n - 1);
    } else if ((flags & 0x2) != 0) {
      spacing = (room - used) / (n + 1);
    } else if ((flags & 0x4) != 0) {
      spacing = (room - used) / n;
    } else if ((flags & 0x8) != 0) {
      spacing = static_cast<int32_t>(scale * this->spacing);
    }
  }
  const int32_t length = n <= 1 ? used : (n - 1) * spacing + used + (vertical ? 0 : maxLeft + maxRight);
  int32_t x = 0;
  int32_t y = 0;
  const auto along = [&](int32_t start, int32_t extent, int32_t end) {
    if ((flags & kAlignCentre) != 0) return start + (extent - length) / 2;
    if ((flags & kAlignEnd) != 0) return end - length;
    return start;
  };
  if (vertical) {
    x = base.right + static_cast<int32_t>(scale * firstOffset);
    y = along(base.top, base.GetHeight(), base.bottom) + static_cast<int32_t>(scale * secondOffset);
  } else {
    x = along(base.left, base.GetWidth(), base.right) + static_cast<int32_t>(scale * secondOffset);
    y = base.top - thickness - static_cast<int32_t>(scale * firstOffset);
  }
  if (measureOnly) {
    rect =
        vertical ? SRect{x - maxLeft, y, x + thickness, y + length} : SRect{x, y, x + length, y + thickness};
    return;
  }
  rect = SRect{};
  if (target == nullptr) return;
  const int32_t inset = vertical ? 0 : maxLeft;
  int32_t advance = 0;
  QVBitmap1Bit glyph;
  for (const SRubiChar& each : chars) {
    const SPoint at =
        vertical ? SPoint{originX, originY + advance} : SPoint{originX + inset + advance, originY};
    if (FontCanBeMade(*each.font)) {
      each.font->RenderGlyph1Bit(glyph, each.text.GetBuffer(), each.text.GetLength(), at,
                                 SSize{target->GetWidth(), target->GetHeight()});
      // Each character is drawn alone and added to the others.
      for (int32_t row = 0; row < std::min(glyph.GetHeight(), target->GetHeight()); ++row) {
        const uint8_t* from = glyph.GetRow(row);
        uint8_t* to = target->GetRow(row);
        for (int32_t byte = 0; byte < std::min(glyph.GetRowBytes(), target->GetRowBytes()); ++byte)
          to[byte] |= from[byte];
      }
    }
    const SPoint corner = vertical ? SPoint{originX, originY + advance} : SPoint{originX + advance, originY};
    rect.Union(SRect{corner.x, corner.y, corner.x + each.size.width, corner.y + each.size.height});
    advance += (vertical ? each.size.height : each.size.width) + spacing;
  }
}

void QVKSTextRubi::RefreshImage(QVKSText& owner, bool needImage, SRect& rect, int32_t scale, bool vertical) {
  SRect measured{rect.left * scale, rect.top * scale, rect.right * scale, rect.bottom * scale};
  LayoutText(owner, nullptr, measured, scale, vertical, true, 0, 0);
  const SSize image{std::max(1, measured.GetWidth()), std::max(1, measured.GetHeight())};
  rect = SRect{measured.left / scale, measured.top / scale, measured.right / scale, measured.bottom / scale};
  if (needImage) {
    QVBitmap1Bit oneBit;
    oneBit.Create(image.width, image.height);
    SRect base;
    if (firstWord >= 0 && lastWord < owner.GetWordCount() && firstWord <= lastWord) {
      base = owner.GetWord(firstWord).cellRect;
      base.Union(owner.GetWord(lastWord).cellRect);
    }
    base = SRect{base.left * scale, base.top * scale, base.right * scale, base.bottom * scale};
    LayoutText(owner, &oneBit, base, scale, vertical, false, 0, 0);
    bitmap = MakeCoverageBitmap(oneBit, image.width, image.height, scale);
  }
  rubiRect = SRect{};
  if (bitmap)
    rubiRect = SRect{rect.left, rect.top, rect.left + bitmap->GetWidth(), rect.top + bitmap->GetHeight()};
}

int32_t QVKSTextRubi::MeasureThickness(QVKSText& owner, bool vertical, int32_t scale) {
  int32_t thickness = 0;
  for (const SRubiChar& each : MeasureRubiChars(owner, *this, scale, vertical)) {
    const int32_t across = vertical ? each.size.width : each.size.height;
    thickness = std::max(thickness, std::max(1, across / scale));
  }
  return thickness;
}

}  // namespace Quivane
