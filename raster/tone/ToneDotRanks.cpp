#include "raster/tone/ToneDotRanks.h"

#include <cmath>
#include <functional>

#include "raster/tone/ToneDotCoverage.h"
#include "raster/tone/ToneMath.h"

namespace Quivane {

namespace {

// Ink test of tile pixel index at the shape parameter.
using RankTest = std::function<bool(size_t index, double parameter)>;

struct SRankPhase {
  int32_t firstLevel;
  int32_t lastLevel;
  double start;
  double step;   // signed: growing or shrinking
  double limit;  // the parameter may not pass it
};

class RankAssigner {
 public:
  RankAssigner(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
               const std::vector<int32_t>& counts)
      : m_mask(mask), m_ranks(ranks), m_counts(counts), m_cell(cell) {}

  bool Prepare() {
    if (m_mask.size() != static_cast<size_t>(m_cell.length) || m_counts.size() != 4097) return false;
    if (!TryAssign(m_ranks, m_mask.size(), kRankNever) || !TryAssign(m_x, m_mask.size(), 0.0) ||
        !TryAssign(m_y, m_mask.size(), 0.0))
      return false;
    const int32_t n = m_cell.side;
    for (size_t i = 0; i < m_mask.size(); ++i) {
      m_x[i] = static_cast<double>(static_cast<int32_t>(i) % n) + m_cell.originX - 0.1;
      m_y[i] = static_cast<double>(static_cast<int32_t>(i) / n) + m_cell.originY - 0.1;
    }
    return true;
  }

  double X(size_t i) const { return m_x[i]; }
  double Y(size_t i) const { return m_y[i]; }
  uint8_t Label(size_t i) const { return m_mask[i]; }

  // Grows (or shrinks) the shape level by level and hands out the levels in mask order.
  void Run(const SRankPhase& phase, const RankTest& test) {
    double parameter = phase.start;
    int32_t previousWanted = -1;
    for (int32_t level = phase.firstLevel; level <= phase.lastLevel; ++level) {
      const int32_t wanted = m_counts[level];
      if (wanted == previousWanted) continue;
      previousWanted = wanted;
      bool reached = true;
      while (CountInked(test, parameter) < wanted) {
        parameter += phase.step;
        if (phase.step > 0 ? parameter > phase.limit : parameter < phase.limit) {
          reached = false;
          break;
        }
      }
      if (!reached) {
        parameter -= phase.step;
        continue;
      }
      for (size_t i = 0; i < m_mask.size() && m_assigned < wanted; ++i) {
        if (m_ranks[i] != kRankNever || m_mask[i] == kTileOutside || !test(i, parameter)) continue;
        m_ranks[i] = level;
        ++m_assigned;
      }
    }
  }

 private:
  int32_t CountInked(const RankTest& test, double parameter) const {
    int32_t count = 0;
    for (size_t i = 0; i < m_mask.size(); ++i)
      if (m_mask[i] != kTileOutside && test(i, parameter)) ++count;
    return count;
  }

  const std::vector<uint8_t>& m_mask;
  std::vector<int32_t>& m_ranks;
  const std::vector<int32_t>& m_counts;
  const QVToneCell& m_cell;
  std::vector<double> m_x;
  std::vector<double> m_y;
  int32_t m_assigned = 0;
};

double RankStep(const QVToneCell& cell) { return cell.side * static_cast<double>(0.01f); }

// Two phases: a centre dot over the inner square up to level 2048, then white dots shrinking
// around the four corners. distance gives the squared distance measure of an offset.
bool RankTwoPhases(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                   const std::vector<int32_t>& counts,
                   const std::function<bool(double x, double y, double parameter)>& centreInk,
                   const std::function<bool(double u, double v, double parameter)>& nearCorner) {
  RankAssigner assigner(mask, ranks, cell, counts);
  if (!assigner.Prepare()) return false;
  const double reach = (cell.side + 1) / 2.0;
  const double limit = reach * reach;
  const double step = RankStep(cell);
  assigner.Run({0, 2048, 0.0, step, limit}, [&](size_t i, double r) {
    return assigner.Label(i) == kTileInner && centreInk(assigner.X(i), assigner.Y(i), r);
  });
  assigner.Run({2048, 4096, limit, -step, 0.0}, [&](size_t i, double c) {
    if (assigner.Label(i) == kTileInner) return true;
    for (const auto& corner : cell.corners)
      if (nearCorner(assigner.X(i) - corner[0], assigner.Y(i) - corner[1], c)) return false;
    return true;
  });
  return true;
}

bool RankOnePhase(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                  const std::vector<int32_t>& counts,
                  const std::function<bool(double x, double y, double s)>& ink) {
  RankAssigner assigner(mask, ranks, cell, counts);
  if (!assigner.Prepare()) return false;
  assigner.Run({0, 4096, 0.0, RankStep(cell), 2.0 * cell.side},
               [&](size_t i, double s) { return ink(assigner.X(i), assigner.Y(i), s); });
  return true;
}

bool Band(double x, double y, double slope, double s, bool verticalWhenZero) {
  if (slope == 0.0 && verticalWhenZero) return std::abs(x) < s;
  return std::abs(y - slope * x) < s * std::sqrt(slope * slope + 1);
}

}  // namespace

bool RankDotRound(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                  const std::vector<int32_t>& counts) {
  return RankTwoPhases(
      mask, ranks, cell, counts, [](double x, double y, double r) { return x * x + y * y < r; },
      [](double u, double v, double c) { return u * u + v * v < c; });
}

bool RankDotSquare(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                   const std::vector<int32_t>& counts) {
  return RankOnePhase(mask, ranks, cell, counts, [&cell](double x, double y, double s) {
    return Band(x, y, cell.slopeN, s, false) && Band(x, y, cell.slopeO, s, true);
  });
}

bool RankDotDiamond(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                    const std::vector<int32_t>& counts) {
  return RankOnePhase(mask, ranks, cell, counts, [&cell](double x, double y, double s) {
    return Band(x, y, cell.slopeL, s, false) && Band(x, y, cell.slopeM, s, true);
  });
}

bool RankDotLine(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                 const std::vector<int32_t>& counts, int32_t angle) {
  const bool first = LineBandUsesFirstEdge(angle);
  const double slope = first ? cell.slopeN : cell.slopeO;
  return RankOnePhase(mask, ranks, cell, counts,
                      [slope, first](double x, double y, double s) { return Band(x, y, slope, s, !first); });
}

bool RankDotEllipse(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                    const std::vector<int32_t>& counts, double sine, double cosine) {
  auto distance = [sine, cosine](double x, double y) {
    const double t = y * cosine - x * sine;
    const double u = (y * sine + x * cosine) * 0.75;
    return t * t + u * u;
  };
  return RankTwoPhases(
      mask, ranks, cell, counts, [&](double x, double y, double r) { return distance(x, y) < r; },
      [&](double u, double v, double c) { return distance(u, v) < c; });
}

bool RankDotProfile(const SDotProfile& profile, const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks,
                    const QVToneCell& cell, const std::vector<int32_t>& counts) {
  if (profile.factors == nullptr) return false;
  return RankTwoPhases(
      mask, ranks, cell, counts,
      [&](double x, double y, double r) {
        const double rho2 = x * x + y * y;
        return rho2 < r &&
               std::sqrt(rho2) <=
                   std::sqrt(r) * LookupDotProfile(profile, profile.startAngle - PolarDegrees(x, y));
      },
      [&](double u, double v, double c) {
        // Corner dots are the centre dot turned half a turn.
        const double factor = LookupDotProfile(profile, profile.startAngle + PolarDegrees(u, v) + 179);
        return std::sqrt(u * u + v * v) <= std::sqrt(std::max(c, 0.0)) * factor;
      });
}

}  // namespace Quivane
