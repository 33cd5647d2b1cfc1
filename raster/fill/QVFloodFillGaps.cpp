// Gap closing: a fill that does not leak through small breaks in line art.
#include <algorithm>
#include <limits>

#include "raster/fill/FillGapKernels.h"
#include "raster/fill/QVFloodFill.h"

namespace Quivane {

namespace {

// The eight chain-code directions, counter-clockwise from east (y grows downwards).
constexpr int32_t kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int32_t Turn(int32_t direction, int32_t by) { return ((direction + by) % 8 + 8) % 8; }

int64_t Distance2(SPoint a, SPoint b) {
  const int64_t dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

int64_t Key(SPoint p) { return (static_cast<int64_t>(p.x) << 32) | static_cast<uint32_t>(p.y); }

void Include(SRect& bounds, SPoint p) {
  bounds = {std::min(bounds.left, p.x), std::min(bounds.top, p.y), std::max(bounds.right, p.x + 1),
            std::max(bounds.bottom, p.y + 1)};
}

void Unite(SRect& bounds, const SRect& more) {
  if (more.IsEmpty()) return;
  if (bounds.IsEmpty()) {
    bounds = more;
    return;
  }
  bounds = {std::min(bounds.left, more.left), std::min(bounds.top, more.top),
            std::max(bounds.right, more.right), std::max(bounds.bottom, more.bottom)};
}

// target = op(target, other) over the byte-aligned rectangle of two masks of one size.
template <typename Op>
void CombineOver(QVBitmap1Bit& target, const QVBitmap1Bit& other, const SRect& rect, Op op) {
  const int32_t first = rect.left >> 3, last = (rect.right + 7) >> 3;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    uint8_t* row = target.GetRow(y);
    const uint8_t* source = other.GetRow(y);
    for (int32_t i = first; i < last; ++i) row[i] = static_cast<uint8_t>(op(row[i], source[i]));
  }
}

// The nearest point of the list to p, and its squared distance.
std::pair<SPoint, int64_t> Nearest(const std::vector<SPoint>& list, SPoint p) {
  std::pair<SPoint, int64_t> best{p, std::numeric_limits<int64_t>::max()};
  for (const SPoint q : list) {
    const int64_t d = Distance2(p, q);
    if (d < best.second) best = {q, d};
  }
  return best;
}

}  // namespace

int32_t QVFloodFill::EnsureGapNeighbourhood(int32_t x, int32_t y) {
  const int32_t g = m_gapSize;
  SRect square{x - g, y - g, x + g + 1, y + g + 1};
  square.Intersect(MaskWindow());
  square.Offset(m_maskToReference.x, m_maskToReference.y);
  const SPoint points[5] = {{x + m_maskToReference.x, y + m_maskToReference.y},
                            {square.left, square.top},
                            {square.left, square.bottom - 1},
                            {square.right - 1, square.top},
                            {square.right - 1, square.bottom - 1}};
  const auto done = [&](SPoint p) {
    const int32_t index = m_referenceImage->GetBlockIndex(p.x, p.y);
    return index < 0 || static_cast<size_t>(index) >= m_blockFlags.size() || BlockHas(index, kBlockGapDone);
  };
  if (std::all_of(std::begin(points), std::end(points), done)) return 1;
  for (const SPoint p : points) {
    if (ClassifyBlock(p.x, p.y) == 0) return 0;
  }
  return 1;
}

int32_t QVFloodFill::FillWithGapClosing(SPoint seed, bool cut, SRect& bounds) {
  const int32_t g = m_gapSize;
  const SRect maskWindow = MaskWindow();
  QVBitmap1Bit& fill = *m_fillMask;
  const QVBitmap1Bit& candidates = *m_candidateMask;
  m_gapMask = std::make_shared<QVBitmap1Bit>();
  m_gapMask->Create(fill.GetWidth(), fill.GetHeight());
  QVBitmap1Bit& gap = *m_gapMask;
  const auto fail = [this] {
    m_gapMask.reset();
    return 0;
  };
  const int32_t half = g / 2 + 2;
  m_seedWindow = {seed.x - half, seed.y - half, seed.x + half, seed.y + half};
  m_seedWindow.Intersect(maskWindow);

  // First pass: flood what the thickened walls leave open.
  m_gapPass = true;
  int64_t count = 0;
  const int32_t flooded = SeedFill(fill, gap, seed, 1, 0, true, false, maskWindow, bounds, count);
  m_gapPass = false;
  if (flooded == 0) return fail();

  // Win back what the thickening took, then trim what crept into the gap mouths.
  gap.Clear();
  SRect window = bounds;
  window.Inflate(g + 2, g + 2);
  window = QVBitmap1Bit::AlignRectToBytes(window);
  window.Intersect(maskWindow);
  const auto copy = [&window](QVBitmap1Bit& to, const QVBitmap1Bit& from) {
    to.CopyRect(window.left, window.top, window.GetWidth(), window.GetHeight(), from, window.left,
                window.top);
  };
  copy(gap, fill);
  if (m_cancelled != 0) return fail();
  ExtendFillIntoGaps(fill, gap, candidates, g, window);
  copy(fill, gap);
  if (g > 1) {
    const int32_t trims = std::max(1, static_cast<int32_t>(0.35 * g + 0.50000001));
    if (g <= 10) {
      ErodeFillAtOpenings(gap, fill, candidates, trims, window, 2 * g);
    } else {
      ErodeFillAtOpenings(gap, fill, candidates, trims + g / 4, window, 2 * g);
      if (m_cancelled == 0) {
        copy(gap, fill);
        ExtendFillIntoGaps(gap, fill, candidates, g / 4, window);
      }
    }
  }
  if (m_cancelled != 0) return fail();

  if (!cut) {
    bounds = window;
  } else {
    gap.ClearRect(window);
    SRect connected;
    SeedFill(gap, fill, seed, 1, 1, false, false, maskWindow, connected, count);
    if (m_cancelled != 0) return fail();
    copy(fill, gap);
    std::vector<SGapSegment> segments;
    SRect reach = window;
    const int32_t found = FindGapSegments(reach, segments);
    if (m_cancelled != 0) return fail();
    // The bounds must hold the whole fill, which the extension took past the first pass.
    bounds = window;
    if (found != 0 && CutAlongSegments(seed, reach, segments, bounds) == 0) return fail();
  }
  m_gapMask.reset();

  // Small pockets of fillable pixels left between the fill and the walls join it.
  SRect pocketWindow = bounds;
  pocketWindow.Inflate(4 * g, 4 * g);
  pocketWindow = QVBitmap1Bit::AlignRectToBytes(pocketWindow);
  pocketWindow.Intersect(maskWindow);
  QVBitmap1Bit pockets;
  pockets.Create(pocketWindow.GetWidth(), pocketWindow.GetHeight());
  const int32_t firstByte = pocketWindow.left >> 3;
  for (int32_t y = 0; y < pockets.GetHeight(); ++y) {
    uint8_t* row = pockets.GetRow(y);
    const uint8_t* c = candidates.GetRow(y + pocketWindow.top) + firstByte;
    const uint8_t* f = fill.GetRow(y + pocketWindow.top) + firstByte;
    for (int32_t i = 0; i < pockets.GetRowBytes(); ++i) row[i] = static_cast<uint8_t>(c[i] & ~f[i]);
  }
  if (AbsorbPockets(pockets, pocketWindow, 8LL * g * g, bounds) == 0) return 0;
  return m_cancelled == 0 ? 1 : 0;
}

int32_t QVFloodFill::TraceStep(SPoint& at, int32_t& direction, int32_t sense, bool& touched) {
  const QVBitmap1Bit& fill = *m_fillMask;
  const QVBitmap1Bit& candidates = *m_candidateMask;
  const SRect maskWindow = MaskWindow();
  const auto inside = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < maskWindow.right && y < maskWindow.bottom;
  };
  // Known pixels only: a block the walk reaches for the first time is classified now.
  const auto ready = [&](int32_t x, int32_t y) {
    return (m_gapPass ? EnsureGapNeighbourhood(x, y) : IsTestable(x, y, true, false, maskWindow)) != 0 ||
           m_cancelled == 0;
  };
  const int32_t turn = sense != 0 ? -1 : 1;
  int32_t d = Turn(direction, sense != 0 ? 3 : -3);
  touched = false;
  for (int32_t tries = 0; tries < 8; ++tries, d = Turn(d, turn)) {
    const int32_t nx = at.x + kStepX[d], ny = at.y + kStepY[d];
    if (!inside(nx, ny)) {
      touched = true;
      continue;
    }
    if (!ready(nx, ny)) return 0;
    if (fill.Get(nx, ny)) continue;
    if (!candidates.Get(nx, ny)) {
      touched = true;
      continue;
    }
    if (d % 2 != 0) {
      // A diagonal step only where the side pixel it passes is open too.
      const int32_t side = Turn(d, turn);
      const int32_t sx = at.x + kStepX[side], sy = at.y + kStepY[side];
      if (!inside(sx, sy)) {
        touched = true;
        continue;
      }
      if (!ready(sx, sy)) return 0;
      if (!candidates.Get(sx, sy)) {
        touched = true;
        continue;
      }
      if (fill.Get(sx, sy)) continue;
    }
    at = {nx, ny};
    direction = d;
    return 1;
  }
  return 0;
}

QVFloodFill::WalkEnd QVFloodFill::WalkToWall(SPoint& at, int32_t& direction, int32_t sense,
                                             std::set<int64_t>& visited, int64_t cap) {
  const SPoint start = at;
  for (int64_t step = 0; step < cap; ++step) {
    const SPoint from = at;
    bool touched = false;
    if (TraceStep(at, direction, sense, touched) == 0) return WalkEnd::kStuck;
    visited.insert(Key(at));
    if (step > 0 && touched) {
      at = from;
      return WalkEnd::kWall;
    }
    if (at.x == start.x && at.y == start.y) return WalkEnd::kClosed;
  }
  return WalkEnd::kStuck;
}

int32_t QVFloodFill::WalkGapPair(SPoint a, int32_t directionA, SPoint b, int32_t directionB, int64_t cap,
                                 SRect& reach, std::vector<SGapSegment>& segments) {
  const int64_t limit = 2LL * (m_gapSize + 1) * (m_gapSize + 1);
  const SPoint startA = a, startB = b;
  std::vector<SPoint> wallsA, wallsB;
  SGapSegment best{a, b};
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  bool touchedA = true, touchedB = true;
  for (int64_t turn = 0; turn < cap; ++turn) {
    if (touchedA) wallsA.push_back(a);
    if (touchedB) wallsB.push_back(b);
    Include(reach, a);
    Include(reach, b);
    const int64_t dA = std::min(Nearest(wallsA, b).second, limit);
    const int64_t dB = std::min(Nearest(wallsB, a).second, limit);
    if (dA >= limit || dB >= limit) {
      segments.push_back(best);
      return 1;
    }
    // The narrowest crossing so far: each newly recorded wall point against its nearest partner.
    if (touchedA) {
      const auto [partner, d] = Nearest(wallsB, wallsA.back());
      if (d < bestDistance) bestDistance = d, best = {wallsA.back(), partner};
    }
    if (touchedB) {
      const auto [partner, d] = Nearest(wallsA, wallsB.back());
      if (d < bestDistance) bestDistance = d, best = {partner, wallsB.back()};
    }
    if (TraceStep(a, directionA, 1, touchedA) == 0 || TraceStep(b, directionB, 0, touchedB) == 0) {
      return m_cancelled == 0 ? 1 : 0;
    }
    if (b.x == startA.x && b.y == startA.y && a.x == startB.x && a.y == startB.y) return 1;
  }
  // A walk this long runs round a closed frontier without ever parting: no gap to cut.
  return 1;
}

int32_t QVFloodFill::FindGapSegments(SRect& window, std::vector<SGapSegment>& segments) {
  const QVBitmap1Bit& fill = *m_fillMask;
  const QVBitmap1Bit& candidates = *m_candidateMask;
  const int32_t w = fill.GetWidth(), h = fill.GetHeight();
  const auto inFill = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && fill.Get(x, y);
  };
  const auto wall = [&](int32_t x, int32_t y) {
    return x < 0 || y < 0 || x >= w || y >= h || !candidates.Get(x, y);
  };
  const int64_t cap = static_cast<int64_t>(window.GetWidth()) * window.GetHeight();
  SRect reach = window;
  std::set<int64_t> visited;
  bool walked = false;
  for (int32_t y = window.top; y < window.bottom; ++y) {
    for (int32_t x = window.left; x < window.right; ++x) {
      if (!candidates.Get(x, y) || fill.Get(x, y)) continue;
      int32_t direction;
      bool firstWall, secondWall;
      if (inFill(x - 1, y)) {
        direction = 0, firstWall = wall(x, y - 1), secondWall = wall(x, y + 1);
      } else if (inFill(x + 1, y)) {
        direction = 4, firstWall = wall(x, y + 1), secondWall = wall(x, y - 1);
      } else if (inFill(x, y - 1)) {
        direction = 6, firstWall = wall(x + 1, y), secondWall = wall(x - 1, y);
      } else if (inFill(x, y + 1)) {
        direction = 2, firstWall = wall(x - 1, y), secondWall = wall(x + 1, y);
      } else {
        continue;
      }
      if (!visited.insert(Key({x, y})).second) continue;
      walked = true;
      SPoint a{x, y}, b{x, y};
      int32_t directionA = direction, directionB = direction;
      if (!firstWall && WalkToWall(a, directionA, 1, visited, cap) != WalkEnd::kWall) {
        if (m_cancelled != 0) return 0;
        continue;
      }
      if (!secondWall && WalkToWall(b, directionB, 0, visited, cap) == WalkEnd::kStuck) {
        if (m_cancelled != 0) return 0;
        continue;
      }
      if (WalkGapPair(a, directionA, b, directionB, cap, reach, segments) == 0) return 0;
    }
  }
  if (!walked) return 0;
  window = reach;
  return 1;
}

int32_t QVFloodFill::CutAlongSegments(SPoint seed, const SRect& window,
                                      const std::vector<SGapSegment>& segments, SRect& bounds) {
  QVBitmap1Bit& fill = *m_fillMask;
  QVBitmap1Bit& candidates = *m_candidateMask;
  QVBitmap1Bit& gap = *m_gapMask;
  const int32_t g = m_gapSize;
  QVBitmap1Bit backup;
  backup.Create(window.GetWidth(), window.GetHeight());
  backup.CopyRect(0, 0, window.GetWidth(), window.GetHeight(), fill, window.left, window.top);
  fill.ClearRect(window);
  for (const SGapSegment& s : segments) gap.DrawLine(s.a.x, s.a.y, s.b.x, s.b.y, 0);
  SRect area = window;
  area.Inflate(g + 2, g + 2);
  area = QVBitmap1Bit::AlignRectToBytes(area);
  area.Intersect(MaskWindow());

  // The seed's side of the cut; what lies beyond the segments is taken out of the candidates.
  SRect part;
  int64_t count = 0;
  SeedFill(fill, gap, seed, 1, 1, false, false, MaskWindow(), part, count);
  if (m_cancelled != 0) return 0;
  CombineOver(gap, fill, area, [](uint8_t g, uint8_t f) { return g & ~f; });
  for (const SGapSegment& s : segments) gap.DrawLine(s.a.x, s.a.y, s.b.x, s.b.y, 1);
  CombineOver(gap, candidates, area, [](uint8_t g, uint8_t c) { return g & c; });
  CombineOver(candidates, gap, area, [](uint8_t c, uint8_t g) { return c & ~g; });

  // Refill from the seed: a refill that escapes the area found no real gap, so the cut is undone.
  fill.ClearRect(area);
  if (SeedFill(fill, candidates, seed, 1, 1, false, true, area, part, count) != 0) {
    Unite(bounds, part);
    CombineOver(fill, gap, area, [](uint8_t f, uint8_t g) { return f | g; });
    CombineOver(candidates, gap, area, [](uint8_t c, uint8_t g) { return c | g; });
  } else if (m_cancelled == 0) {
    fill.ClearRect(area);
    fill.CopyRect(window.left, window.top, window.GetWidth(), window.GetHeight(), backup, 0, 0);
  }
  return m_cancelled == 0 ? 1 : 0;
}

int32_t QVFloodFill::AbsorbPockets(QVBitmap1Bit& pockets, const SRect& window, int64_t largest,
                                   SRect& bounds) {
  QVBitmap1Bit& fill = *m_fillMask;
  const int32_t w = pockets.GetWidth(), h = pockets.GetHeight();
  const SRect local{0, 0, w, h};
  const auto nextToFill = [&](int32_t x, int32_t y) {
    const int32_t mx = x + window.left, my = y + window.top;
    const int32_t mw = fill.GetWidth(), mh = fill.GetHeight();
    return (mx > 0 && fill.Get(mx - 1, my)) || (mx + 1 < mw && fill.Get(mx + 1, my)) ||
           (my > 0 && fill.Get(mx, my - 1)) || (my + 1 < mh && fill.Get(mx, my + 1));
  };
  QVBitmap1Bit scratch;
  scratch.Create(w, h);
  SRect absorbed;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (!pockets.Get(x, y) || !nextToFill(x, y)) continue;
      SRect part;
      int64_t count = 0;
      if (SeedFill(scratch, pockets, {x, y}, 1, 1, false, false, local, part, count) == 0) {
        if (m_cancelled != 0) return 0;
        continue;
      }
      const bool inner = part.left >= 1 && part.top >= 1 && part.right <= w - 1 && part.bottom <= h - 1;
      for (int32_t py = part.top; py < part.bottom; ++py) {
        for (int32_t px = part.left; px < part.right; ++px) {
          if (!scratch.Get(px, py)) continue;
          if (count <= largest && inner) fill.Set(px + window.left, py + window.top);
          pockets.Reset(px, py);
        }
      }
      if (count <= largest && inner) Unite(absorbed, part);
      scratch.ClearRect(QVBitmap1Bit::AlignRectToBytes(part));
    }
  }
  absorbed.Offset(window.left, window.top);
  Unite(bounds, absorbed);
  return 1;
}

}  // namespace Quivane
