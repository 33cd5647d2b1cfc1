// The filled shapes of controls: triangles, ellipses, the check-box tick and gradient meshes.
// They are members of QVGraphicContext built on FillRect, FillPixel and DrawLine alone.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "raster/draw/QVGraphicContext.h"

namespace Quivane {
namespace {

// The span of one row of the ellipse inscribed in a rectangle of radii rx and ry: its first
// pixel and one past its last, as offsets from the rectangle's left.
struct SEllipseSpan {
  int32_t from = 0;
  int32_t to = 0;
};

double EllipseRowOffset(int32_t row, double ry) { return row + 0.5 - ry; }

SEllipseSpan EllipseSpan(int32_t row, double rx, double ry) {
  const double dy = EllipseRowOffset(row, ry);
  const double dx = std::sqrt(rx * rx - dy * dy * (rx * rx) / (ry * ry));
  return {static_cast<int32_t>(rx - dx + 0.5), static_cast<int32_t>(rx + 0.5 + dx)};
}

// Per 8-bit channel (a × wa + b × wb) / n, truncating toward zero.
QVRGBColor Interpolate(const QVRGBColor& a, int64_t wa, const QVRGBColor& b, int64_t wb, int64_t n) {
  assert(n > 0);
  const auto channel = [&](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * wa + y * wb) / n); };
  return QVRGBColor::From8(channel(a.GetRed8(), b.GetRed8()), channel(a.GetGreen8(), b.GetGreen8()),
                           channel(a.GetBlue8(), b.GetBlue8()));
}

const SMeshVertex& VertexAt(const std::vector<SMeshVertex>& vertices, uint32_t index) {
  if (index >= vertices.size()) throw std::out_of_range("invalid vector<T> subscript");
  return vertices[index];
}

// Floor division by 256, for pixel columns of fixed-point positions left of zero.
int64_t PixelOf(int64_t fixed) { return fixed >= 0 ? fixed / 256 : -((-fixed + 255) / 256); }

// x of the edge at fixed-point row Y, in the edge's own integer order of operations.
int64_t EdgeX(const SPoint& from, const SPoint& to, int64_t row) {
  const int64_t dx = int64_t{to.x} - from.x;
  const int64_t dy = int64_t{to.y} - from.y;
  return (dx * row - (dx * from.y - int64_t{from.x} * dy)) / dy;
}

// How much of pixel [p, p + 256) one sub-row span [xl, xr) covers, 0..255.
int64_t SpanCoverage(int64_t xl, int64_t xr, int64_t p) {
  const int64_t q = p + 256;
  if (xl >= xr) return 0;
  if (p < xl) {
    if (xl >= q) return 0;
    if (xr <= q) return xr - xl;
    return 255 - (xl & 255);
  }
  if (xr >= q) return 255;
  if (xr > p) return xr & 255;
  return 0;
}

}  // namespace

void QVGraphicContext::FillTriangleUp(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      const QVRGBColor& colour, const QVChannel& alpha) {
  const int32_t w = right - left;
  const int32_t h = bottom - top;
  if (w == 0 || h == 0) return;
  const int32_t cx = (left + right) / 2;
  int32_t rows = h;
  int32_t y0 = top;
  if (2 * h - 1 > w) {
    rows = (w + 1) / 2;
    y0 = top + (h - rows) / 2;
  }
  for (int32_t i = 0; i < rows; ++i) {
    // Twice, as every row of these arrows: a translucent alpha composes twice.
    FillRect(cx - i, y0 + i, cx + i + 1, y0 + i + 1, colour, alpha);
    FillRect(cx - i, y0 + i, cx + i + 1, y0 + i + 1, colour, alpha);
  }
}

void QVGraphicContext::FillTriangleDown(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        const QVRGBColor& colour, const QVChannel& alpha) {
  const int32_t w = right - left;
  const int32_t h = bottom - top;
  if (w == 0 || h == 0) return;
  const int32_t cx = (left + right) / 2;
  const int32_t f = (w + 1) / 2;
  const int32_t g = (h - f) / 2;
  const bool widthLimits = !(w >= 2 * h - 1);
  const int32_t rows = widthLimits ? f : h;
  const int32_t apex = widthLimits ? bottom - g - 1 : bottom - 1;
  for (int32_t i = 0; i < rows; ++i) {
    FillRect(cx - i, apex - i, cx + i + 1, apex - i + 1, colour, alpha);
    FillRect(cx - i, apex - i, cx + i + 1, apex - i + 1, colour, alpha);
  }
}

void QVGraphicContext::FillTriangleLeft(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        const QVRGBColor& colour, const QVChannel& alpha) {
  const int32_t w = right - left;
  const int32_t h = bottom - top;
  if (w == 0 || h == 0) return;
  const int32_t cy = (top + bottom) / 2;
  int32_t columns = w;
  int32_t x0 = left;
  if (h < 2 * w - 1) {
    columns = (h + 1) / 2;
    x0 = left + (w - columns) / 2;
  }
  for (int32_t i = 0; i < columns; ++i) {
    FillRect(x0 + i, cy - i, x0 + i + 1, cy + i + 1, colour, alpha);
    FillRect(x0 + i, cy - i, x0 + i + 1, cy + i + 1, colour, alpha);
  }
}

void QVGraphicContext::FillTriangleRight(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         const QVRGBColor& colour, const QVChannel& alpha) {
  const int32_t w = right - left;
  const int32_t h = bottom - top;
  if (w == 0 || h == 0) return;
  const int32_t cy = (top + bottom) / 2;
  const int32_t f = (h + 1) / 2;
  const int32_t g = (w - f) / 2;
  const bool heightLimits = !(h >= 2 * w - 1);
  const int32_t columns = heightLimits ? f : w;
  const int32_t apex = heightLimits ? right - g - 1 : right - 1;
  for (int32_t i = 0; i < columns; ++i) {
    FillRect(apex - i, cy - i, apex - i + 1, cy + i + 1, colour, alpha);
    FillRect(apex - i, cy - i, apex - i + 1, cy + i + 1, colour, alpha);
  }
}

void QVGraphicContext::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const QVRGBColor& colour, const QVChannel& alpha) {
  const int32_t h = bottom - top;
  const double rx = (right - left) / 2.0;
  const double ry = h / 2.0;
  for (int32_t i = 0; i < h; ++i) {
    const SEllipseSpan span = EllipseSpan(i, rx, ry);
    FillRect(left + span.from, top + i, left + span.to, top + i + 1, colour, alpha);
  }
}

void QVGraphicContext::DrawShadedEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         bool darken, bool strong, bool outline, const QVRGBColor& colour,
                                         const QVRGBColor& outlineColour, const QVChannel& alpha) {
  const QVRGBColor black;
  const QVRGBColor base = darken ? QVRGBColor::Mix(colour, black, 208) : colour;
  const QVRGBColor highlight = QVRGBColor::Lighten(base);
  const QVRGBColor upper = QVRGBColor::LightenSlightly(base);
  const QVRGBColor lower = QVRGBColor::Mix(base, black, 224);
  const QVRGBColor rim = outline ? outlineColour : QVRGBColor::Mix(base, black, 192);
  const int32_t step = strong ? 255 : 32;
  const int32_t h = bottom - top;
  const double rx = (right - left) / 2.0;
  const double ry = h / 2.0;
  const int32_t half = h / 2;

  // The face of row r: the highlight row, then lighter toward the top and darker toward the
  // bottom, the base colour in the middle.
  const auto faceColour = [&](int32_t r) {
    // Faces lie on rows 1..h - 2, so past row 1 both divisors are at least 1.
    if (r == 1) return highlight;
    if (r < half) {
      assert(half - 1 >= 1);
      return QVRGBColor::Mix(upper, base, static_cast<uint8_t>((half - r) * step / (half - 1)));
    }
    assert(h - half - 1 >= 1);
    return QVRGBColor::Mix(lower, base, static_cast<uint8_t>(step - (h - 1 - r) * step / (h - half - 1)));
  };

  std::vector<SEllipseSpan> spans;
  spans.reserve(std::max(h, 0));
  for (int32_t k = 0; k < h; ++k) {
    spans.push_back(EllipseSpan(k, rx, ry));
    FillRect(left + spans[k].from, top + k, left + spans[k].to, top + k + 1, rim, alpha);
    if (k < 2) continue;
    // The face of the row above stops inside the outline of its neighbours, so the rim
    // stays closed where the ellipse widens or narrows by more than a pixel a row.
    const int32_t r = k - 1;
    const SEllipseSpan& above = spans[k - 2];
    const SEllipseSpan& row = spans[k - 1];
    const SEllipseSpan& below = spans[k];
    const int32_t innerLeft = above.from <= row.from ? std::max(row.from, below.from) : above.from;
    const int32_t innerRight = row.to <= above.to ? std::min(row.to, below.to) : above.to;
    FillRect(left + innerLeft + 1, top + r, left + innerRight - 1, top + r + 1, faceColour(r), alpha);
  }
}

void QVGraphicContext::DrawEllipseGlow(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       const QVRGBColor& colour, const QVChannel& alpha) {
  const int32_t h = bottom - top;
  const double rx = (right - left) / 2.0;
  const double ry = h / 2.0;
  const int64_t alpha16 = alpha.Get16();
  for (int32_t i = 0; i < h; ++i) {
    const double dy = EllipseRowOffset(i, ry);
    const SEllipseSpan span = EllipseSpan(i, rx, ry);
    for (int32_t j = span.from; j < span.to; ++j) {
      int64_t v = static_cast<int64_t>(((j - rx) * (j - rx) + dy * dy) * 61440 / (rx * rx + ry * ry));
      // The inner part, about half the radius, stays untouched.
      if (v <= 8191) continue;
      v = std::min<int64_t>(v, 24576);
      FillPixel(left + j, top + i, colour, QVChannel::From16(static_cast<uint16_t>(alpha16 * v / 65535)));
    }
  }
}

void QVGraphicContext::DrawTick(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                const QVRGBColor& colour, const QVChannel& alpha) {
  // Fixed point, 256 units a pixel; the divisions by 16 truncate toward zero.
  const int64_t w = int64_t{right} - left;
  const int64_t h = int64_t{bottom} - top;
  const int64_t x0 = 256 * int64_t{left};
  const int64_t y0 = 256 * int64_t{top};
  const int64_t hs = 256 * h - 1;
  const auto point = [](int64_t x, int64_t y) {
    return SPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  };
  const SPoint shortTip = point(x0 + (768 * w - 3) / 16, y0 + 7 * hs / 16);
  const SPoint inner = point(x0 + 7 * (256 * w - 1) / 16, y0 + 11 * hs / 16);
  const SPoint longTip = point(x0 + 16 * (256 * w - 1) / 16, y0);
  const SPoint outer = point(x0 + (2048 * w - 8) / 16, y0 + hs);
  const auto firstRow = [](int64_t y) { return static_cast<int32_t>((y + 255) / 256); };
  const auto lastRow = [](int64_t y) { return static_cast<int32_t>(y / 256); };
  FillBetweenEdges(firstRow(shortTip.y), lastRow(inner.y), shortTip, outer, shortTip, inner, colour, alpha);
  FillBetweenEdges(firstRow(y0), lastRow(inner.y), longTip, inner, longTip, outer, colour, alpha);
  FillBetweenEdges(firstRow(inner.y), lastRow(outer.y), outer, shortTip, outer, longTip, colour, alpha);
}

void QVGraphicContext::FillBetweenEdges(int32_t firstRow, int32_t lastRow, const SPoint& leftFrom,
                                        const SPoint& leftTo, const SPoint& rightFrom, const SPoint& rightTo,
                                        const QVRGBColor& colour, const QVChannel& alpha) {
  if (leftFrom.y == leftTo.y || rightFrom.y == rightTo.y || lastRow < firstRow) return;
  const int64_t alpha8 = alpha.Get8();
  for (int64_t y = firstRow; y <= lastRow; ++y) {
    // Four sub-rows a pixel row; each spans [xl, xr) in fixed point.
    std::array<int64_t, 4> xl{};
    std::array<int64_t, 4> xr{};
    int64_t from = std::numeric_limits<int64_t>::max();
    int64_t to = std::numeric_limits<int64_t>::min();
    for (size_t s = 0; s < 4; ++s) {
      const int64_t subRow = 256 * y + 64 * static_cast<int64_t>(s);
      xl[s] = EdgeX(leftFrom, leftTo, subRow);
      xr[s] = EdgeX(rightFrom, rightTo, subRow);
      if (xl[s] < xr[s]) {
        from = std::min(from, PixelOf(xl[s]));
        to = std::max(to, PixelOf(xr[s] - 1));
      }
    }
    for (int64_t x = from; x <= to; ++x) {
      int64_t coverage = 0;
      for (size_t s = 0; s < 4; ++s) coverage += SpanCoverage(xl[s], xr[s], 256 * x);
      const int64_t pixelAlpha = coverage * alpha8 / 1020;
      if (pixelAlpha > 0) {
        FillPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), colour,
                  QVChannel::From8(static_cast<uint8_t>(std::min<int64_t>(pixelAlpha, 255))));
      }
    }
  }
}

void QVGraphicContext::DrawGradientMesh(const std::vector<SMeshVertex>& vertices,
                                        const std::vector<SMeshPrimitive>& primitives, int32_t mode) {
  if (mode != kMeshVerticalBands && mode != kMeshHorizontalBands && mode != kMeshTriangles) return;
  for (const SMeshPrimitive& primitive : primitives) {
    if (mode == kMeshTriangles) {
      DrawMeshTriangle(vertices, std::get<SMeshTriple>(primitive));
    } else {
      DrawMeshBands(vertices, std::get<SMeshPair>(primitive), mode == kMeshVerticalBands);
    }
  }
}

void QVGraphicContext::DrawMeshBands(const std::vector<SMeshVertex>& vertices, const SMeshPair& pair,
                                     bool vertical) {
  const SMeshVertex* p = &VertexAt(vertices, pair[0]);
  const SMeshVertex* q = &VertexAt(vertices, pair[1]);
  // `along` steps from line to line, `across` is the extent of each line.
  const auto along = [vertical](const SMeshVertex* v) { return vertical ? v->x : v->y; };
  const auto across = [vertical](const SMeshVertex* v) { return vertical ? v->y : v->x; };
  if (along(p) > along(q)) std::swap(p, q);
  const int32_t from = std::min(across(p), across(q));
  const int32_t to = std::max(across(p), across(q));
  const int64_t n = int64_t{along(q)} - along(p);
  const int64_t alphaP = p->alpha.Get8();
  const int64_t alphaQ = q->alpha.Get8();
  for (int64_t k = 0; k < n; ++k) {
    const QVRGBColor colour = Interpolate(p->colour, n - k, q->colour, k, n);
    const auto alpha = QVChannel::From8(static_cast<uint8_t>((alphaP * (n - k) + alphaQ * k) / n));
    const auto at = static_cast<int32_t>(along(p) + k);
    if (vertical) {
      DrawLine(at, from, at, to, 1, colour, alpha);
    } else {
      DrawLine(from, at, to, at, 1, colour, alpha);
    }
  }
}

void QVGraphicContext::DrawMeshTriangle(const std::vector<SMeshVertex>& vertices, const SMeshTriple& triple) {
  std::array<const SMeshVertex*, 3> v{&VertexAt(vertices, triple[0]), &VertexAt(vertices, triple[1]),
                                      &VertexAt(vertices, triple[2])};
  std::stable_sort(v.begin(), v.end(),
                   [](const SMeshVertex* a, const SMeshVertex* b) { return a->y < b->y; });
  const SMeshVertex& a = *v[0];
  const SMeshVertex& b = *v[1];
  const SMeshVertex& c = *v[2];
  const QVChannel opaque = QVChannel::From8(255);
  const int64_t n = int64_t{c.y} - a.y;
  for (int64_t k = 0; k < n; ++k) {
    const int64_t y = a.y + k;
    // Where the row meets the long edge a→c and the short edge (a→b above b, b→c from b on).
    const int64_t longX = (a.x * (n - k) + c.x * k) / n;
    const QVRGBColor longColour = Interpolate(a.colour, n - k, c.colour, k, n);
    const SMeshVertex& s0 = y < b.y ? a : b;
    const SMeshVertex& s1 = y < b.y ? b : c;
    const int64_t ns = int64_t{s1.y} - s0.y;
    const int64_t ks = y - s0.y;
    const int64_t shortX = (s0.x * (ns - ks) + s1.x * ks) / ns;
    const QVRGBColor shortColour = Interpolate(s0.colour, ns - ks, s1.colour, ks, ns);
    if (longX == shortX) continue;
    const bool longFirst = longX < shortX;
    const int64_t start = longFirst ? longX : shortX;
    const int64_t m = longFirst ? shortX - longX : longX - shortX;
    const QVRGBColor& startColour = longFirst ? longColour : shortColour;
    const QVRGBColor& endColour = longFirst ? shortColour : longColour;
    for (int64_t j = 0; j < m; ++j) {
      const auto x = static_cast<int32_t>(start + j);
      FillRect(x, static_cast<int32_t>(y), x + 1, static_cast<int32_t>(y) + 1,
               Interpolate(startColour, m - j, endColour, j, m), opaque);
    }
  }
}

}  // namespace Quivane
