#include "vector/BezierIntersection.h"

#include <cmath>
#include <utility>

#include "vector/BezierSegment.h"

namespace Quivane {

namespace {

// The parameter of a quadratic's extremum in one coordinate, when strictly inside.
bool QuadExtremum(double c0, double c1, double c2, double& t) {
  const double a = c0 - 2 * c1 + c2;
  if (std::fabs(a) <= kBezierEpsilon) return false;
  t = (c0 - c1) / a;
  return t > kBezierEpsilon && t < kBezierAlmostOne;
}

void SplitQuadInY(SPointD q0, SPointD q1, SPointD q2, double t0, double t1,
                  std::vector<SBezierPiece>& pieces) {
  double ty;
  if (!QuadExtremum(q0.y, q1.y, q2.y, ty)) {
    pieces.push_back(SBezierPiece::Make(q0, q1, q1, q2, t0, t1, false));
    return;
  }
  const SQuadBezierSplit s = QuadBezierSplit(q0, q1, q2, ty);
  const double cut = t0 + ty * (t1 - t0);
  pieces.push_back(SBezierPiece::Make(q0, s.left, s.left, s.split, t0, cut, false));
  pieces.push_back(SBezierPiece::Make(s.split, s.right, s.right, q2, cut, t1, false));
}

struct SCubicPart {
  SPointD p[4];
  double t0;
  double t1;
};

// Cuts a cubic part at its ascending local parameters; each cut after the first is made on
// the right remainder, its parameter mapped into the remainder.
int32_t CutCubic(const SCubicPart& part, const double* cuts, int32_t count, SCubicPart out[3]) {
  SCubicPart rest = part;
  double done = 0.0;  // local parameter where the remainder starts
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    const double local = (cuts[i] - done) / (1 - done);
    const SCubicBezierSplit s = CubicBezierSplit(rest.p[0], rest.p[1], rest.p[2], rest.p[3], local);
    const double cut = part.t0 + cuts[i] * (part.t1 - part.t0);
    out[n++] = SCubicPart{{rest.p[0], s.a, s.b, s.split}, rest.t0, cut};
    rest = SCubicPart{{s.split, s.c, s.d, rest.p[3]}, cut, rest.t1};
    done = cuts[i];
  }
  out[n++] = rest;
  return n;
}

int32_t AscendingExtrema(double a, double b, double c, double d, double out[2]) {
  const int32_t count = CubicBezierExtrema(a, b, c, d, out);
  if (count == 2 && out[1] < out[0]) std::swap(out[0], out[1]);
  return count;
}

double OnLine(SPointD a, SPointD b, SPointD x) {
  if (std::fabs(b.x - a.x) > std::fabs(b.y - a.y)) return (x.x - a.x) / (b.x - a.x);
  return (x.y - a.y) / (b.y - a.y);
}

void AppendMonotone(const SPointD s[4], bool cubic, std::vector<SBezierPiece>& pieces) {
  if (cubic) {
    SplitCubicBezierMonotone(s[0], s[1], s[2], s[3], pieces);
  } else {
    SplitQuadBezierMonotone(s[0], s[1], s[3], pieces);
  }
}

// Halves the piece at `index` of the list in its place: its halves go to the back.
void HalveAt(std::vector<SBezierPiece>& list, size_t index, bool cubic) {
  const SBezierPiece piece = list[index];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  piece.Halve(cubic, list);
}

}  // namespace

void SplitQuadBezierMonotone(SPointD p0, SPointD p1, SPointD p2, std::vector<SBezierPiece>& pieces) {
  double tx;
  if (!QuadExtremum(p0.x, p1.x, p2.x, tx)) {
    SplitQuadInY(p0, p1, p2, 0.0, 1.0, pieces);
    return;
  }
  const SQuadBezierSplit s = QuadBezierSplit(p0, p1, p2, tx);
  SplitQuadInY(p0, s.left, s.split, 0.0, tx, pieces);
  SplitQuadInY(s.split, s.right, p2, tx, 1.0, pieces);
}

void SplitCubicBezierMonotone(SPointD p0, SPointD p1, SPointD p2, SPointD p3,
                              std::vector<SBezierPiece>& pieces) {
  double cuts[2];
  SCubicPart parts[3];
  const int32_t xCount = AscendingExtrema(p0.x, p1.x, p2.x, p3.x, cuts);
  const int32_t partCount = CutCubic(SCubicPart{{p0, p1, p2, p3}, 0.0, 1.0}, cuts, xCount, parts);
  for (int32_t i = 0; i < partCount; ++i) {
    const SCubicPart& part = parts[i];
    SCubicPart pieceParts[3];
    const int32_t yCount = AscendingExtrema(part.p[0].y, part.p[1].y, part.p[2].y, part.p[3].y, cuts);
    const int32_t pieceCount = CutCubic(part, cuts, yCount, pieceParts);
    for (int32_t k = 0; k < pieceCount; ++k) {
      const SCubicPart& p = pieceParts[k];
      pieces.push_back(SBezierPiece::Make(p.p[0], p.p[1], p.p[2], p.p[3], p.t0, p.t1, true));
    }
  }
}

int32_t IntersectBezierPieces(const SPointD first[4], const SPointD second[4], bool cubic, bool line,
                              std::vector<SCurveHit>& hits) {
  const size_t before = hits.size();
  std::vector<SBezierPiece> listA;
  std::vector<SBezierPiece> listB;
  AppendMonotone(first, cubic, listA);
  const SPointD lineStart = second[0];
  const SPointD lineEnd = second[3];
  if (line) {
    const SPointD middle{(lineStart.x + lineEnd.x) / 2, (lineStart.y + lineEnd.y) / 2};
    SBezierPiece piece = SBezierPiece::Make(lineStart, middle, middle, lineEnd, 0.0, 1.0, false);
    piece.flat = 1;
    listB.push_back(piece);
  } else {
    AppendMonotone(second, cubic, listB);
  }
  int32_t halvings = 0;
  const auto canHalve = [&](const SBezierPiece& piece) {
    return piece.depth < SBezierPiece::kMaxDepth && halvings < SBezierPiece::kMaxHalvings;
  };
  while (!listA.empty()) {
    const SBezierPiece a = listA.back();
    bool halvedA = false;
    for (size_t i = 0; i < listB.size();) {
      const SBezierPiece b = listB[i];
      if (!SBezierPiece::BoundsOverlap(a.bounds, b.bounds)) {
        ++i;
        continue;
      }
      if (a.flat && b.flat) {
        SPointD points[4];
        const int32_t count = SegmentIntersectionPoints2D(a.p0, a.p3, b.p0, b.p3, points);
        for (int32_t k = 0; k < count; ++k) {
          const double onSecond =
              line ? OnLine(lineStart, lineEnd, points[k]) : b.ParameterOf(points[k], cubic);
          hits.push_back(SCurveHit{points[k], a.ParameterOf(points[k], cubic), onSecond});
        }
        ++i;
        continue;
      }
      // A pair that is still not flat at the limits has no hit.
      if ((!a.flat && !canHalve(a)) || (!b.flat && !canHalve(b))) {
        ++i;
        continue;
      }
      if (!b.flat) {
        HalveAt(listB, i, cubic);
        ++halvings;
        i = 0;
      }
      if (!a.flat) {
        ++halvings;
        listA.pop_back();
        a.Halve(cubic, listA);
        halvedA = true;
        break;
      }
    }
    if (!halvedA) listA.pop_back();
  }
  return hits.size() > before ? 1 : 0;
}

int32_t IntersectQuadQuad(SPointD p0, SPointD p1, SPointD p2, SPointD q0, SPointD q1, SPointD q2,
                          std::vector<SCurveHit>& hits) {
  const SPointD first[4] = {p0, p1, p1, p2};
  const SPointD second[4] = {q0, q1, q1, q2};
  return IntersectBezierPieces(first, second, false, false, hits);
}

int32_t IntersectCubicCubic(SPointD p0, SPointD p1, SPointD p2, SPointD p3, SPointD q0, SPointD q1,
                            SPointD q2, SPointD q3, std::vector<SCurveHit>& hits) {
  const SPointD first[4] = {p0, p1, p2, p3};
  const SPointD second[4] = {q0, q1, q2, q3};
  return IntersectBezierPieces(first, second, true, false, hits);
}

int32_t IntersectQuadLine(SPointD p0, SPointD p1, SPointD p2, SPointD a, SPointD b,
                          std::vector<SCurveHit>& hits) {
  const SPointD first[4] = {p0, p1, p1, p2};
  const SPointD second[4] = {a, a, b, b};
  return IntersectBezierPieces(first, second, false, true, hits);
}

int32_t IntersectCubicLine(SPointD p0, SPointD p1, SPointD p2, SPointD p3, SPointD a, SPointD b,
                           std::vector<SCurveHit>& hits) {
  const SPointD first[4] = {p0, p1, p2, p3};
  const SPointD second[4] = {a, a, b, b};
  return IntersectBezierPieces(first, second, true, true, hits);
}

}  // namespace Quivane
