#include "raster/mask/MaskExpandShrink.h"

#include <algorithm>
#include <cstring>

#include "raster/OffscreenCopy.h"
#include "raster/QVProgress.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

constexpr uint8_t kEmpty = 0;
constexpr uint8_t kFull = 255;

enum class Mode { kMax, kMin };

// What a kernel sees of one block part.
struct SPart {
  QVVOffscreenAccessor& source;
  QVVOffscreenAccessor& target;
  const SRect& part;
  const SRect& bounds;
  int32_t radius;
  QVVOffscreen& image;
};

using Kernel = void (*)(const SPart&);

SRect Cut(SRect rect, const SRect& bounds) {
  rect.Intersect(bounds);
  return rect;
}

// Sets every sample of the rectangle to the value or moves it toward it (the larger for max,
// the smaller for min); the value that changes nothing is skipped outright.
void FillMaskRect(QVVOffscreenAccessor& target, const SRect& w, uint8_t v, Mode mode) {
  if (target.GetStatus() == 0 || w.IsEmpty()) return;
  const uint8_t neutral = mode == Mode::kMax ? kEmpty : kFull;
  const uint8_t extreme = mode == Mode::kMax ? kFull : kEmpty;
  if (v == neutral) return;
  QVVBlockGetter getter(target.GetOffscreen(), w, 1);
  SRect part;
  while (getter.Next(part) != 0) {
    if (target.MoveTo(part.left, part.top) == 0) continue;
    uint8_t* base = target.GetAlpha();
    const int32_t step = target.GetAlphaStep();
    const int32_t rowBytes = target.GetAlphaRowBytes();
    const int32_t width = part.GetWidth();
    if (v == extreme && width * step == rowBytes) {
      std::memset(base, v, static_cast<size_t>(rowBytes) * part.GetHeight());
      continue;
    }
    for (int32_t y = 0; y < part.GetHeight(); ++y) {
      uint8_t* p = base + static_cast<int64_t>(y) * rowBytes;
      if (v == extreme && step == 1) {
        std::memset(p, v, static_cast<size_t>(width));
        continue;
      }
      for (int32_t x = 0; x < width; ++x, p += step) {
        *p = mode == Mode::kMax ? std::max(*p, v) : std::min(*p, v);
      }
    }
  }
}

// The disc centred on (cx, cy), cut to w: row yy of the disc is profile[yy - (cy - r)].
// Counting from the centre keeps the rows lined up however the disc was cut, at the top,
// the bottom or both (an image shorter than the disc).
void FillMaskDisc(QVVOffscreenAccessor& target, const SRect& w, uint8_t v,
                  const std::vector<int32_t>& profile, int32_t cx, int32_t cy, Mode mode) {
  if (target.GetStatus() == 0 || w.IsEmpty()) return;
  if (v == (mode == Mode::kMax ? kEmpty : kFull)) return;
  const uint8_t extreme = mode == Mode::kMax ? kFull : kEmpty;
  const int32_t firstRow = cy - (static_cast<int32_t>(profile.size()) - 1) / 2;
  QVVBlockGetter getter(target.GetOffscreen(), w, 1);
  SRect part;
  while (getter.Next(part) != 0) {
    if (target.MoveTo(part.left, part.top) == 0) continue;
    uint8_t* base = target.GetAlpha();
    const int32_t step = target.GetAlphaStep();
    const int32_t rowBytes = target.GetAlphaRowBytes();
    for (int32_t y = part.top; y < part.bottom; ++y) {
      const int32_t h = profile[static_cast<size_t>(y - firstRow)];
      const int32_t l = std::max(cx - h, part.left);
      const int32_t r = std::min(cx + h + 1, part.right);
      uint8_t* p =
          base + static_cast<int64_t>(y - part.top) * rowBytes + static_cast<int64_t>(l - part.left) * step;
      for (int32_t x = l; x < r; ++x, p += step) {
        *p = v == extreme ? v : (mode == Mode::kMax ? std::max(*p, v) : std::min(*p, v));
      }
    }
  }
}

// A pixel off its part's edges whose four neighbours all hold v: the neighbourhoods of the
// edge pixels of its run already cover its own.
bool IsFlatMaskPixel(uint8_t v, const uint8_t* p, int32_t step, int32_t rowBytes, const SRect& part,
                     int32_t y, int32_t x) {
  if (x == part.left || x + 1 == part.right || y == part.top || y + 1 == part.bottom) return false;
  return p[-step] == v && p[step] == v && p[-rowBytes] == v && p[rowBytes] == v;
}

bool Present(const QVVOffscreen& image, int32_t x, int32_t y) { return image.HasBlockMemoryAt(x, y); }

bool NeedsMissingBlockStrip(const SRect& b, const SRect& p, int32_t x, int32_t y, const QVVOffscreen& image) {
  const bool vertical = Present(image, x, y - 1) && Present(image, x, y + 1);
  const bool horizontal = Present(image, x - 1, y) && Present(image, x + 1, y);
  if ((x == b.left || x + 1 == b.right) && vertical) return false;
  if ((y == b.top || y + 1 == b.bottom) && horizontal) return false;
  if ((x == b.left || x + 1 == b.right) && (y == b.top || y + 1 == b.bottom)) return false;
  return (x == p.left && !Present(image, x - 1, y)) || (x + 1 == p.right && !Present(image, x + 1, y)) ||
         (y == p.top && !Present(image, x, y - 1)) || (y + 1 == p.bottom && !Present(image, x, y + 1));
}

// The pixels next to an empty (storage-less) neighbour block that its zeros erode.
SRect GetMissingBlockStrip(const SRect& p, int32_t x, int32_t y, int32_t r, int32_t& skip,
                           const QVVOffscreen& image) {
  if (x == p.left && !Present(image, x - 1, y)) {
    skip = 0;
    return {x, y, x + r, y + r};
  }
  if (x + 1 == p.right && !Present(image, x + 1, y)) {
    skip = 0;
    return {x - r + 1, y, x + 1, y + r};
  }
  if (y == p.top && !Present(image, x, y - 1)) {
    skip = 2 * r - 1;
    return {x, y, x + r, y + r};
  }
  if (y + 1 == p.bottom && !Present(image, x, y + 1)) {
    skip = 0;
    return {x, y - r + 1, x + r, y + 1};
  }
  return {};
}

// The edge strips only look across a part's sides, so a storage-less block that touches a
// part at a corner alone would erode nothing: the corner pixel clears the r x r square facing
// it, as the zeros of that block demand.
void ClearFacingMissingCorner(const SPart& s, int32_t x, int32_t y) {
  const SRect& p = s.part;
  const int32_t r = s.radius;
  const bool left = x == p.left;
  const bool right = x + 1 == p.right;
  const bool top = y == p.top;
  const bool bottom = y + 1 == p.bottom;
  if (!(left || right) || !(top || bottom)) return;
  for (const int32_t sx : {-1, 1}) {
    for (const int32_t sy : {-1, 1}) {
      if ((sx < 0 ? !left : !right) || (sy < 0 ? !top : !bottom)) continue;
      const int32_t u = x + sx;
      const int32_t w = y + sy;
      if (u < s.bounds.left || w < s.bounds.top || u >= s.bounds.right || w >= s.bounds.bottom) continue;
      if (Present(s.image, u, w)) continue;
      const SRect square{sx < 0 ? x : x - r + 1, sy < 0 ? y : y - r + 1, sx < 0 ? x + r : x + 1,
                         sy < 0 ? y + r : y + 1};
      FillMaskRect(s.target, Cut(square, s.bounds), kEmpty, Mode::kMin);
    }
  }
}

// Walks the part's samples, calling visit(x, y, v, address, skip counters).
template <typename Visit>
void WalkPart(const SPart& s, Visit visit) {
  const SRect& p = s.part;
  const uint8_t* base = s.source.GetAlpha();
  const int32_t step = s.source.GetAlphaStep();
  const int32_t rowBytes = s.source.GetAlphaRowBytes();
  std::vector<int32_t> columnSkip(static_cast<size_t>(p.GetWidth()), 0);
  for (int32_t y = p.top; y < p.bottom; ++y) {
    int32_t rowSkip = 0;
    const uint8_t* row = base + static_cast<int64_t>(y - p.top) * rowBytes;
    for (int32_t x = p.left; x < p.right; ++x) {
      const uint8_t* at = row + static_cast<int64_t>(x - p.left) * step;
      visit(x, y, *at, at, step, rowBytes, rowSkip, columnSkip[static_cast<size_t>(x - p.left)]);
    }
  }
}

void Decay(int32_t& f, int32_t& c) {
  if (f > 0) --f;
  if (c > 0) --c;
}

SRect SquareWindow(const SPart& s, int32_t x, int32_t y, int32_t f, int32_t c) {
  const int32_t r = s.radius;
  return Cut({x - r + f, y - r + c, x + r + 1, y + r + 1}, s.bounds);
}

void ExpandMaskSquareKernel(const SPart& s) {
  WalkPart(s, [&](int32_t x, int32_t y, uint8_t v, const uint8_t* at, int32_t step, int32_t rowBytes,
                  int32_t& f, int32_t& c) {
    if (v == kEmpty) {
      Decay(f, c);
    } else if (IsFlatMaskPixel(kFull, at, step, rowBytes, s.part, y, x)) {
      FillMaskRect(s.target, {x, y, x + 1, y + 1}, kFull, Mode::kMax);
      Decay(f, c);
    } else {
      FillMaskRect(s.target, SquareWindow(s, x, y, f, c), v, Mode::kMax);
      if (v == kFull) {
        f = 2 * s.radius;
        c = 2 * s.radius;
      } else {
        Decay(f, c);
      }
    }
  });
}

SRect DiscWindow(const SPart& s, int32_t x, int32_t y) {
  const int32_t r = s.radius;
  return Cut({x - r, y - r, x + r + 1, y + r + 1}, s.bounds);
}

void ExpandMaskDiscKernel(const SPart& s) {
  const std::vector<int32_t> profile = BuildDiscProfile(s.radius);
  WalkPart(s, [&](int32_t x, int32_t y, uint8_t v, const uint8_t* at, int32_t step, int32_t rowBytes,
                  int32_t&, int32_t&) {
    if (v == kEmpty) return;
    if (IsFlatMaskPixel(kFull, at, step, rowBytes, s.part, y, x)) {
      FillMaskRect(s.target, {x, y, x + 1, y + 1}, kFull, Mode::kMax);
    } else {
      FillMaskDisc(s.target, DiscWindow(s, x, y), v, profile, x, y, Mode::kMax);
    }
  });
}

void ShrinkMaskSquareKernel(const SPart& s) {
  WalkPart(s, [&](int32_t x, int32_t y, uint8_t v, const uint8_t* at, int32_t step, int32_t rowBytes,
                  int32_t& f, int32_t& c) {
    if (v != kEmpty) ClearFacingMissingCorner(s, x, y);
    if (v != kEmpty && NeedsMissingBlockStrip(s.bounds, s.part, x, y, s.image)) {
      const SRect strip = GetMissingBlockStrip(s.part, x, y, s.radius, c, s.image);
      FillMaskRect(s.target, Cut(strip, s.bounds), kEmpty, Mode::kMin);
      FillMaskRect(s.target, SquareWindow(s, x, y, f, c), v, Mode::kMin);
      Decay(f, c);
    } else if (v < kFull) {
      if (IsFlatMaskPixel(kEmpty, at, step, rowBytes, s.part, y, x)) {
        Decay(f, c);
        return;
      }
      FillMaskRect(s.target, SquareWindow(s, x, y, f, c), v, Mode::kMin);
      if (v == kEmpty) {
        f = 2 * s.radius;
        c = 2 * s.radius;
      } else {
        Decay(f, c);
      }
    } else {
      Decay(f, c);
    }
  });
}

void ShrinkMaskDiscKernel(const SPart& s) {
  const std::vector<int32_t> profile = BuildDiscProfile(s.radius);
  WalkPart(s, [&](int32_t x, int32_t y, uint8_t v, const uint8_t* at, int32_t step, int32_t rowBytes,
                  int32_t&, int32_t& c) {
    if (v != kEmpty) ClearFacingMissingCorner(s, x, y);
    if (v != kEmpty && NeedsMissingBlockStrip(s.bounds, s.part, x, y, s.image)) {
      const SRect strip = GetMissingBlockStrip(s.part, x, y, s.radius, c, s.image);
      FillMaskRect(s.target, Cut(strip, s.bounds), kEmpty, Mode::kMin);
      FillMaskDisc(s.target, DiscWindow(s, x, y), v, profile, x, y, Mode::kMin);
    } else if (v < kFull && !IsFlatMaskPixel(kEmpty, at, step, rowBytes, s.part, y, x)) {
      FillMaskDisc(s.target, DiscWindow(s, x, y), v, profile, x, y, Mode::kMin);
    }
  });
}

int32_t RunMaskKernel(QVVOffscreen* source, const SRect& bounds, const SRect& area, int32_t radius,
                      QVVOffscreen* target, Kernel kernel, QVProgress* progress) {
  if (source == nullptr || target == nullptr || radius < 0) return 0;
  SRect reach = area;
  reach.Inflate(radius, radius);
  reach.Intersect(bounds);
  QVVOffscreenAccessor read(source);
  QVVOffscreenAccessor write(target);
  if (read.BeginRect(0, reach) == 0 || write.BeginRect(1, reach) == 0) return 0;
  QVVBlockGetter getter(source, area, 1);
  SRect part;
  while (getter.Next(part) != 0) {
    if (read.MoveTo(part.left, part.top) == 0) continue;
    if (progress != nullptr) {
      progress->SetPosition(progress->GetPosition() + 1);
      if (progress->IsStopRequested()) return 0;
    }
    kernel(SPart{read, write, part, bounds, radius, *source});
  }
  return 1;
}

bool IsByteMask(const QVVOffscreen& image) {
  return image.GetPixelFormat() == QVVOffscreen::kSingleChannel && image.GetChannelBytes() == 1 &&
         !image.IsBitPacked();
}

// Shrinking with margins treats the outside of the image as empty along every side the
// region reaches.
void ClearMaskMargins(QVVOffscreen& target, const SRect& b, const SRect& region, int32_t r) {
  QVVOffscreenAccessor write(&target);
  if (write.BeginRect(1, b) == 0) return;
  if (b.left >= region.left) FillMaskRect(write, Cut({0, 0, r, b.bottom}, b), kEmpty, Mode::kMin);
  if (b.top >= region.top) FillMaskRect(write, Cut({0, 0, b.right, r}, b), kEmpty, Mode::kMin);
  if (region.right >= b.right)
    FillMaskRect(write, Cut({b.right - r, 0, b.right, b.bottom}, b), kEmpty, Mode::kMin);
  if (region.bottom >= b.bottom) {
    FillMaskRect(write, Cut({0, b.bottom - r, b.right, b.bottom}, b), kEmpty, Mode::kMin);
  }
}

void CopyBack(QVVOffscreen& source, QVVOffscreen& target) {
  CopyOffscreenRect(&source, 0, 0, static_cast<int32_t>(source.GetWidth()),
                    static_cast<int32_t>(source.GetHeight()), &target, 0, 0, 0);
}

}  // namespace

std::vector<int32_t> BuildDiscProfile(int32_t radius) {
  std::vector<int32_t> profile(static_cast<size_t>(2 * radius + 1), 0);
  int32_t x = radius;
  int32_t y = 0;
  int32_t d = radius;
  int32_t upper = radius;
  int32_t lower = 0;
  int32_t e = 2 * radius;
  while (x >= y) {
    profile[upper] = std::max(profile[upper], x);
    profile[lower] = std::max(profile[lower], y);
    d += 1 - 2 * y;
    --upper;
    ++y;
    if (d < 0) {
      d += e - 2;
      --x;
      e -= 2;
      ++lower;
    }
  }
  for (int32_t k = 0; k < radius; ++k) profile[2 * radius - k] = profile[k];
  return profile;
}

int32_t ExpandMask(const QVVOffscreen::Pointer& source, const SRect& bounds, const SRect& region,
                   int32_t radius, int32_t shape, const std::shared_ptr<QVProgress>& progress) {
  if (!source || !IsByteMask(*source) || (shape != 0 && shape != 1)) return 0;
  auto target = QVVOffscreen::CreateShared();
  target->CopyLayoutAndSize(*source);
  const Kernel kernel = shape == 0 ? ExpandMaskSquareKernel : ExpandMaskDiscKernel;
  if (RunMaskKernel(source.get(), bounds, region, radius, target.get(), kernel, progress.get()) == 0)
    return 0;
  CopyBack(*source, *target);
  return 1;
}

int32_t ShrinkMask(const QVVOffscreen::Pointer& source, const SRect& bounds, const SRect& region,
                   int32_t radius, int32_t shape, int32_t margin,
                   const std::shared_ptr<QVProgress>& progress) {
  if (!source || !IsByteMask(*source) || (shape != 0 && shape != 1)) return 0;
  SRect area = region;
  area.Inflate(1, 1);
  area.Intersect(bounds);
  auto target = QVVOffscreen::CloneWithContents(source);
  const Kernel kernel = shape == 0 ? ShrinkMaskSquareKernel : ShrinkMaskDiscKernel;
  if (RunMaskKernel(source.get(), bounds, area, radius, target.get(), kernel, progress.get()) == 0) return 0;
  if (margin != 0) ClearMaskMargins(*target, bounds, region, radius);
  CopyBack(*source, *target);
  return 1;
}

int32_t CountMaskBlocks(const QVVOffscreen::Pointer& source, const SRect& bounds, const SRect& region,
                        int32_t radius) {
  if (!source) return 0;
  SRect reach = region;
  reach.Inflate(radius, radius);
  reach.Intersect(bounds);
  QVVOffscreenAccessor read(source.get());
  if (read.BeginRect(0, reach) == 0) return 0;
  QVVBlockGetter getter(source.get(), region, 1);
  SRect part;
  int32_t count = 0;
  while (getter.Next(part) != 0) count += read.MoveTo(part.left, part.top);
  return count;
}

}  // namespace Quivane
