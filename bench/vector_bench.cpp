// Curve mathematics beside plain loops doing the same work: evaluation against a de
// Casteljau loop over the same parameters, sampling against a de Casteljau sampling loop
// making the same points, and intersection of cubic pairs against brute-force crossing of
// their 256-chord polylines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "vector/BezierIntersection.h"
#include "vector/BezierLength.h"
#include "vector/BezierSegment.h"

namespace {

using Quivane::SPointD;

constexpr int kParameters = 1000000;
constexpr int kSegments = 10000;
constexpr int kPairs = 1000;

struct SCubic {
  SPointD p[4];
};

std::vector<SCubic> RandomCubics(int count, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coordinate(0, 100);
  std::vector<SCubic> cubics(count);
  for (SCubic& c : cubics) {
    for (SPointD& p : c.p) p = {coordinate(random), coordinate(random)};
  }
  return cubics;
}

SPointD Lerp(SPointD a, SPointD b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

SPointD DeCasteljau(const SCubic& c, double t) {
  const SPointD a = Lerp(c.p[0], c.p[1], t);
  const SPointD m = Lerp(c.p[1], c.p[2], t);
  const SPointD d = Lerp(c.p[2], c.p[3], t);
  return Lerp(Lerp(a, m, t), Lerp(m, d, t), t);
}

const SCubic kCubic{{{0, 0}, {30, 90}, {70, -40}, {100, 20}}};

void CubicPoint_Baseline(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kParameters; ++i) sum += DeCasteljau(kCubic, i * (1.0 / kParameters)).x;
    benchmark::DoNotOptimize(sum);
  }
}

void CubicPoint_CubicBezierPoint(benchmark::State& state) {
  const SCubic& c = kCubic;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kParameters; ++i) {
      sum += Quivane::CubicBezierPoint(c.p[0], c.p[1], c.p[2], c.p[3], i * (1.0 / kParameters)).x;
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The baseline makes the points BezierSample makes: the count from the rough length, the
// parameters by repeated addition, the last at exactly 1.
void Sample_Baseline(benchmark::State& state) {
  const std::vector<SCubic> cubics = RandomCubics(kSegments, 7);
  SPointD samples[Quivane::kBezierMaxSamples];
  for (auto _ : state) {
    for (const SCubic& c : cubics) {
      double rough = 0;
      SPointD previous = c.p[0];
      for (const double t : {0.25, 0.5, 0.75, 1.0}) {
        const SPointD next = DeCasteljau(c, t);
        rough += std::hypot(next.x - previous.x, next.y - previous.y);
        previous = next;
      }
      const double count = std::trunc(rough / 2);
      const int n = count < 4 ? 4 : count >= 255 ? 255 : static_cast<int>(count);
      double t = 0;
      for (int i = 0; i < n; ++i, t += 1.0 / n) samples[i] = DeCasteljau(c, t);
      samples[n] = DeCasteljau(c, 1);
      benchmark::DoNotOptimize(samples[n]);
    }
  }
}

void Sample_BezierSample(benchmark::State& state) {
  const std::vector<SCubic> cubics = RandomCubics(kSegments, 7);
  SPointD samples[Quivane::kBezierMaxSamples];
  for (auto _ : state) {
    for (const SCubic& c : cubics) {
      benchmark::DoNotOptimize(Quivane::CubicBezierSample(c.p[0], c.p[1], c.p[2], c.p[3], 2, 0, 1, samples));
    }
  }
}

// Every chord of one 256-chord polyline against every chord of the other.
void IntersectCubicPairs_Baseline(benchmark::State& state) {
  const std::vector<SCubic> first = RandomCubics(kPairs, 11);
  const std::vector<SCubic> second = RandomCubics(kPairs, 13);
  std::vector<SPointD> a(257);
  std::vector<SPointD> b(257);
  std::vector<Quivane::SCurveHit> hits;
  for (auto _ : state) {
    hits.clear();
    for (int k = 0; k < kPairs; ++k) {
      for (int i = 0; i <= 256; ++i) {
        a[i] = DeCasteljau(first[k], i / 256.0);
        b[i] = DeCasteljau(second[k], i / 256.0);
      }
      for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
          const SPointD r{a[i + 1].x - a[i].x, a[i + 1].y - a[i].y};
          const SPointD s{b[j + 1].x - b[j].x, b[j + 1].y - b[j].y};
          const double denominator = r.x * s.y - r.y * s.x;
          if (denominator == 0) continue;
          const double u = ((b[j].x - a[i].x) * s.y - (b[j].y - a[i].y) * s.x) / denominator;
          const double v = ((b[j].x - a[i].x) * r.y - (b[j].y - a[i].y) * r.x) / denominator;
          if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
          hits.push_back({{a[i].x + r.x * u, a[i].y + r.y * u}, (i + u) / 256, (j + v) / 256});
        }
      }
    }
    benchmark::DoNotOptimize(hits.data());
  }
}

void IntersectCubicPairs_IntersectCubicCubic(benchmark::State& state) {
  const std::vector<SCubic> first = RandomCubics(kPairs, 11);
  const std::vector<SCubic> second = RandomCubics(kPairs, 13);
  std::vector<Quivane::SCurveHit> hits;
  for (auto _ : state) {
    hits.clear();
    for (int k = 0; k < kPairs; ++k) {
      const SCubic& a = first[k];
      const SCubic& b = second[k];
      Quivane::IntersectCubicCubic(a.p[0], a.p[1], a.p[2], a.p[3], b.p[0], b.p[1], b.p[2], b.p[3], hits);
    }
    benchmark::DoNotOptimize(hits.data());
  }
}

}  // namespace

BENCHMARK(CubicPoint_Baseline)->Name("CubicPoint1e6/Baseline");
BENCHMARK(CubicPoint_CubicBezierPoint)->Name("CubicPoint1e6/CubicBezierPoint");
BENCHMARK(Sample_Baseline)->Name("CubicSample10000/Baseline");
BENCHMARK(Sample_BezierSample)->Name("CubicSample10000/BezierSample");
BENCHMARK(IntersectCubicPairs_Baseline)->Name("IntersectCubicPairs1000/Baseline");
BENCHMARK(IntersectCubicPairs_IntersectCubicCubic)->Name("IntersectCubicPairs1000/IntersectCubicCubic");
