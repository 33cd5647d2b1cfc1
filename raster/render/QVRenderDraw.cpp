// The drawing half of the renderer: the parallel redraw of dirty view-cache blocks, the
// resampling of one block and the copy of the cache into a graphic context.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>

#include "foundation/QVAutoCriticalSection.h"
#include "raster/OffscreenFill.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/render/DisplaySettings.h"
#include "raster/render/QVRender.h"
#include "raster/render/ScaledKernels.h"

namespace Quivane {
namespace {

bool IsNear(double value, double target, double tolerance) {
  return value >= target - tolerance && value <= target + tolerance;
}

// No scaling, rotation or mirroring: render and level pixels coincide.
bool IsIdentityScale(const SAffineMatrix& m) {
  return IsNear(m.a, 1.0, 1e-8) && IsNear(m.d, 1.0, 1e-8) && IsNear(m.b, 0.0, 1e-8) && IsNear(m.c, 0.0, 1e-8);
}

// The kernel for a quality and footprint: 0 nearest, 1 bilinear, 3 area.
int32_t ChooseKernelKind(int32_t quality, int32_t c) {
  if (quality == 0) return 0;
  if (quality == 2) return c == 256 ? 1 : 3;
  if (quality == 3) return c <= 256 ? 1 : 3;
  return c >= 256 && c < 512 ? 1 : 3;
}

// BlendOverChecker over a run of packed pixels (four colour bytes, one alpha byte) that lie
// in one checker cell of colour `k`. Opaque pixels come out unchanged and transparent ones
// as the checker, as BlendOverChecker gives them; the fourth colour byte is kept.
void BlendPackedRun(uint8_t* color, uint8_t* alpha, int32_t n, const uint8_t* k) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t a = alpha[i];
    for (int m = 0; m < 3; ++m)
      color[i * 4 + m] = static_cast<uint8_t>((color[i * 4 + m] * a + k[m] * (255 - a)) / 255);
    alpha[i] = 255;
  }
}

// The same four pixels at a time in 16-bit lanes; the fourth byte of each pixel gets weight
// 255, which keeps it. x / 255 is (x + 1 + (x >> 8)) >> 8, exact for every x up to 255².
void BlendPackedRunSimd(uint8_t* color, uint8_t* alpha, int32_t n, const uint8_t* k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i one = _mm_set1_epi16(1);
  const __m128i keepFourth = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i checker = _mm_setr_epi16(k[0], k[1], k[2], 0, k[0], k[1], k[2], 0);
  const auto blend = [&](__m128i c, __m128i a) {
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(checker, _mm_sub_epi16(full, a)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
  };
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color + i * 4));
    uint32_t four;
    std::memcpy(&four, alpha + i, 4);
    __m128i a = _mm_cvtsi32_si128(static_cast<int32_t>(four));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_or_si128(_mm_unpacklo_epi16(a, a), keepFourth);
    const __m128i low = blend(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(color + i * 4), _mm_packus_epi16(low, high));
    std::memset(alpha + i, 255, 4);
  }
  BlendPackedRun(color + i * 4, alpha + i, n - i, k);
}

// A row of packed pixels from render point (x, y) over the checker, cell by cell so that
// each run has one checker colour.
void BlendPackedRowOverChecker(uint8_t* color, uint8_t* alpha, int32_t x, int32_t y, int32_t width,
                               const SCheckerBackground& background, bool simd) {
  const int32_t shift = background.cellShift;
  const int32_t cell = 1 << shift;
  int32_t i = 0;
  while (i < width) {
    const int32_t px = x + i;
    const int32_t n = std::min(width - i, cell - (px & (cell - 1)));
    const uint8_t* k = (((px >> shift) + (y >> shift)) & 1) == 0 ? background.first : background.second;
    if (simd)
      BlendPackedRunSimd(color + i * 4, alpha + i, n, k);
    else
      BlendPackedRun(color + i * 4, alpha + i, n, k);
    i += n;
  }
}

// Row copies of the level into a cache block where render and level space coincide; the
// cache origin is block-aligned, so the block lies inside one source block.
void CopyBlockOverBackground(QVVOffscreenAccessor& destination, const SRect& block, SPoint offset,
                             QVVOffscreenAccessor& source, const SCheckerBackground* checker, bool simd) {
  destination.MoveTo(block.left + offset.x, block.top + offset.y);
  source.MoveTo(block.left, block.top);
  const int32_t width = block.GetWidth();
  const int32_t pixelStep = destination.GetPixelStep();
  const int32_t alphaStep = destination.GetAlphaStep();
  uint8_t* color = destination.GetPixel();
  uint8_t* alpha = destination.GetAlpha();
  const uint8_t* sourceColor = source.GetPixel();
  const uint8_t* sourceAlpha = source.GetAlpha();
  for (int32_t row = 0; row < block.GetHeight(); ++row) {
    if (sourceAlpha != nullptr) {
      std::memcpy(color, sourceColor, static_cast<size_t>(width) * pixelStep);
      std::memcpy(alpha, sourceAlpha, static_cast<size_t>(width) * alphaStep);
      sourceColor += source.GetPixelRowBytes();
      sourceAlpha += source.GetAlphaRowBytes();
    } else {
      std::memset(alpha, 0, static_cast<size_t>(width) * alphaStep);
    }
    if (checker != nullptr && pixelStep == 4 && alphaStep == 1) {
      BlendPackedRowOverChecker(color, alpha, block.left, block.top + row, width, *checker, simd);
    } else if (checker != nullptr) {
      for (int32_t column = 0; column < width; ++column) {
        BlendOverChecker(SDestination{color + column * pixelStep, alpha + column * alphaStep},
                         block.left + column, block.top + row, *checker);
      }
    }
    color += destination.GetPixelRowBytes();
    alpha += destination.GetAlphaRowBytes();
  }
}

// Frees the update lock however the update ends.
class SUpdateLockRelease {
 public:
  explicit SUpdateLockRelease(std::atomic<int32_t>& lock) : m_lock(lock) {}
  ~SUpdateLockRelease() {
    int32_t held = 1;
    m_lock.compare_exchange_strong(held, 0);
  }
  SUpdateLockRelease(const SUpdateLockRelease&) = delete;
  SUpdateLockRelease& operator=(const SUpdateLockRelease&) = delete;

 private:
  std::atomic<int32_t>& m_lock;
};

}  // namespace

int32_t QVRender::GetRedrawThreadCount(int32_t n) const {
  return std::min(std::max(std::min(GetDisplayThreadCount() - 1, n), 1), m_threadLimit);
}

std::vector<SRect> QVRender::CollectBlockParts(const QVRenderVOffscreen& cache, const SRect& rect) const {
  QVVBlockGetter getter(nullptr, SRect{});
  cache.InitBlockGetter(getter, rect, 1);
  const SPoint origin = cache.GetOrigin();
  std::vector<SRect> parts;
  SRect part;
  while (getter.Next(part) != 0) {
    part.Offset(origin.x, origin.y);
    parts.push_back(part);
  }
  return parts;
}

std::vector<SRect> QVRender::GetBlockRects(const SRect& viewBounds, const SRect& rect) const {
  if (!m_cache) return {};
  return CollectBlockParts(*m_cache, ViewRectToRender(viewBounds, rect));
}

void QVRender::ExposeViewRect(const QVRenderTarget& target, const SRect& rect, int32_t force, int32_t move) {
  const SRect area = ViewRectToRenderBounded(target.bounds, rect);
  if (!area.IsEmpty() && m_cache) m_cache->Expose(area, force, move);
}

int32_t QVRender::UpdateBlocks(const SRect& rect, int32_t quality) {
  int32_t free = 0;
  if (!m_updateLock.compare_exchange_strong(free, 1)) return 0;
  const SUpdateLockRelease release(m_updateLock);
  const QVRenderVOffscreen::Pointer cache = m_cache;
  if (!cache) return 0;
  std::vector<SRect> parts = CollectBlockParts(*cache, rect);
  std::erase_if(parts, [&cache](const SRect& part) { return cache->IsClean(part) != 0; });
  const int32_t n = static_cast<int32_t>(parts.size());
  const int32_t t = GetRedrawThreadCount(n);
  // An exception must not leave a worker of the parallel loop; the first one is passed on
  // once the loop is over.
  std::exception_ptr failure;
  std::mutex failureLock;
#pragma omp parallel for schedule(static) num_threads(std::max(t, 1)) if (t > 1)
  for (int32_t i = 0; i < n; ++i) {
    try {
      DrawBlock(parts[i], quality);
    } catch (...) {
      const std::lock_guard<std::mutex> guard(failureLock);
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  return 1;
}

QVVOffscreen::Pointer QVRender::GetDrawnLevelOffscreen() const {
  if (m_composite && m_level >= 0 && m_level < m_composite->GetLevelCount())
    return m_composite->GetLevelOffscreen(m_level);
  return GetLevelOffscreen();
}

int32_t QVRender::DrawBlock(const SRect& part, int32_t quality) {
  const QVRenderVOffscreen::Pointer cache = m_cache;
  if (cache->IsClean(part) != 0) return 1;
  const SRect block = cache->GetDirtyRect(cache->GetBlockIndexAt(part.left, part.top));
  if (block.IsEmpty()) return 0;
  // The samplers read the neighbours of the edge pixels too.
  SRect area = RenderRectToLevel(block);
  area.Inflate(1, 1);
  QVVOffscreen::Pointer image;
  {
    const QVAutoCriticalSection lock(&m_composeLock);
    ComposeLevelRect(area);
    image = GetDrawnLevelOffscreen();
  }
  if (!image) return 0;
  const SPoint origin = cache->GetOrigin();
  const SPoint offset{-origin.x, -origin.y};
  {
    QVVOffscreenAccessor source(image.get());
    if (source.BeginRect(0, area) != 1) return 0;
    QVVOffscreenAccessor destination(cache->GetOffscreen().get());
    SRect local = block;
    local.Offset(offset.x, offset.y);
    if (destination.BeginRect(1, local) != 1) return 0;
    const SCheckerBackground background = MakeCheckerBackground(m_background);
    const SCheckerBackground* checker = m_backgroundEnabled != 0 ? &background : nullptr;
    const bool simd = IsSimdSamplingEnabled() != 0 && m_simdAllowed != 0;
    if (IsIdentityScale(m_renderToLevel)) {
      CopyBlockOverBackground(destination, block, offset, source, checker, simd);
    } else {
      const SRect target = RenderRectToLevel(block);
      const bool meets = target.left < static_cast<int32_t>(image->GetWidth()) && target.right > 0 &&
                         target.top < static_cast<int32_t>(image->GetHeight()) && target.bottom > 0;
      if (meets) {
        const int32_t kind = IsAxisAlignedMatrix(m_renderToLevel) ? 0 : quality;
        ResampleBlock(destination, block, offset, source, checker, kind, simd);
      } else if (checker != nullptr) {
        destination.MoveTo(local.left, local.top);
        destination.FillBlockRect(local, m_background.outside, nullptr);
      }
    }
  }
  cache->MarkBlockClean(block.left, block.top);
  return 1;
}

void QVRender::ResampleBlock(QVVOffscreenAccessor& destination, const SRect& block, SPoint offset,
                             QVVOffscreenAccessor& source, const SCheckerBackground* checker, int32_t quality,
                             bool simd) const {
  const int32_t c = static_cast<int32_t>((1.0 / m_scale + 1.0 / 512.0) * 256.0);
  SScaledKernelArguments arguments;
  arguments.destination = &destination;
  arguments.rect = block;
  arguments.offset = offset;
  arguments.source = &source;
  arguments.inverse = m_renderToLevel;
  arguments.background = checker;
  arguments.footprint = c;
  arguments.clamp = m_edgeClamp != 0 ? 1 : 0;
  switch (ChooseKernelKind(quality, c)) {
    case 0:
      ComposeScaledNearest(arguments);
      break;
    case 1:
      simd ? ComposeScaledBilinearSimd(arguments) : ComposeScaledBilinear(arguments);
      break;
    default:
      if (c >= 256)
        ComposeScaledAreaReduce(arguments);
      else
        simd ? ComposeScaledAreaEnlargeSimd(arguments) : ComposeScaledAreaEnlarge(arguments);
  }
}

void QVRender::Draw(const QVRenderTarget& target, const SRect& rect) {
  if (target.context == nullptr || !m_source || !m_cache) return;
  SRect shown = rect;
  if (shown.Intersect(target.bounds) == 0 || shown.IsEmpty()) return;
  if (m_backgroundEnabled != 0) {
    SRect covered = RenderRectToView(target.bounds, m_cache->GetBounds());
    const std::vector<SRect> margins = covered.Intersect(shown) != 0 && !covered.IsEmpty()
                                           ? SubtractRect(covered, shown)
                                           : std::vector{shown};
    for (const SRect& margin : margins) {
      target.context->FillRect(margin.left, margin.top, margin.right, margin.bottom, m_background.outside,
                               QVChannel::From8(255));
    }
  }
  const SRect area = ViewRectToRenderBounded(target.bounds, rect);
  if (area.IsEmpty()) return;
  UpdateBlocks(area, m_quality);
  const SPoint origin = m_cache->GetOrigin();
  const SRect at = RenderRectToView(target.bounds, area);
  target.context->DrawOffscreen(at.left, at.top, m_cache->GetOffscreen(), area.left - origin.x,
                                area.top - origin.y, area.GetWidth(), area.GetHeight(), QVChannel::From8(255),
                                1);
}

}  // namespace Quivane
