#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "raster/QVBlendMode.h"

using namespace Quivane;

namespace {

// A plain scalar restatement of the blend-mode rules, one pixel at a time, written from
// the rules' text rather than from the class: runtime mode, runtime depth, no templates.
// M is full scale (255 or 65535); every other constant is spelled from it as the 8-bit
// rule writes it (65025 = M^2, 32512 = M^2 / 2, 127 = M / 2 ...).
struct RefPixel {
  std::array<int64_t, 3> d;
  int64_t A;
};

struct Reference {
  int64_t M;

  int64_t W(int64_t x) const { return M == 255 ? (x * 257 + 1) >> 1 : (x + 1) >> 1; }
  static int64_t Mix(int64_t p, int64_t q, int64_t w) { return (p * (32768 - w) + q * w + 16384) >> 15; }
  int64_t ScreenValue(int64_t s, int64_t d) const { return s + d - (s * d + M / 2) / M; }

  int64_t B(int mode, int64_t s, int64_t d) const {
    switch (mode) {
      case 1:
        return s < d ? s : d;
      case 3:
        if (s + d < M) return 0;
        if (s == 0 || d == M) return M;
        return M - ((M - d) * M) / s;
      case 4:
        return s + d < M + 1 ? 0 : s + d - M;
      case 5:
        return s < d ? d - s : 0;
      case 7:
        return s > d ? s : d;
      case 8:
        return ScreenValue(s, d);
      case 9:
        if (s + d >= M + 1) return M;
        if (s == M) return 0;
        return (d * M) / (M - s);
      case 11:
        return s + d > M ? M : s + d;
      case 12:
        return s + d;
      case 14:
        return d >= (M + 1) / 2 ? 2 * ScreenValue(s, d) - M : (2 * s * d + M / 2) / M;
      case 15: {
        if (s < (M + 1) / 2) return d - ((M - 2 * s) * (M - d) * d + M * M / 2) / (M * M);
        if (d >= (M + 1) / 4) {
          const double f = d * (M == 255 ? 0.0039215686 : 1.0 / 65535.0);
          return d + static_cast<int64_t>((std::sqrt(f) - f) * double(2 * s - M) + 0.5);
        }
        const __int128 num =
            __int128(2 * s - M) * ((16 * d - 12 * M) * d + 3 * M * M) * d + __int128(M * M * M / 2);
        return d + static_cast<int64_t>(num / (__int128(M) * M * M));
      }
      case 16:
        return s >= (M + 1) / 2 ? 2 * ScreenValue(s, d) - M : (2 * s * d + M / 2) / M;
      case 21:
        return s > d ? s - d : d - s;
    }
    ADD_FAILURE() << "no blend for mode " << mode;
    return 0;
  }

  bool Summed(int mode) const { return mode == 8 || mode == 9 || mode == 15 || mode == 16; }

  // Modes taking the effective alpha e (all but replace).
  RefPixel Apply(int mode, const std::array<int64_t, 3>& s, RefPixel p, int64_t e, bool update) const {
    switch (mode) {
      case 2:
        return MultiplyRule(s, p, e, update);
      case 10:
        return GlowDodgeRule(s, p, e, update);
      case 27:
        p.A = ((M - e) * p.A + M / 2) / M;
        return p;
      case 35:
        if (M - e < p.A) p.A = M - e;
        return p;
      case 32:
      case 33: {
        if (p.A == 0) return p;
        const int64_t h = (e * e) >> (M == 255 ? 10 : 18);
        for (auto& x : p.d) x = mode == 32 ? (h < x ? x - h : 0) : (x + h > M ? M : x + h);
        return p;
      }
      case 34:
        if (e >= p.A) {
          p.d = s;
          if (update) p.A = e;
        }
        return p;
      case 29:
        return BehindRule(s, p, e, update);
      default:
        return SeparableRule(mode, s, p, e, update);
    }
  }

  RefPixel SeparableRule(int mode, const std::array<int64_t, 3>& s, RefPixel p, int64_t e,
                         bool update) const {
    if (p.A == 0) {
      if (update) {
        p.d = s;
        p.A = e;
      }
      return p;
    }
    if (p.A == M || !update) {
      for (int c = 0; c < 3; ++c) {
        const int64_t b = B(mode, s[c], p.d[c]);
        int64_t v = e >= M ? b : Mix(p.d[c], b, W(e));
        if (mode == 12 && v > M) v = M;
        p.d[c] = v;
      }
      return p;
    }
    const int64_t A2 = ((M - e) * p.A + e * M + M / 2) / M;
    const int64_t pw = (e * 32768) / A2;
    const int64_t qw = (p.A * 32768) / A2;
    for (int c = 0; c < 3; ++c) {
      int64_t inner = Mix(p.d[c], B(mode, s[c], p.d[c]), pw);
      if (mode == 12 && inner > M) inner = M;
      p.d[c] = Mix(s[c], inner, qw);
    }
    p.A = Summed(mode) ? (p.A + e > M ? M : p.A + e) : A2;
    return p;
  }

  RefPixel MultiplyRule(const std::array<int64_t, 3>& s, RefPixel p, int64_t e, bool update) const {
    if (p.A == 0) {
      if (update) {
        p.d = s;
        p.A = e;
      }
      return p;
    }
    const int64_t c = update ? p.A : M;
    const int64_t M2 = M * M;
    if (e >= M) {
      for (int i = 0; i < 3; ++i) p.d[i] = ((M2 - (M - p.d[i]) * c) * s[i] + M2 / 2) / M2;
      if (update) p.A = M;
      return p;
    }
    const int64_t A2 = c + ((M - c) * e + M / 2) / M;
    if (update) p.A = A2;
    const __int128 n = __int128(A2) * M2;
    for (int i = 0; i < 3; ++i) {
      const __int128 inner = __int128(s[i]) * M2 - (__int128(M2) - __int128(M - s[i]) * e) * p.d[i];
      const __int128 v = s[i] - (c * inner + n / 2) / n;
      p.d[i] = v > M ? M : static_cast<int64_t>(v);
    }
    return p;
  }

  RefPixel GlowDodgeRule(const std::array<int64_t, 3>& s, RefPixel p, int64_t e, bool update) const {
    if (p.A == 0) {
      if (update) {
        p.d = s;
        p.A = e;
      }
      return p;
    }
    for (int c = 0; c < 3; ++c) {
      const int64_t s1 = e >= M ? s[c] : (s[c] * W(e) + 16384) >> 15;
      const int64_t g = s1 + p.d[c] >= M + 1 ? M : (s1 == M ? 0 : (p.d[c] * M) / (M - s1));
      if (p.A == M || !update) {
        p.d[c] = g;
      } else {
        const int64_t A2 = ((M - e) * p.A + e * M + M / 2) / M;
        p.d[c] = Mix(s[c], g, (p.A * 32768) / A2);
      }
    }
    if (p.A != M && update) p.A = p.A + e > M ? M : p.A + e;
    return p;
  }

  RefPixel BehindRule(const std::array<int64_t, 3>& s, RefPixel p, int64_t e, bool update) const {
    if (p.A == M || e == 0) return p;
    int64_t w = W(p.A);
    if (update && e < M) {
      const int64_t A2 = (w * M + (32768 - w) * e) >> 15;
      p.A = A2;
      w = (w * M) / A2;
      if (w > 32768) w = 32768;  // a share above 1 would leave the sample range
    } else if (update) {
      p.A = M;
    }
    for (int c = 0; c < 3; ++c) p.d[c] = Mix(s[c], p.d[c], w);
    return p;
  }

  RefPixel ReplaceRule(const std::array<int64_t, 3>& s, RefPixel p, int64_t k, int64_t T, bool update) const {
    if (k >= M) {
      p.d = s;
      if (update) p.A = T;
      return p;
    }
    const int64_t t = W(k);
    const int64_t u = T * t;
    if (p.A == 0) {
      p.d = s;
      if (update) p.A = (u + 16384) >> 15;
      return p;
    }
    int64_t w;
    if (update) {
      p.A = (u + (32768 - t) * p.A + 16384) >> 15;
      if (p.A == 0) return p;
      w = u / p.A;
    } else {
      w = u / M;
    }
    for (int c = 0; c < 3; ++c) p.d[c] = Mix(p.d[c], s[c], w);
    return p;
  }
};

// Runs the class's rule for `mode` on one pixel.
template <typename T>
void RunMode(int mode, const T* s, T* d, T& A, int64_t e, bool update) {
  using B = QVBlendMode<T>;
  switch (mode) {
    case 1:
      B::template Separable<EBlendMode::Darken>(s, d, A, e, update);
      break;
    case 2:
      B::Multiply(s, d, A, e, update);
      break;
    case 3:
      B::template Separable<EBlendMode::ColorBurn>(s, d, A, e, update);
      break;
    case 4:
      B::template Separable<EBlendMode::LinearBurn>(s, d, A, e, update);
      break;
    case 5:
      B::template Separable<EBlendMode::Subtract>(s, d, A, e, update);
      break;
    case 7:
      B::template Separable<EBlendMode::Lighten>(s, d, A, e, update);
      break;
    case 8:
      B::template Separable<EBlendMode::Screen>(s, d, A, e, update);
      break;
    case 9:
      B::template Separable<EBlendMode::ColorDodge>(s, d, A, e, update);
      break;
    case 10:
      B::GlowDodge(s, d, A, e, update);
      break;
    case 11:
      B::template Separable<EBlendMode::Add>(s, d, A, e, update);
      break;
    case 12:
      B::template Separable<EBlendMode::AddGlow>(s, d, A, e, update);
      break;
    case 14:
      B::template Separable<EBlendMode::Overlay>(s, d, A, e, update);
      break;
    case 15:
      B::template Separable<EBlendMode::SoftLight>(s, d, A, e, update);
      break;
    case 16:
      B::template Separable<EBlendMode::HardLight>(s, d, A, e, update);
      break;
    case 21:
      B::template Separable<EBlendMode::Difference>(s, d, A, e, update);
      break;
    case 27:
      B::Erase(A, e);
      break;
    case 29:
      B::Behind(s, d, A, e, update);
      break;
    case 32:
      B::Burn(d, A, e);
      break;
    case 33:
      B::Dodge(d, A, e);
      break;
    case 34:
      B::ReplaceWhereStronger(s, d, A, e, update);
      break;
    case 35:
      B::HardErase(A, e);
      break;
    default:
      FAIL() << "mode " << mode;
  }
}

const int kModes[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14, 15, 16, 21, 27, 29, 32, 33, 34, 35};

struct Outcome {
  std::array<int64_t, 3> d;
  int64_t A;
};

template <typename T>
Outcome RunPixel(int mode, std::array<int64_t, 3> s, std::array<int64_t, 3> d, int64_t A, int64_t e,
                 bool update) {
  T sv[3], dv[3];
  for (int c = 0; c < 3; ++c) {
    sv[c] = static_cast<T>(s[c]);
    dv[c] = static_cast<T>(d[c]);
  }
  T a = static_cast<T>(A);
  RunMode<T>(mode, sv, dv, a, e, update);
  return {{dv[0], dv[1], dv[2]}, a};
}

// Compares the class with the reference on one pixel; also checks the reference stays in
// range, so an overflowing rule cannot pass by wrapping the same way on both sides.
template <typename T>
::testing::AssertionResult Agrees(int mode, std::array<int64_t, 3> s, std::array<int64_t, 3> d, int64_t A,
                                  int64_t e, bool update) {
  const Reference ref{QVBlendMode<T>::kMax};
  const RefPixel want = ref.Apply(mode, s, RefPixel{d, A}, e, update);
  const Outcome got = RunPixel<T>(mode, s, d, A, e, update);
  bool ok = got.A == want.A;
  for (int c = 0; c < 3; ++c) {
    ok = ok && got.d[c] == want.d[c];
    if (want.d[c] < 0 || want.d[c] > ref.M) ok = false;
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "mode " << mode << " s " << s[0] << "," << s[1] << "," << s[2] << " d " << d[0] << "," << d[1]
         << "," << d[2] << " A " << A << " e " << e << " update " << update << ": got " << got.d[0] << ","
         << got.d[1] << "," << got.d[2] << " alpha " << got.A << ", want " << want.d[0] << "," << want.d[1]
         << "," << want.d[2] << " alpha " << want.A;
}

Outcome Run8(int mode, int64_t s, int64_t d, int64_t A, int64_t e, bool update) {
  return RunPixel<uint8_t>(mode, {s, s, s}, {d, d, d}, A, e, update);
}

}  // namespace

TEST(QVBlendModeTest, WorkedExamples) {
  struct Case {
    int mode;
    int64_t s, d, A, e;
    bool update;
    int64_t color, alpha;
  };
  const Case cases[] = {
      {2, 128, 200, 255, 255, true, 100, 255},  // multiply
      {8, 128, 200, 255, 255, true, 228, 255},  // screen
      {8, 128, 200, 100, 200, true, -1, 255},   // screen sums the alpha
      {7, 128, 200, 100, 200, true, -1, 222},   // lighten composes it
      {3, 0, 255, 255, 255, true, 255, 255},    // colour burn
      {3, 0, 254, 255, 255, true, 0, 255},
      {3, 128, 200, 255, 255, true, 146, 255},
      {9, 255, 0, 255, 255, true, 0, 255},  // colour dodge
      {9, 255, 1, 255, 255, true, 255, 255},
      {10, 200, 90, 255, 0, true, 90, 255},      // glow dodge at opacity 0
      {27, 10, 90, 200, 255, false, 90, 0},      // erase ignores update-alpha
      {35, 10, 90, 255, 100, false, 90, 155},    // hard erase
      {32, 0, 200, 255, 255, true, 137, 255},    // burn: at most 63
      {33, 0, 250, 255, 255, true, 255, 255},    // dodge clamps
      {32, 0, 200, 0, 255, true, 200, 0},        // transparent pixels are left alone
      {12, 200, 200, 255, 128, true, 255, 255},  // add glow clamps after mixing
      {34, 30, 90, 100, 99, true, 90, 100},      // weaker source loses
      {34, 30, 90, 100, 100, true, 30, 100},
      {29, 30, 90, 255, 255, true, 90, 255},  // behind an opaque pixel: nothing
      {29, 30, 90, 0, 255, true, 30, 255},    // behind a transparent one: the source
  };
  for (const Case& c : cases) {
    const Outcome got = Run8(c.mode, c.s, c.d, c.A, c.e, c.update);
    if (c.color >= 0) {
      EXPECT_EQ(got.d[0], c.color) << "mode " << c.mode;
    }
    EXPECT_EQ(got.A, c.alpha) << "mode " << c.mode;
  }
}

TEST(QVBlendModeTest, SoftLightSwitchesFormAtQuarter) {
  // Polynomial below d = 64, square root from 64 on; both meet smoothly.
  const Reference ref{255};
  for (int64_t s : {128, 200, 255}) {
    EXPECT_EQ(Run8(15, s, 63, 255, 255, true).d[0],
              63 + ((2 * s - 255) * ((16 * 63 - 3060) * 63 + 195075) * 63 + 8290687) / 16581375);
    const double f = 64 * 0.0039215686;
    EXPECT_EQ(Run8(15, s, 64, 255, 255, true).d[0],
              64 + static_cast<int64_t>((std::sqrt(f) - f) * double(2 * s - 255) + 0.5));
    EXPECT_LE(std::abs(Run8(15, s, 64, 255, 255, true).d[0] - Run8(15, s, 63, 255, 255, true).d[0]), 2);
  }
  EXPECT_EQ(ref.B(15, 0, 128), 128 - (255 * 127 * 128 + 32512) / 65025);
}

TEST(QVBlendModeTest, EveryModeMatchesReferenceOnAllEightBitPairs) {
  const int64_t alphas[] = {0, 1, 77, 128, 254, 255};
  const int64_t effects[] = {0, 1, 100, 127, 254, 255};
  for (int mode : kModes) {
    for (int64_t A : alphas) {
      for (int64_t e : effects) {
        for (bool update : {false, true}) {
          for (int64_t s = 0; s < 256; ++s) {
            for (int64_t d = 0; d < 256; ++d) {
              // Channels see the pair both ways round, and s against itself.
              ASSERT_TRUE(Agrees<uint8_t>(mode, {s, d, s}, {d, s, s}, A, e, update));
            }
          }
        }
      }
    }
  }
}

TEST(QVBlendModeTest, EveryModeMatchesReferenceOnAllAlphaPairs) {
  const int64_t colors[][2] = {{0, 0}, {0, 255}, {255, 0}, {128, 200}, {17, 240}, {200, 63}};
  for (int mode : kModes) {
    for (const auto& sd : colors) {
      for (bool update : {false, true}) {
        for (int64_t A = 0; A < 256; ++A) {
          for (int64_t e = 0; e < 256; ++e) {
            ASSERT_TRUE(Agrees<uint8_t>(mode, {sd[0], sd[1], 255 - sd[0]}, {sd[1], sd[0], 255 - sd[1]}, A, e,
                                        update));
          }
        }
      }
    }
  }
}

TEST(QVBlendModeTest, EveryModeMatchesReferenceOnRandomSixteenBitPixels) {
  std::mt19937_64 rng(20240601);
  // Mostly uniform values, with the edges of every rule's tests mixed in.
  const int64_t edges[] = {0, 1, 2, 16383, 16384, 32767, 32768, 65534, 65535};
  auto pick = [&]() -> int64_t {
    if (rng() % 4 == 0) return edges[rng() % std::size(edges)];
    return static_cast<int64_t>(rng() % 65536);
  };
  for (int mode : kModes) {
    for (int i = 0; i < 40000; ++i) {
      const std::array<int64_t, 3> s{pick(), pick(), pick()};
      const std::array<int64_t, 3> d{pick(), pick(), pick()};
      ASSERT_TRUE(Agrees<uint16_t>(mode, s, d, pick(), pick(), rng() % 2 == 0));
    }
  }
}

TEST(QVBlendModeTest, ReplaceMatchesReferenceAtBothDepths) {
  for (int64_t opacity : {0, 1, 128, 255, 256}) {
    for (bool update : {false, true}) {
      for (int64_t A = 0; A < 256; ++A) {
        for (int64_t k = 0; k < 256; ++k) {
          const Reference ref{255};
          const int64_t T = (opacity * 255) / 256;
          const RefPixel want = ref.ReplaceRule({30, 140, 250}, RefPixel{{200, 100, 0}, A}, k, T, update);
          uint8_t s[3] = {30, 140, 250}, d[3] = {200, 100, 0};
          uint8_t a = static_cast<uint8_t>(A);
          QVBlendMode<uint8_t>::Replace(s, d, a, k, T, update);
          ASSERT_EQ(a, want.A) << "A " << A << " k " << k << " opacity " << opacity;
          for (int c = 0; c < 3; ++c) ASSERT_EQ(d[c], want.d[c]) << "A " << A << " k " << k;
        }
      }
    }
  }
  std::mt19937_64 rng(7);
  const Reference ref{65535};
  for (int i = 0; i < 200000; ++i) {
    const int64_t opacity = static_cast<int64_t>(rng() % 257);
    const int64_t T = (opacity * 65535) / 256;
    const int64_t A = static_cast<int64_t>(rng() % 65536), k = static_cast<int64_t>(rng() % 65536);
    const bool update = rng() % 2 == 0;
    uint16_t s[3], d[3];
    std::array<int64_t, 3> sr, dr;
    for (int c = 0; c < 3; ++c) {
      s[c] = static_cast<uint16_t>(rng());
      d[c] = static_cast<uint16_t>(rng());
      sr[c] = s[c];
      dr[c] = d[c];
    }
    const RefPixel want = ref.ReplaceRule(sr, RefPixel{dr, A}, k, T, update);
    uint16_t a = static_cast<uint16_t>(A);
    QVBlendMode<uint16_t>::Replace(s, d, a, k, T, update);
    ASSERT_EQ(a, want.A);
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(d[c], want.d[c]);
      ASSERT_LE(want.d[c], 65535);
      ASSERT_GE(want.d[c], 0);
    }
  }
}

TEST(QVBlendModeTest, BehindOverFaintPixelStaysInRange) {
  // A = 1 and e = 1 give A' = 1, where the destination's share 129 x 255 / 1 would exceed 1.
  uint8_t s[3] = {0, 255, 255}, d[3] = {255, 0, 0};
  uint8_t a = 1;
  QVBlendMode<uint8_t>::Behind(s, d, a, 1, true);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(d[0], 255);
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[2], 0);
}

TEST(QVBlendModeTest, ReplaceToTransparentKeepsColour) {
  // Opacity 0 over a faint pixel: the alpha reaches 0 and the colour stays what it was.
  uint8_t s[3] = {10, 20, 30}, d[3] = {200, 100, 0};
  uint8_t a = 1;
  QVBlendMode<uint8_t>::Replace(s, d, a, 200, 0, true);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(d[0], 200);
  EXPECT_EQ(d[2], 0);
}

TEST(QVBlendModeTest, SixteenBitOpaqueResultsMatchEightBitScale) {
  // Values that scale exactly (x * 257) give the 8-bit result scaled, within rounding.
  for (int mode : {1, 2, 5, 7, 8, 11, 14, 16, 21}) {
    for (int64_t s : {0, 64, 128, 200, 255}) {
      for (int64_t d : {0, 63, 128, 255}) {
        const int64_t eight = Run8(mode, s, d, 255, 255, true).d[0];
        const int64_t sixteen = RunPixel<uint16_t>(mode, {s * 257, s * 257, s * 257},
                                                   {d * 257, d * 257, d * 257}, 65535, 65535, true)
                                    .d[0];
        EXPECT_NEAR(static_cast<double>(sixteen) / 257.0, static_cast<double>(eight), 1.0)
            << "mode " << mode << " s " << s << " d " << d;
      }
    }
  }
}
