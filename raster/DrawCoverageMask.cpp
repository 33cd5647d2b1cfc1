#include "raster/DrawCoverageMask.h"

#include <algorithm>

#include "raster/ByteBlend.h"
#include "raster/ComputeLuminance.h"
#include "raster/OffscreenSample.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

// The piece of the mask to copy and where it lands.
struct SCopy {
  int32_t x = 0;
  int32_t y = 0;
  int32_t maskX = 0;
  int32_t maskY = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Cuts the copy to the bounds and the mask, in an order that keeps every pixel where it
// lands uncut. False when nothing is left.
bool TrimCopy(SCopy& c, const SRect& bounds, const QVVOffscreen& mask) {
  const auto maskWidth = static_cast<int64_t>(mask.GetWidth());
  const auto maskHeight = static_cast<int64_t>(mask.GetHeight());
  c.width = static_cast<int32_t>(std::min<int64_t>(c.width, int64_t{bounds.right} - c.x));
  c.height = static_cast<int32_t>(std::min<int64_t>(c.height, int64_t{bounds.bottom} - c.y));
  c.width = static_cast<int32_t>(std::min<int64_t>(c.width, maskWidth - c.maskX));
  c.height = static_cast<int32_t>(std::min<int64_t>(c.height, maskHeight - c.maskY));
  if (c.x < bounds.left) {
    const int32_t d = bounds.left - c.x;
    c.maskX += d;
    c.x += d;
    c.width -= d;
  }
  if (c.y < bounds.top) {
    const int32_t d = bounds.top - c.y;
    c.maskY += d;
    c.y += d;
    c.height -= d;
  }
  if (c.maskX < 0) {
    c.x -= c.maskX;
    c.width += c.maskX;
    c.maskX = 0;
  }
  if (c.maskY < 0) {
    c.y -= c.maskY;
    c.height += c.maskY;
    c.maskY = 0;
  }
  return c.width > 0 && c.height > 0;
}

// The coverage of column i for a mask value m (both 0..255).
class SCoverage {
 public:
  SCoverage(uint32_t opacity, bool fade, bool leftCut, bool rightCut, int32_t width)
      : m_opacity(opacity),
        m_fade(fade),
        m_leftCut(leftCut),
        m_rightCut(rightCut),
        m_width(width),
        m_n(std::min(width, 32)) {}

  uint32_t At(int32_t i, uint32_t m) const {
    if (!m_fade) return m * m_opacity / 255;
    // The fade enters squared, 255 - F being the distance from full strength.
    const uint64_t f = Fade(i);
    const uint64_t weight = 65025 - (255 - f) * (255 - f);
    return static_cast<uint32_t>(weight * m * m_opacity / 16581375);
  }

 private:
  uint32_t Fade(int32_t i) const {
    if (m_rightCut && i > m_width - m_n) return static_cast<uint32_t>((m_width - i) * 255 / m_n);
    if (m_leftCut && i < m_n) return static_cast<uint32_t>(i * 255 / m_n);
    return 255;
  }

  uint32_t m_opacity;
  bool m_fade;
  bool m_leftCut;
  bool m_rightCut;
  int32_t m_width;
  int32_t m_n;
};

// How one target pixel takes a coverage, by the target's format. Values at 8 bits are
// scaled to the sample width by `scale` (1, 257 or 0x01010101), so that the 8-bit rules
// hold at every width. Colour pixels of byte samples are blended in place; wider ones
// through the accessor's blends.
class STargetRule {
 public:
  enum Kind { kSingle, kGray, kColorBytes, kColorWide };

  STargetRule(const QVVOffscreen& target, const QVRGBColor& color, bool fade, int32_t sampleBytes)
      : m_fade(fade),
        m_bytes(sampleBytes),
        m_scale(SampleMaximum(sampleBytes) / 255),
        m_bgr{color.GetBlue8(), color.GetGreen8(), color.GetRed8()},
        m_gray(Gray(color)) {
    const int32_t format = target.GetPixelFormat();
    m_kind = format == QVVOffscreen::kSingleChannel ? kSingle
             : format == QVVOffscreen::kGrayAlpha   ? kGray
             : sampleBytes == 1                     ? kColorBytes
                                                    : kColorWide;
  }

  Kind GetKind() const { return m_kind; }

  void ApplySingle(uint8_t* alpha, uint32_t c) const {
    const uint64_t v = LoadSample(alpha, m_bytes);
    StoreSample(alpha, static_cast<uint32_t>(v * (255 - c) / 255 + uint64_t{c} * m_scale), m_bytes);
  }

  void ApplyGray(uint8_t* alpha, uint8_t* gray, uint32_t c) const {
    const uint64_t a = LoadSample(alpha, m_bytes);
    const uint64_t old = LoadSample(gray, m_bytes);
    StoreSample(alpha, static_cast<uint32_t>((255 - c) * a / 255 + uint64_t{c} * m_scale), m_bytes);
    StoreSample(gray, static_cast<uint32_t>(((255 - c) * old + uint64_t{c} * m_gray * m_scale) / 255),
                m_bytes);
  }

  void ApplyColorBytes(uint8_t* alpha, uint8_t* color, uint32_t c) const {
    if (m_fade) {
      BlendBytesOpaque(color, alpha, 3, c, m_bgr);
    } else {
      BlendBytesOver(color, alpha, 3, c, m_bgr);
    }
  }

  void ApplyColorWide(QVVOffscreenAccessor& target, uint32_t c) const {
    const uint32_t k = m_scale;
    if (m_fade) {
      target.BlendColor(c * k, m_bgr[0] * k, m_bgr[1] * k, m_bgr[2] * k);
    } else {
      target.BlendColorOver(c * k, m_bgr[0] * k, m_bgr[1] * k, m_bgr[2] * k);
    }
  }

 private:
  static uint32_t Gray(const QVRGBColor& color) {
    const double l = ComputeLuminance(color.GetRed8(), color.GetGreen8(), color.GetBlue8(), 255);
    return static_cast<uint32_t>(l * 255 + 0.50000001);
  }

  Kind m_kind = kSingle;
  bool m_fade;
  int32_t m_bytes;
  uint32_t m_scale;
  uint32_t m_bgr[3];
  uint32_t m_gray;
};

// The mask values of one row span: the top byte of each sample.
struct SMaskSpan {
  const uint8_t* first = nullptr;
  int32_t step = 1;
  int32_t bytes = 1;

  uint32_t At(int32_t j) const {
    if (bytes == 1) return first[static_cast<ptrdiff_t>(j) * step];
    return LoadSample(first + static_cast<ptrdiff_t>(j) * step, bytes) >> (8 * (bytes - 1));
  }
};

// The target's planes from a span's pixel on; `apply` takes each covered pixel's alpha
// and image addresses and its coverage. The image address means something only for
// formats with an image plane.
struct SPlaneWalk {
  uint8_t* alpha;
  uint8_t* color;
  int32_t alphaStep;
  int32_t colorStep;

  template <class Apply>
  void Run(const SMaskSpan& m, int32_t first, int32_t j, int32_t count, const SCoverage& coverage,
           const Apply& apply) const {
    uint8_t* a = alpha;
    uint8_t* p = color;
    for (; j < count; ++j, a += alphaStep, p += colorStep) {
      const uint32_t value = m.At(j);
      if (value != 0) apply(a, p, coverage.At(first + j, value));
    }
  }
};

// Blends one row span that lies inside one block of the mask and one of the target;
// column `first` of the copy is the span's first.
void BlendSpan(QVVOffscreenAccessor& target, int32_t tx, int32_t ty, const SMaskSpan& m, int32_t first,
               int32_t count, const SCoverage& coverage, const STargetRule& rule) {
  int32_t j = 0;
  while (j < count && m.At(j) == 0) ++j;
  // A span the mask leaves empty must not give the target's block memory.
  if (j == count || target.MoveTo(tx + j, ty) == 0) return;
  if (rule.GetKind() == STargetRule::kColorWide) {
    // The accessor blends its current pixel; stepping past the span's last pixel would
    // lock the next block.
    for (;; target.MoveNext()) {
      const uint32_t value = m.At(j);
      if (value != 0) rule.ApplyColorWide(target, coverage.At(first + j, value));
      if (++j == count) return;
    }
  }
  const SPlaneWalk walk{target.GetAlpha(), target.GetPixel(), target.GetAlphaStep(),
                        target.GetPixel() != nullptr ? target.GetPixelStep() : 0};
  switch (rule.GetKind()) {
    case STargetRule::kSingle:
      walk.Run(m, first, j, count, coverage,
               [&](uint8_t* a, uint8_t*, uint32_t c) { rule.ApplySingle(a, c); });
      break;
    case STargetRule::kGray:
      walk.Run(m, first, j, count, coverage,
               [&](uint8_t* a, uint8_t* g, uint32_t c) { rule.ApplyGray(a, g, c); });
      break;
    default:
      walk.Run(m, first, j, count, coverage,
               [&](uint8_t* a, uint8_t* p, uint32_t c) { rule.ApplyColorBytes(a, p, c); });
      break;
  }
}

}  // namespace

void DrawCoverageMask(QVVOffscreen& target, int32_t x, int32_t y, QVVOffscreen& mask, int32_t maskX,
                      int32_t maskY, int32_t width, int32_t height, int32_t fade, const QVRGBColor& color,
                      const QVChannel& opacity, const SRect& limit) {
  const uint32_t a = opacity.Get8();
  if (a == 0) return;
  SRect bounds = target.GetBounds();
  if (bounds.Intersect(limit) == 0) return;
  // The cut ends of the fade are those of the piece as asked for, not as trimmed.
  const bool leftCut = maskX > 0;
  const bool rightCut = int64_t{maskX} + width < static_cast<int64_t>(mask.GetWidth());
  SCopy copy{x, y, maskX, maskY, width, height};
  if (!TrimCopy(copy, bounds, mask)) return;

  QVVOffscreenAccessor source(&mask);
  QVVOffscreenAccessor destination(&target);
  const SRect maskRect{copy.maskX, copy.maskY, copy.maskX + copy.width, copy.maskY + copy.height};
  const SRect targetRect{copy.x, copy.y, copy.x + copy.width, copy.y + copy.height};
  if (source.BeginRect(0, maskRect) == 0 || destination.BeginRect(1, targetRect) == 0) return;

  const SCoverage coverage(a, fade != 0, leftCut, rightCut, copy.width);
  const STargetRule rule(target, color, fade != 0, destination.GetChannelBytes());
  const int32_t maskBlock = source.GetLayout().HorizontalBlockWide;
  const int32_t targetBlock = destination.GetLayout().HorizontalBlockWide;
  // Column by column of block parts, so that both cursors keep their blocks locked down
  // a whole part instead of changing blocks along every row.
  for (int32_t i = 0; i < copy.width;) {
    const int32_t mx = copy.maskX + i;
    const int32_t tx = copy.x + i;
    const int32_t count = std::min(
        {copy.width - i, maskBlock - (mx & (maskBlock - 1)), targetBlock - (tx & (targetBlock - 1))});
    for (int32_t row = 0; row < copy.height; ++row) {
      if (source.MoveTo(mx, copy.maskY + row) == 0) continue;
      const SMaskSpan span{source.GetAlpha(), source.GetAlphaStep(), source.GetChannelBytes()};
      BlendSpan(destination, tx, copy.y + row, span, i, count, coverage, rule);
    }
    i += count;
  }
}

}  // namespace Quivane
