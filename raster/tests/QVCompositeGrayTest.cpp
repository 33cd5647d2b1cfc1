#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "raster/QVChannel.h"
#include "raster/QVCompositeGray.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/WorkedValues.h"

using namespace Quivane;

namespace {

// The gray kernels restated plainly from their rules, one pixel at a time.
int64_t W(int64_t x) { return (x * 257 + 1) >> 1; }
int64_t Mix(int64_t a, int64_t b, int64_t w) { return ((32768 - w) * a + w * b + 16384) >> 15; }
int64_t Union(int64_t e, int64_t A) { return ((255 - e) * A + e * 255 + 127) / 255; }

struct GrayPx {
  int64_t D, A;
};

bool Summed(int mode) { return mode == 8 || mode == 9 || mode == 15 || mode == 16; }

int64_t Overlay(int64_t s, int64_t D) {
  return D >= 128 ? 2 * (D + s - (s * D + 127) / 255) - 255 : (2 * s * D + 127) / 255;
}

int64_t BlendValue(int mode, int64_t s, int64_t D) {
  switch (mode) {
    case 3:
      if (s + D < 255) return 0;
      if (s == 0 || D == 255) return 255;
      return 255 - (255 - D) * 255 / s;
    case 4:
      return std::max<int64_t>(s + D - 255, 0);
    case 5:
      return std::max<int64_t>(D - s, 0);
    case 8:
      return D + s - (s * D + 127) / 255;
    case 9:
      if (s + D >= 256) return 255;
      if (s == 255) return 0;
      return D * 255 / (255 - s);
    case 11:
      return std::min<int64_t>(s + D, 255);
    case 14:
    case 16:
      return Overlay(s, D);
    case 15:
      if (s < 128) return D - ((255 - 2 * s) * (255 - D) * D + 0x7F00) / 65025;
      if (D < 64) return D + ((2 * s - 255) * ((16 * D - 3060) * D + 195075) * D + 8290687) / 16581375;
      {
        const double x = D * 0.0039215686;
        return D + static_cast<int64_t>((std::sqrt(x) - x) * (2 * s - 255) + 0.5);
      }
    case 21:
      return std::abs(D - s);
  }
  return -1;
}

// The general kernel on gray s at effective alpha e.
void General(int mode, int64_t s, int64_t e, GrayPx& p, bool update) {
  if (mode == 32 || mode == 33) {
    if (p.A > 0)
      p.D = mode == 32 ? std::max<int64_t>(p.D - ((e * e) >> 10), 0)
                       : std::min<int64_t>(p.D + ((e * e) >> 10), 255);
    return;
  }
  if (mode == 34) {
    if (e >= p.A) {
      p.D = s;
      if (update) p.A = e;
    }
    return;
  }
  const bool known = mode == 1 || mode == 2 || mode == 7 || mode == 10 || mode == 12 || mode == 29 ||
                     BlendValue(mode, 0, 0) >= 0;
  if (!known) return;
  if (p.A == 0) {
    if (update) p = {s, e};
    return;
  }
  const bool translucent = p.A < 255 && update;
  if (mode == 1 || mode == 7) {
    const bool wins = mode == 1 ? s < p.D : s > p.D;
    if (translucent) {
      const int64_t A2 = Union(e, p.A), wE = e * 32768 / A2, wA = p.A * 32768 / A2;
      const int64_t v = wins ? Mix(p.D, s, wE) : p.D;
      p = {Mix(s, v, wA), A2};
    } else if (e < 255 && wins) {
      p.D = Mix(p.D, s, W(e));
    } else if (e == 255) {
      p.D = mode == 1 ? std::min(s, p.D) : std::max(s, p.D);
    }
    return;
  }
  if (mode == 2) {
    if (e == 255) {
      p.D = ((65025 - (255 - p.D) * p.A) * s + 0x7F00) / 65025;
      if (update) p.A = 255;
      return;
    }
    const int64_t a = update ? p.A : 255;
    const int64_t A2 = a + ((255 - a) * e + 127) / 255;
    if (update) p.A = A2;
    const int64_t v =
        s - ((s * 65025 - (65025 - (255 - s) * e) * p.D) * p.A + (A2 * 65025) / 2) / (A2 * 65025);
    p.D = std::min<int64_t>(v, 255);
    return;
  }
  if (mode == 10) {
    const int64_t t = e == 255 ? s : (s * W(e) + 16384) >> 15;
    const int64_t f = t + p.D >= 256 ? 255 : (t == 255 ? 0 : p.D * 255 / (255 - t));
    if (translucent) {
      p = {Mix(s, f, p.A * 32768 / Union(e, p.A)), std::min<int64_t>(e + p.A, 255)};
    } else {
      p.D = f;
    }
    return;
  }
  if (mode == 12) {
    const int64_t sum = s + p.D;
    if (translucent) {
      const int64_t A2 = Union(e, p.A), g = p.A * 32768 / A2, h = e * 32768 / A2;
      p = {Mix(s, std::min<int64_t>(Mix(p.D, sum, h), 255), g), A2};
    } else {
      p.D = e == 255 ? std::min<int64_t>(sum, 255) : std::min<int64_t>(Mix(p.D, sum, W(e)), 255);
    }
    return;
  }
  if (mode == 29) {
    if (p.A >= 255 || e == 0) return;
    const int64_t w = W(p.A);
    int64_t g;
    if (update) {
      const int64_t A2 = (w * 255 + (32768 - w) * e) >> 15;
      p.A = A2;
      g = (32768 - w) * e / A2;
    } else {
      g = W(e);
    }
    p.D = Mix(p.D, s, g);
    return;
  }
  const int64_t v = BlendValue(mode, s, p.D);
  if (translucent) {
    const int64_t A2 = Union(e, p.A), wA = p.A * 32768 / A2, wE = e * 32768 / A2;
    p.D = Mix(s, Mix(p.D, v, wE), wA);
    p.A = Summed(mode) ? std::min<int64_t>(e + p.A, 255) : A2;
  } else {
    p.D = e == 255 ? v : Mix(p.D, v, W(e));
  }
}

GrayPx RefGray(int mode, int64_t s, int64_t c, GrayPx p, int64_t opacity, bool update) {
  if (c == 0) return p;
  const int64_t e = opacity * c / 256;
  switch (mode) {
    case 27:
      p.A = ((255 - e) * p.A + 127) / 255;
      return p;
    case 35:
      p.A = std::min(p.A, 255 - e);
      return p;
    case 0:
      if (e == 255) {
        if (update) p.A = 255;
        p.D = s;
      } else if (p.A > 0) {
        int64_t g = W(e);
        if (update && p.A < 255) {
          const int64_t A2 = (g * 255 + (32768 - g) * p.A) >> 15;
          p.A = A2;
          // The rounded alpha can fall below the source's share: the share is the whole then.
          g = std::min<int64_t>(g * 255 / A2, 32768);
        }
        p.D = Mix(p.D, s, g);
      } else if (update) {
        p = {s, e};
      }
      return p;
    case 31: {
      const int64_t o = opacity * 255 / 256;
      if (c == 255) {
        p.D = s;
        if (update) p.A = o;
        return p;
      }
      const int64_t g = W(c);
      int64_t h = o * g;
      if (p.A > 0) {
        if (update) {
          const int64_t A2 = (h + (32768 - g) * p.A + 16384) >> 15;
          p.A = A2;
          if (A2 == 0) return p;  // fully transparent: the colour is kept
          h = h / A2;
        } else {
          h = h / 255;
        }
        p.D = Mix(p.D, s, h);
      } else {
        if (update) p.A = (h + 16384) >> 15;
        p.D = s;
      }
      return p;
    }
  }
  General(mode, s, e, p, update);
  return p;
}

int64_t RefValue(int mode, int64_t c, int64_t V, int64_t opacity) {
  if (c == 0) return V;
  const int64_t e = opacity * c / 256;
  const int64_t o = opacity * 255 / 256;
  switch (mode) {
    case 27:
      return ((255 - e) * V + 127) / 255;
    case 35:
      return std::min(V, 255 - e);
    case 0:
    case 29:
      return V + (e * (255 - V) + 127) / 255;
    case 31:
      return c == 255 ? o : Mix(V, o, W(c));
    case 34:
      return std::max(V, e);
  }
  if (V == 0) return V;
  GrayPx p{255 - V, V};
  General(mode, 255 - o, c, p, false);
  return 255 - p.D;
}

const int kGrayModes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                          12, 14, 15, 16, 21, 27, 29, 31, 32, 33, 34, 35};

class QVCompositeGrayTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    m_gray = QVVOffscreen::CreateShared();
    m_gray->SetupGrayAlpha(16, 16, 1);
    m_value = QVVOffscreen::CreateShared();
    m_value->SetupSingleChannel(16, 16, 1);
    m_color = QVVOffscreen::CreateShared();
    m_color->SetupFourChannel(16, 16, 1);
  }
  void TearDown() override {
    m_gray.reset();
    m_value.reset();
    m_color.reset();
    SwapMemoryTest::TearDown();
  }

  // Composes one row of gray source pixels (s, c) onto gray destination pixels (D, A).
  void ComposeGrayRow(int mode, int32_t opacity, bool lock, const std::vector<uint8_t>& s,
                      const std::vector<uint8_t>& c, std::vector<uint8_t>& D, std::vector<uint8_t>& A) {
    QVCompositeGray gray;
    gray.Setup(*m_gray, *m_gray, opacity, mode, lock ? 1 : 0);
    gray.SetSourcePlanes(s.data(), c.data(), 0, 0);
    gray.SetDestinationPlanes(D.data(), A.data(), 0, 0);
    gray.SetSize(static_cast<int32_t>(s.size()), 1);
    gray.Compose();
  }

  QVVOffscreen::Pointer m_gray, m_value, m_color;
};

}  // namespace

TEST_F(QVCompositeGrayTest, GrayDestinationMatchesReferenceOnAllGrayPairs) {
  std::vector<uint8_t> s(65536), D0(65536);
  for (int i = 0; i < 65536; ++i) {
    s[i] = static_cast<uint8_t>(i & 255);
    D0[i] = static_cast<uint8_t>(i >> 8);
  }
  for (int mode : kGrayModes) {
    for (int32_t opacity : {256, 100}) {
      for (bool lock : {false, true}) {
        for (uint8_t coverage : {1, 128, 255}) {
          for (uint8_t alpha : {0, 77, 255}) {
            std::vector<uint8_t> c(65536, coverage), D = D0, A(65536, alpha);
            ComposeGrayRow(mode, opacity, lock, s, c, D, A);
            for (int i = 0; i < 65536; ++i) {
              const GrayPx want = RefGray(mode, s[i], coverage, {D0[i], alpha}, opacity, !lock);
              ASSERT_TRUE(want.D >= 0 && want.D <= 255 && want.A >= 0 && want.A <= 255);
              ASSERT_EQ(D[i], want.D)
                  << "mode " << mode << " s " << int(s[i]) << " D " << int(D0[i]) << " c " << int(coverage)
                  << " A " << int(alpha) << " opacity " << opacity << " lock " << lock;
              ASSERT_EQ(A[i], want.A) << "mode " << mode << " s " << int(s[i]) << " D " << int(D0[i]);
            }
          }
        }
      }
    }
  }
}

TEST_F(QVCompositeGrayTest, GrayDestinationMatchesReferenceOnRandomPixels) {
  std::mt19937 rng(99);
  const int n = 4096;
  for (int mode : kGrayModes) {
    for (int round = 0; round < 8; ++round) {
      const int32_t opacity = static_cast<int32_t>(rng() % 257);
      const bool lock = rng() % 2 == 0;
      std::vector<uint8_t> s(n), c(n), D(n), A(n);
      for (int i = 0; i < n; ++i) {
        s[i] = static_cast<uint8_t>(rng());
        c[i] = static_cast<uint8_t>(rng());
        D[i] = static_cast<uint8_t>(rng());
        A[i] = static_cast<uint8_t>(rng() % 3 == 0 ? 255 : rng());
      }
      const std::vector<uint8_t> D0 = D, A0 = A;
      ComposeGrayRow(mode, opacity, lock, s, c, D, A);
      for (int i = 0; i < n; ++i) {
        const GrayPx want = RefGray(mode, s[i], c[i], {D0[i], A0[i]}, opacity, !lock);
        ASSERT_EQ(D[i], want.D) << "mode " << mode << " i " << i;
        ASSERT_EQ(A[i], want.A) << "mode " << mode << " i " << i;
      }
    }
  }
}

TEST_F(QVCompositeGrayTest, OneChannelDestinationMatchesReferenceForEveryMode) {
  std::vector<uint8_t> c(65536), V0(65536);
  for (int i = 0; i < 65536; ++i) {
    c[i] = static_cast<uint8_t>(i & 255);
    V0[i] = static_cast<uint8_t>(i >> 8);
  }
  for (int mode : kGrayModes) {
    for (int32_t opacity : {256, 200, 1}) {
      std::vector<uint8_t> V = V0;
      // Rows of 256 pixels, so the row steps are walked as well.
      QVCompositeGray rows;
      rows.Setup(*m_value, *m_value, opacity, mode, 0);
      rows.SetSourcePlanes(nullptr, c.data(), 256, 256);
      rows.SetDestinationPlanes(nullptr, V.data(), 256, 256);
      rows.SetSize(256, 256);
      rows.Compose();
      for (int i = 0; i < 65536; ++i) {
        const int64_t want = RefValue(mode, c[i], V0[i], opacity);
        ASSERT_TRUE(want >= 0 && want <= 255);
        ASSERT_EQ(V[i], want) << "mode " << mode << " c " << int(c[i]) << " V " << int(V0[i]) << " opacity "
                              << opacity;
      }
    }
  }
}

// Every mode against values worked out apart from the code (blend_worked_values.py), on
// gray-and-alpha destinations from transparent to opaque, alpha free and locked, and on
// one-value destinations.
TEST_F(QVCompositeGrayTest, EveryModeGivesTheScriptsWorkedValues) {
  const std::vector<SWorkedCase> cases = RunWorkedValues("gray", 4, 6);
  ASSERT_FALSE(cases.empty());
  for (const SWorkedCase& worked : cases) {
    const int mode = worked.header[0];
    const int32_t opacity = worked.header[1];
    const bool lock = worked.header[2] != 0;
    const bool grayDestination = worked.header[3] == QVVOffscreen::kGrayAlpha;
    std::vector<uint8_t> s, c, D, A;
    for (const std::vector<int>& p : worked.pixels) {
      s.push_back(static_cast<uint8_t>(p[0]));
      c.push_back(static_cast<uint8_t>(p[1]));
      D.push_back(static_cast<uint8_t>(p[2]));
      A.push_back(static_cast<uint8_t>(p[3]));
    }
    QVCompositeGray gray;
    gray.Setup(grayDestination ? *m_gray : *m_value, *m_gray, opacity, mode, lock ? 1 : 0);
    gray.SetSourcePlanes(s.data(), c.data(), 0, 0);
    gray.SetDestinationPlanes(grayDestination ? D.data() : nullptr, A.data(), 0, 0);
    gray.SetSize(static_cast<int32_t>(s.size()), 1);
    gray.Compose();
    for (size_t x = 0; x < worked.pixels.size(); ++x) {
      const std::vector<int>& p = worked.pixels[x];
      const auto where = ::testing::Message() << "mode " << mode << " opacity " << opacity << " lock " << lock
                                              << " gray " << grayDestination << " s " << p[0] << " c " << p[1]
                                              << " D " << p[2] << " A " << p[3];
      if (grayDestination) {
        EXPECT_EQ(p[4], D[x]) << where;
      }
      EXPECT_EQ(p[5], A[x]) << where;
    }
  }
}

TEST_F(QVCompositeGrayTest, WorkedExamples) {
  struct Case {
    int mode;
    int32_t opacity;
    uint8_t s, c, D, A;
    bool lock;
    uint8_t wantD, wantA;
  };
  const Case cases[] = {
      {0, 256, 90, 255, 10, 0, false, 90, 255},  // opaque onto an empty pixel
      {0, 128, 90, 1, 10, 200, false, 10, 200},  // e = 0 leaves the pixel
      {29, 128, 90, 1, 10, 200, false, 10, 200},
      {0, 256, 90, 100, 10, 0, true, 10, 0},       // alpha-locked onto A = 0
      {0, 256, 255, 1, 0, 1, false, 255, 1},       // faint white over faint black: no wrap to 0
      {27, 256, 90, 255, 10, 200, false, 10, 0},   // erase fully
      {14, 256, 200, 128, 100, 128, false, 0, 0},  // overlay and hard light: same gray,
      {16, 256, 200, 128, 100, 128, false, 0, 0},  // different alpha (checked below)
  };
  std::vector<uint8_t> overlay(2);
  for (const Case& k : cases) {
    std::vector<uint8_t> s{k.s}, c{k.c}, D{k.D}, A{k.A};
    ComposeGrayRow(k.mode, k.opacity, k.lock, s, c, D, A);
    if (k.mode == 14 || k.mode == 16) {
      if (k.mode == 14) {
        overlay = {D[0], A[0]};
      } else {
        EXPECT_EQ(D[0], overlay[0]);
        EXPECT_EQ(A[0], 255);                    // summed: min(128 + 128, 255)
        EXPECT_EQ(overlay[1], Union(128, 128));  // composed: 192
      }
      continue;
    }
    EXPECT_EQ(D[0], k.wantD) << "mode " << k.mode;
    EXPECT_EQ(A[0], k.wantA) << "mode " << k.mode;
  }
  // One-channel destination, mode 0: 100 + (255 x 155 + 127) / 255 = 255.
  std::vector<uint8_t> c{255}, V{100};
  QVCompositeGray value;
  value.Setup(*m_value, *m_value, 256, 0, 0);
  value.SetSourcePlanes(nullptr, c.data(), 0, 0);
  value.SetDestinationPlanes(nullptr, V.data(), 0, 0);
  value.SetSize(1, 1);
  value.Compose();
  EXPECT_EQ(V[0], 255);
}

TEST_F(QVCompositeGrayTest, SourceWithoutGrayUsesFixedGray) {
  // A colour source has no gray plane: the fixed gray is painted (white until set).
  std::vector<uint8_t> colour(16, 7), c{255, 255}, D{10, 10}, A{0, 0};
  QVCompositeGray gray;
  gray.Setup(*m_gray, *m_color, 256, 0, 0);
  gray.SetSourcePlanes(colour.data(), c.data(), 0, 0);
  gray.SetDestinationPlanes(D.data(), A.data(), 0, 0);
  gray.SetSize(1, 1);
  gray.Compose();
  EXPECT_EQ(D[0], 255);
  gray.SetColor(QVChannel::From8(60));
  gray.SetDestinationPlanes(D.data() + 1, A.data() + 1, 0, 0);
  gray.Compose();
  EXPECT_EQ(D[1], 60);
  EXPECT_EQ(A[1], 255);
}

TEST_F(QVCompositeGrayTest, UnsupportedDestinationsAndWidthsAreLeftAlone) {
  std::vector<uint8_t> s(4, 90), c(4, 255), D(16, 10), A(4, 0);
  const std::vector<uint8_t> D0 = D, A0 = A;
  // A colour destination is not a gray image.
  QVCompositeGray onColour;
  onColour.Setup(*m_color, *m_gray, 256, 0, 0);
  onColour.SetSourcePlanes(s.data(), c.data(), 0, 0);
  onColour.SetDestinationPlanes(D.data(), A.data(), 0, 0);
  onColour.SetSize(4, 1);
  onColour.Compose();
  EXPECT_EQ(D, D0);
  EXPECT_EQ(A, A0);
  // 2-byte samples would be read a byte at a time.
  auto wide = QVVOffscreen::CreateShared();
  wide->SetupGrayAlpha(16, 16, 2);
  QVCompositeGray onWide;
  onWide.Setup(*wide, *m_gray, 256, 0, 0);
  onWide.SetSourcePlanes(s.data(), c.data(), 0, 0);
  onWide.SetDestinationPlanes(D.data(), A.data(), 0, 0);
  onWide.SetSize(4, 1);
  onWide.Compose();
  EXPECT_EQ(D, D0);
  EXPECT_EQ(A, A0);
}
