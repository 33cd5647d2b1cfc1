#include "raster/warp/WarpOffscreenProjective.h"

#include <cstring>

#include "appcore/SRectD.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/warp/MapEdgeMode.h"
#include "raster/warp/SampleBilinear.h"

namespace Quivane {

namespace {

constexpr double kFixedOne = 4294967296.0;

int64_t Fixed(double value) { return static_cast<int64_t>(value * kFixedOne); }

// The transform stepped along a row in 32.32 fixed point: the row's terms are converted
// once, the column terms at the row's first pixel, then advanced a pixel at a time.
class SRowStepper {
 public:
  SRowStepper(const SProjectiveTransform& t, int32_t x, int32_t y)
      : m_stepX(Fixed(t.a)), m_stepY(Fixed(t.d)), m_stepW(Fixed(t.g)) {
    m_numeratorX = Fixed(t.c) + Fixed(t.b * y) + Fixed(t.a * x);
    m_numeratorY = Fixed(t.f) + Fixed(t.e * y) + Fixed(t.d * x);
    m_denominator = Fixed(t.h * y) + Fixed(t.g * x) + (int64_t{1} << 32);
  }

  // The source position in 24.8 fixed point; false where the denominator is 0.
  bool Position(int64_t& x, int64_t& y) const {
    if (m_denominator == 0) return false;
    x = Divide(m_numeratorX);
    y = Divide(m_numeratorY);
    return true;
  }

  void Next() {
    m_numeratorX += m_stepX;
    m_numeratorY += m_stepY;
    m_denominator += m_stepW;
  }

 private:
  int64_t Divide(int64_t numerator) const {
    // Taken in 128 bits: shifting a far numerator would leave 64.
    const __int128 value = (static_cast<__int128>(numerator) << 8) / m_denominator;
    constexpr __int128 kLimit = int64_t{1} << 40;
    return static_cast<int64_t>(value > kLimit ? kLimit : value < -kLimit ? -kLimit : value);
  }

  int64_t m_stepX;
  int64_t m_stepY;
  int64_t m_stepW;
  int64_t m_numeratorX = 0;
  int64_t m_numeratorY = 0;
  int64_t m_denominator = 0;
};

struct SWarpJob {
  const SProjectiveTransform& transform;
  const SRect& sourceRect;
  SRect sourceBounds;
  uint32_t fill = 0;
  int32_t edgeMode = 0;
  int32_t colorChannels = 0;
};

int32_t ToCoordinate(int64_t value) { return static_cast<int32_t>(value >> 8); }

void NearestPixel(QVVOffscreenAccessor& writer, QVVOffscreenAccessor& reader, const SWarpJob& job,
                  uint8_t* alpha, uint8_t* color, bool found, int64_t sx, int64_t sy) {
  int32_t x = ToCoordinate(sx);
  int32_t y = ToCoordinate(sy);
  if (found) MapEdgeMode(job.edgeMode, job.sourceBounds, x, y);
  const bool inside = found && x >= 0 && y >= 0 && x < job.sourceBounds.right && y < job.sourceBounds.bottom;
  const int32_t alphaBytes = writer.GetChannelBytes();
  const int32_t colorBytes = writer.GetPixelStep();
  if (inside && reader.MoveTo(x, y) != 0 && reader.GetAlpha() != nullptr) {
    std::memcpy(alpha, reader.GetAlpha(), alphaBytes);
    if (color != nullptr && reader.GetPixel() != nullptr) std::memcpy(color, reader.GetPixel(), colorBytes);
    return;
  }
  std::memset(alpha, static_cast<int>(job.fill & 0xFF), alphaBytes);
  if (color != nullptr) std::memset(color, 0xFF, colorBytes);
}

void BilinearPixel(QVVOffscreenAccessor& reader, const SWarpJob& job, uint8_t* alpha, uint8_t* color,
                   int64_t sx, int64_t sy, int32_t channelBytes) {
  const auto x = ToCoordinate(sx);
  const auto y = ToCoordinate(sy);
  const auto fx = static_cast<int32_t>(sx & 0xFF);
  const auto fy = static_cast<int32_t>(sy & 0xFF);
  uint8_t scratch[8] = {};
  uint8_t* colorOut = color != nullptr ? color : scratch;
  if (channelBytes == 2) {
    SampleBilinear16(reinterpret_cast<uint16_t*>(alpha), reinterpret_cast<uint16_t*>(colorOut), reader,
                     job.sourceRect, x, y, fx, fy, job.colorChannels, job.fill, job.edgeMode);
  } else {
    SampleBilinear8(alpha, colorOut, reader, job.sourceRect, x, y, fx, fy, job.colorChannels, job.fill,
                    job.edgeMode);
  }
}

void WarpBlock(QVVOffscreenAccessor& writer, QVVOffscreenAccessor& reader, const SRect& block,
               const SWarpJob& job, bool bilinear) {
  const int32_t channelBytes = writer.GetChannelBytes();
  for (int32_t y = block.top; y < block.bottom; ++y) {
    if (writer.MoveTo(block.left, y) == 0 || writer.GetAlpha() == nullptr) continue;
    uint8_t* alpha = writer.GetAlpha();
    uint8_t* color = writer.GetPixel();
    SRowStepper stepper(job.transform, block.left, y);
    for (int32_t x = block.left; x < block.right; ++x, stepper.Next()) {
      int64_t sx = 0;
      int64_t sy = 0;
      const bool found = stepper.Position(sx, sy);
      if (!bilinear) {
        NearestPixel(writer, reader, job, alpha, color, found, sx, sy);
      } else if (found) {
        BilinearPixel(reader, job, alpha, color, sx, sy, channelBytes);
      }
      alpha += writer.GetAlphaStep();
      if (color != nullptr) color += writer.GetPixelStep();
    }
  }
}

int32_t ColorChannelsOf(const QVVOffscreen& offscreen) {
  if ((offscreen.GetPixelFormat() & 0x20) != 0) return 3;
  return offscreen.GetBlockData().OffsetImagePixelBytes / offscreen.GetChannelBytes();
}

}  // namespace

bool WarpOffscreenProjective(const std::shared_ptr<QVVOffscreen>& destination,
                             const std::shared_ptr<QVVOffscreen>& source, const SRect& sourceRect,
                             const STransformCorners& corners, const SRect& area, bool bilinear,
                             int32_t edgeMode) {
  // Held for the whole warp, whatever the caller does with its pointers meanwhile.
  const std::shared_ptr<QVVOffscreen> target = destination;
  const std::shared_ptr<QVVOffscreen> from = source;
  if (!target || !from || target->GetChannelBytes() != from->GetChannelBytes() ||
      target->GetPixelFormat() != from->GetPixelFormat()) {
    return false;
  }
  SProjectiveTransform transform;
  if (SolveProjectiveTransform(corners, transform) == 0) return false;
  SRect work = area;
  if (edgeMode == 0) {
    SRect bounds = SRectD::GetPointsBounds(corners.destination, 4).GetEnclosingRect();
    bounds.Inflate(1, 1);
    if (work.Intersect(bounds) == 0) return false;
  }
  const SWarpJob job{
      transform, sourceRect, from->GetBounds(), from->GetFillAlpha(), edgeMode, ColorChannelsOf(*from)};
  QVVBlockGetter blocks(target.get(), work);
  SRect block;
  while (blocks.Next(block) != 0) {
    QVVOffscreenAccessor writer(target.get());
    QVVOffscreenAccessor reader(from.get());
    if (writer.BeginRect(1, block) == 0 || reader.BeginRect(0, sourceRect) == 0) return false;
    WarpBlock(writer, reader, block, job, bilinear);
  }
  return true;
}

}  // namespace Quivane
