#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "raster/QVBlockRender.h"
#include "raster/QVBlockRenderKernel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

// ---- Reference rules, written straight from the formulas, one pixel at a time. ----

int RW(int x) { return (x * 257 + 1) >> 1; }
int RMix(int p, int q, int w) { return (p * (32768 - w) + q * w + 16384) >> 15; }

// Source over with straight alpha on `n` channels.
void RefNormal(int e, const int* s, uint8_t* d, uint8_t& A, bool update, int n) {
  if (e >= 255) {
    for (int c = 0; c < n; ++c) d[c] = static_cast<uint8_t>(s[c]);
    if (update) A = static_cast<uint8_t>(e);
  } else if (A != 0) {
    int w = RW(e);
    if (update && A != 255) {
      const int next = (w * 255 + (32768 - w) * A) >> 15;
      A = static_cast<uint8_t>(next);
      w = std::min((w * 255) / next, 32768);  // a share above the whole would overshoot
    }
    for (int c = 0; c < n; ++c) d[c] = static_cast<uint8_t>(RMix(d[c], s[c], w));
  } else if (update) {
    A = static_cast<uint8_t>(e);
    for (int c = 0; c < n; ++c) d[c] = static_cast<uint8_t>(s[c]);
  }
}

// A span of w x h pixels in plain buffers laid out like a block's planes.
struct Span {
  int w, h, sourceStep, destinationStep;
  std::vector<uint8_t> sc, sa, dc, da, mk;
  Span(int width, int height, int sStep, int dStep)
      : w(width),
        h(height),
        sourceStep(sStep),
        destinationStep(dStep),
        sc(static_cast<size_t>(width * height * std::max(sStep, 1))),
        sa(static_cast<size_t>(width * height)),
        dc(static_cast<size_t>(width * height * std::max(dStep, 1))),
        da(static_cast<size_t>(width * height)),
        mk(static_cast<size_t>(width * height)) {}
  void Randomise(std::mt19937& rng) {
    for (auto* plane : {&sc, &sa, &dc, &da, &mk}) {
      for (auto& byte : *plane) byte = static_cast<uint8_t>(rng());
    }
    // Plenty of the values the rules treat specially.
    for (auto* plane : {&sa, &da, &mk}) {
      for (auto& byte : *plane) {
        const uint32_t pick = rng() % 8;
        if (pick == 0) byte = 0;
        if (pick == 1) byte = 255;
      }
    }
  }
  void Bind(QVBlockRender& r, int sourceFormat, int destinationFormat, bool withMask) {
    r.sourceFormat = sourceFormat;
    r.destinationFormat = destinationFormat;
    r.sourceColor = sourceStep > 0 ? sc.data() : nullptr;
    r.sourceAlpha = sa.data();
    r.destinationColor = destinationStep > 0 ? dc.data() : nullptr;
    r.destinationAlpha = da.data();
    r.mask = withMask ? mk.data() : nullptr;
    r.width = w;
    r.height = h;
    r.sourceColorRowBytes = w * sourceStep;
    r.sourceAlphaRowBytes = w;
    r.destinationColorRowBytes = w * destinationStep;
    r.destinationAlphaRowBytes = w;
    r.maskRowBytes = w;
    r.sourceColorStep = sourceStep;
    r.destinationColorStep = destinationStep;
  }
};

// Source colour of pixel i in plane order, from the source kind.
void RefSourceColor(const Span& sp, const QVBlockRender& r, int i, int* s) {
  if (sp.sourceStep == 4) {
    for (int c = 0; c < 3; ++c) s[c] = sp.sc[static_cast<size_t>(i * 4 + c)];
  } else if (sp.sourceStep == 1) {
    s[0] = s[1] = s[2] = sp.sc[static_cast<size_t>(i)];
  } else {
    s[0] = static_cast<int>(r.mainColor[2]);
    s[1] = static_cast<int>(r.mainColor[1]);
    s[2] = static_cast<int>(r.mainColor[0]);
  }
}

int RefLightness(const Span& sp, int i) {
  if (sp.sourceStep == 4) {
    const uint8_t* p = &sp.sc[static_cast<size_t>(i * 4)];
    double l = (0.298912 * p[2] + 0.586611 * p[1] + 0.114478 * p[0]) / 255.0;
    l = std::min(1.0, std::max(0.0, l));
    return static_cast<int>(l * 255.0);
  }
  return sp.sourceStep == 1 ? sp.sc[static_cast<size_t>(i)] : 0;
}

void RefTone(const QVBlockRender& r, int t, int* s) {
  for (int c = 0; c < 3; ++c) {
    const int main = static_cast<int>(r.mainColor[2 - c]);
    const int sub = static_cast<int>(r.subColor[2 - c]);
    s[c] = t == 0 ? main : t == 255 ? sub : RMix(main, sub, RW(t));
  }
}

// The colour-type rule and the mask after it; false when the pixel contributes nothing.
bool RefToned(const QVBlockRender& r, const Span& sp, int i, int a, bool hasMask, int m, int& e, int* s) {
  const int op = r.opacity;
  const int v = RefLightness(sp, i);
  const bool black = r.blackShown != 0, white = r.whiteShown != 0;
  int t;
  if (r.colorKind == 2) {
    const int thr = static_cast<int>(r.alphaThreshold);
    e = r.applyOpacity ? (((op * a) >> 8) >= thr ? 255 : 0) : (((a >= thr) ? 255 : 0) * op) >> 8;
    if (e == 0) return false;
    if (!r.colorToAlpha && black != white) {
      t = black ? 0 : 255;
    } else {
      const bool dark = v < static_cast<int>(r.imageThreshold);
      t = dark ? 0 : 255;
      const bool keep = (black && white) || (black && dark) || (!black && !dark);
      if (!keep) return false;
    }
  } else if (r.colorKind == 1) {
    e = (op * a) >> 8;
    if (e == 0) return false;
    if (!r.colorToAlpha && black != white) {
      t = black ? 0 : 255;
    } else if (black && white) {
      t = v;
    } else if (black) {
      e = ((255 - v) * e) / 255;
      t = 0;
    } else {
      e = (v * e) / 255;
      t = 255;
    }
  } else {
    e = (op * a) >> 8;
    t = v;
  }
  if (hasMask) {
    if (r.maskColorType) {
      if (m < static_cast<int>(r.maskThreshold)) return false;
    } else {
      e = (m * e) / 255;
    }
  }
  if (e == 0) return false;
  RefTone(r, t, s);
  return true;
}

// Normal mode onto a colour destination, as the compositor's settings say.
void RefRenderNormal(const QVBlockRender& r, Span& sp, bool hasMask) {
  const bool toned = r.layerColor != 0 || r.colorKind != 0;
  for (int i = 0; i < sp.w * sp.h; ++i) {
    const int a = sp.sa[static_cast<size_t>(i)];
    const int m = sp.mk[static_cast<size_t>(i)];
    if (a == 0 || (hasMask && m == 0)) continue;
    int e;
    int s[3];
    if (toned && sp.sourceStep == 0 && !hasMask) {
      if (r.colorKind == 2) {
        const int thr = static_cast<int>(r.alphaThreshold);
        e = r.applyOpacity ? (((r.opacity * a) >> 8) >= thr ? 255 : 0)
                           : (((a >= thr) ? 255 : 0) * r.opacity) >> 8;
        if (e == 0) continue;
      } else {
        e = (r.opacity * a) / 256;
      }
      RefSourceColor(sp, r, i, s);
    } else if (toned) {
      if (!RefToned(r, sp, i, a, hasMask, m, e, s)) continue;
    } else {
      e = (r.opacity * a) / 256;
      if (hasMask) e = r.maskColorType ? (m < static_cast<int>(r.maskThreshold) ? 0 : e) : (m * e) / 255;
      RefSourceColor(sp, r, i, s);
    }
    RefNormal(e, s, &sp.dc[static_cast<size_t>(i * 4)], sp.da[static_cast<size_t>(i)], r.updateAlpha != 0, 3);
  }
}

QVBlockRender MakeRender(int opacity, int mode, bool update) {
  QVBlockRender r;
  r.opacity = opacity;
  r.blendMode = mode;
  r.updateAlpha = update ? 1 : 0;
  return r;
}

struct SNormalCase {
  int opacity;
  bool update;
  int width;
  bool aligned;
};

// ---- Normal mode ----

TEST(QVBlockRenderTest, NormalMatchesFormulasOverEveryAlphaPair) {
  // Every (a, A) pair: source alpha runs along x, destination alpha down y.
  const SNormalCase cases[] = {{256, true, 256, true},  {256, false, 256, true}, {128, true, 256, true},
                               {1, true, 256, false},   {0, true, 256, false},   {200, false, 256, true},
                               {256, true, 253, false}, {77, true, 251, false}};
  std::mt19937 rng(7);
  for (const auto& tc : cases) {
    Span sp(tc.width, 256, 4, 4);
    sp.Randomise(rng);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < tc.width; ++x) {
        sp.sa[static_cast<size_t>(y * tc.width + x)] = static_cast<uint8_t>(x);
        sp.da[static_cast<size_t>(y * tc.width + x)] = static_cast<uint8_t>(y);
      }
    }
    Span expected = sp;
    QVBlockRender r = MakeRender(tc.opacity, 0, tc.update);
    r.aligned = tc.aligned ? 1 : 0;
    sp.Bind(r, 0x21, 0x21, false);
    r.Render();
    RefRenderNormal(r, expected, false);
    EXPECT_EQ(expected.da, sp.da) << "opacity " << tc.opacity;
    EXPECT_EQ(expected.dc, sp.dc) << "opacity " << tc.opacity;
  }
}

TEST(QVBlockRenderTest, NormalRowLoopsGiveTheSameBytes) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    Span sp(64, 1, 4, 4);
    sp.Randomise(rng);
    // Whole groups of the kinds the fast paths pick out.
    const int kind = round % 4;
    for (int x = 0; x < 8; ++x) {
      if (kind == 0) sp.sa[static_cast<size_t>(x)] = 0;
      if (kind == 1) sp.sa[static_cast<size_t>(x)] = 255;
      if (kind == 2) sp.da[static_cast<size_t>(x)] = 0;
    }
    Span expected = sp;
    QVBlockRender reference = MakeRender(round % 5 == 0 ? 150 : 256, 0, round % 3 != 0);
    expected.Bind(reference, 0x21, 0x21, false);
    RefRenderNormal(reference, expected, false);
    for (int variant = 0; variant < 3; ++variant) {
      Span got = sp;
      const SNormalRowKernel kernel{static_cast<uint32_t>(reference.opacity), reference.updateAlpha != 0,
                                    variant != 2, variant == 0};
      ComposeNormalRow(kernel, got.sc.data(), got.sa.data(), got.dc.data(), got.da.data(), got.w);
      EXPECT_EQ(expected.da, got.da) << "variant " << variant;
      EXPECT_EQ(expected.dc, got.dc) << "variant " << variant;
    }
  }
}

struct SPixelCase {
  int opacity, s, a, d, A;
  bool update;
  int colour, alpha;
};

TEST(QVBlockRenderTest, NormalEdgeCases) {
  const SPixelCase cases[] = {
      {256, 255, 128, 0, 128, true, 171, 191},  // white half over black half
      {128, 255, 255, 0, 255, true, 127, 255},  // e = 127 over opaque black
      {256, 200, 255, 10, 3, true, 200, 255},   // opaque source takes over
      {0, 255, 255, 40, 90, true, 40, 90},      // opacity 0 changes nothing
      {256, 255, 200, 40, 0, false, 40, 0},     // kept alpha: transparent stays so
      {256, 255, 1, 0, 1, true, 255, 1},        // faint over faint: the colour never overshoots
  };
  for (const auto& tc : cases) {
    Span sp(1, 1, 4, 4);
    std::fill(sp.sc.begin(), sp.sc.end(), static_cast<uint8_t>(tc.s));
    std::fill(sp.dc.begin(), sp.dc.end(), static_cast<uint8_t>(tc.d));
    sp.sa[0] = static_cast<uint8_t>(tc.a);
    sp.da[0] = static_cast<uint8_t>(tc.A);
    QVBlockRender r = MakeRender(tc.opacity, 0, tc.update);
    sp.Bind(r, 0x21, 0x21, false);
    r.Render();
    EXPECT_EQ(tc.alpha, sp.da[0]);
    EXPECT_EQ(tc.colour, sp.dc[0]);
    EXPECT_EQ(tc.colour, sp.dc[2]);
  }
}

TEST(QVBlockRenderTest, NormalWithMaskGraySingleChannelSourcesAndLayerColours) {
  std::mt19937 rng(3);
  for (int round = 0; round < 60; ++round) {
    const int sourceKind = round % 3;  // colour, gray, single channel
    const int sourceStep = sourceKind == 0 ? 4 : sourceKind == 1 ? 1 : 0;
    const int format = sourceKind == 0 ? 0x21 : sourceKind == 1 ? 0x11 : 0x01;
    Span sp(24, 8, sourceStep, 4);
    sp.Randomise(rng);
    Span expected = sp;
    QVBlockRender r = MakeRender(static_cast<int>(rng() % 257), 0, rng() % 2 == 0);
    r.aligned = round % 2;
    const bool withMask = round % 4 != 3;
    sp.Bind(r, format, 0x21, withMask);
    r.mainColor[0] = 200, r.mainColor[1] = 30, r.mainColor[2] = 90;
    if (round % 5 >= 2) {
      r.subColor[0] = 10, r.subColor[1] = 250, r.subColor[2] = 128;
      r.layerColor = 1;
    }
    SRenderColorType type;
    type.Index = static_cast<int32_t>(rng() % 3);
    type.BlackChecked = static_cast<int32_t>(rng() % 2);
    type.WhiteChecked = static_cast<int32_t>(rng() % 2);
    type.ColorToAlpha = static_cast<int32_t>(rng() % 2);
    type.ApplyOpacity = static_cast<int32_t>(rng() % 2);
    type.MaskColorType = static_cast<int32_t>(rng() % 2);
    type.ThresholdImage = static_cast<uint32_t>(rng());
    type.ThresholdAlpha = static_cast<uint32_t>(rng());
    type.ThresholdMask = static_cast<uint32_t>(rng());
    r.SetColorType(type);
    r.Render();
    RefRenderNormal(r, expected, withMask);
    ASSERT_EQ(expected.da, sp.da) << "round " << round;
    ASSERT_EQ(expected.dc, sp.dc) << "round " << round;
  }
}

TEST(QVBlockRenderTest, ColourTypeEdgeCases) {
  struct SCase {
    int kind, black, white, toAlpha, applyOpacity, opacity;
    uint8_t blue, green, red;
    int colour, alpha;  // alpha -1: the pixel is not drawn
  };
  const SCase cases[] = {
      {1, 1, 1, 1, 1, 256, 0, 0, 255, 76, 255},       // opaque red drawn as gray 76
      {2, 1, 1, 1, 1, 128, 0, 0, 0, -1, -1},          // 127 below the alpha threshold 128
      {2, 1, 1, 1, 0, 128, 0, 0, 0, 0, 127},          // threshold before opacity: drawn at 127
      {2, 1, 0, 1, 1, 256, 255, 255, 255, -1, -1},    // two-tone black only: white vanishes
      {2, 1, 0, 1, 1, 256, 0, 0, 0, 0, 255},          // two-tone black only: black in the main colour
      {2, 0, 1, 1, 1, 256, 255, 255, 255, 255, 255},  // two-tone white only: white in the sub colour
      {1, 1, 0, 1, 1, 256, 255, 255, 255, -1, -1},    // gray black only: white vanishes
      {1, 1, 0, 1, 1, 256, 0, 0, 0, 0, 255},          // gray black only: black keeps its alpha
  };
  for (const auto& tc : cases) {
    Span sp(1, 1, 4, 4);
    sp.sc = {tc.blue, tc.green, tc.red, 0};
    sp.sa[0] = 255;
    sp.dc = {9, 9, 9, 9};
    sp.da[0] = 0;
    QVBlockRender r = MakeRender(tc.opacity, 0, true);
    sp.Bind(r, 0x21, 0x21, false);
    SRenderColorType type;
    type.Index = tc.kind;
    type.BlackChecked = tc.black;
    type.WhiteChecked = tc.white;
    type.ColorToAlpha = tc.toAlpha;
    type.ApplyOpacity = tc.applyOpacity;
    r.SetColorType(type);
    r.Render();
    if (tc.alpha < 0) {
      EXPECT_EQ(0, sp.da[0]);
      EXPECT_EQ(9, sp.dc[0]);
    } else {
      EXPECT_EQ(tc.alpha, sp.da[0]);
      EXPECT_EQ(tc.colour, sp.dc[0]);
      EXPECT_EQ(tc.colour, sp.dc[2]);
    }
  }
}

TEST(QVBlockRenderTest, ThresholdsComeFromTheTopBitsAndNeverZero) {
  QVBlockRender r;
  SRenderColorType type;
  type.Index = 2;
  type.MaskColorType = 1;
  type.ThresholdImage = 0x00FFFFFF;
  type.ThresholdAlpha = 0x80000000;
  type.ThresholdMask = 0xFF000000;
  r.SetColorType(type);
  EXPECT_EQ(1u, r.imageThreshold);
  EXPECT_EQ(128u, r.alphaThreshold);
  EXPECT_EQ(255u, r.maskThreshold);
  EXPECT_EQ(1, r.layerColor);
  EXPECT_EQ(255u, r.subColor[1]);
  // Mask threshold 128 with the mask colour type: 0..127 hide, 128..255 show fully.
  Span sp(4, 1, 4, 4);
  std::fill(sp.sc.begin(), sp.sc.end(), 200);
  std::fill(sp.sa.begin(), sp.sa.end(), 255);
  std::fill(sp.da.begin(), sp.da.end(), 255);
  sp.mk = {0, 127, 128, 255};
  QVBlockRender masked;
  sp.Bind(masked, 0x21, 0x21, true);
  SRenderColorType cut;
  cut.MaskColorType = 1;
  masked.SetColorType(cut);
  masked.Render();
  EXPECT_EQ(0, sp.dc[0]);
  EXPECT_EQ(0, sp.dc[4]);
  EXPECT_EQ(200, sp.dc[8]);
  EXPECT_EQ(200, sp.dc[12]);
}

// ---- Copy mode ----

TEST(QVBlockRenderTest, CopyMatchesFormulas) {
  std::mt19937 rng(5);
  for (int round = 0; round < 30; ++round) {
    Span sp(16, 4, 4, 4);
    sp.Randomise(rng);
    Span expected = sp;
    const int opacity = round % 3 == 0 ? 256 : static_cast<int>(rng() % 257);
    const bool withMask = round % 2 == 1;
    QVBlockRender r = MakeRender(opacity, 30, round % 4 == 0);
    sp.Bind(r, 0x21, 0x21, withMask);
    r.maskColorType = round % 5 == 1 ? 1 : 0;
    r.Render();
    if (!withMask && opacity == 256) {
      expected.da = expected.sa;
      expected.dc = expected.sc;
    } else {
      for (int i = 0; i < sp.w * sp.h; ++i) {
        int b = opacity * 128;
        const int m = expected.mk[static_cast<size_t>(i)];
        if (withMask) {
          if (m == 0) continue;
          b = r.maskColorType ? (m < 128 ? 0 : b) : (m * b) / 255;
        }
        uint8_t& A = expected.da[static_cast<size_t>(i)];
        const int a = expected.sa[static_cast<size_t>(i)];
        A = static_cast<uint8_t>(b > 32767 ? a : RMix(A, a, b));
        for (int c = 0; c < 3; ++c) {
          uint8_t& d = expected.dc[static_cast<size_t>(i * 4 + c)];
          const int s = expected.sc[static_cast<size_t>(i * 4 + c)];
          d = static_cast<uint8_t>(b > 32767 ? s : RMix(d, s, b));
        }
      }
    }
    ASSERT_EQ(expected.da, sp.da) << round;
    ASSERT_EQ(expected.dc, sp.dc) << round;
  }
}

TEST(QVBlockRenderTest, ModesWithoutRuleAndEmptySpansChangeNothing) {
  std::mt19937 rng(9);
  for (int mode : {6, 13, 17, 20, 22, 26, 28, 36, 99, -1}) {
    Span sp(8, 2, 4, 4);
    sp.Randomise(rng);
    const Span before = sp;
    QVBlockRender r = MakeRender(256, mode, true);
    sp.Bind(r, 0x21, 0x21, false);
    r.Render();
    EXPECT_EQ(before.dc, sp.dc) << mode;
    EXPECT_EQ(before.da, sp.da) << mode;
  }
  Span sp(8, 2, 4, 4);
  sp.Randomise(rng);
  const Span before = sp;
  QVBlockRender r;
  sp.Bind(r, 0x21, 0x21, false);
  r.width = 0;
  r.Render();
  r.width = 8;
  r.height = 0;
  r.Render();
  EXPECT_EQ(before.dc, sp.dc);
  EXPECT_EQ(before.da, sp.da);
}

TEST(QVBlockRenderTest, OtherModesReachTheBlendRules) {
  struct SCase {
    int mode, s, d, a, A, colour, alpha;
  };
  const SCase cases[] = {
      {2, 128, 200, 255, 255, 100, 255},  // multiply
      {8, 128, 200, 255, 255, 228, 255},  // screen
      {8, 128, 200, 200, 100, -1, 255},   // screen: summed alpha
      {7, 128, 200, 200, 100, -1, 222},   // lighten: composed alpha
      {27, 0, 50, 255, 200, 50, 0},       // erase
      {35, 0, 50, 100, 200, 50, 155},     // hard erase
  };
  for (const auto& tc : cases) {
    Span sp(1, 1, 4, 4);
    std::fill(sp.sc.begin(), sp.sc.end(), static_cast<uint8_t>(tc.s));
    std::fill(sp.dc.begin(), sp.dc.end(), static_cast<uint8_t>(tc.d));
    sp.sa[0] = static_cast<uint8_t>(tc.a);
    sp.da[0] = static_cast<uint8_t>(tc.A);
    QVBlockRender r = MakeRender(256, tc.mode, true);
    sp.Bind(r, 0x21, 0x21, false);
    r.Render();
    EXPECT_EQ(tc.alpha, sp.da[0]) << tc.mode;
    if (tc.colour >= 0) {
      EXPECT_EQ(tc.colour, sp.dc[1]) << tc.mode;
    }
  }
  // A mask byte of 0 leaves the pixel alone in every mode.
  for (int mode : {1, 2, 10, 27, 29, 30, 31, 32, 35}) {
    Span sp(1, 1, 4, 4);
    sp.sc = {10, 20, 30, 40};
    sp.sa[0] = 255;
    sp.dc = {90, 80, 70, 60};
    sp.da[0] = 180;
    sp.mk[0] = 0;
    QVBlockRender r = MakeRender(256, mode, true);
    sp.Bind(r, 0x21, 0x21, true);
    r.Render();
    EXPECT_EQ((std::vector<uint8_t>{90, 80, 70, 60}), sp.dc) << mode;
    EXPECT_EQ(180, sp.da[0]) << mode;
  }
}

// ---- Single-channel and gray destinations, mask overlay ----

TEST(QVBlockRenderTest, SingleChannelUnionAndReplacement) {
  std::mt19937 rng(13);
  for (int round = 0; round < 24; ++round) {
    Span sp(16, 4, 0, 0);
    sp.Randomise(rng);
    Span expected = sp;
    const int opacity = static_cast<int>(rng() % 257);
    const bool withMask = round % 3 == 1;
    QVBlockRender r = MakeRender(opacity, 0, true);
    r.aligned = 1;
    r.sourceDefaultAlpha = round % 3 == 2 ? 255 : 0;
    sp.Bind(r, 0x01, 0x01, withMask);
    r.Render();
    for (int i = 0; i < sp.w * sp.h; ++i) {
      const int a = expected.sa[static_cast<size_t>(i)];
      uint8_t& v = expected.da[static_cast<size_t>(i)];
      if (!withMask && r.sourceDefaultAlpha == 0) {
        if (a == 0) continue;
        const int e = (opacity * a) / 256;
        v = static_cast<uint8_t>(v + (e * (255 - v) + 127) / 255);
      } else {
        const int m = withMask ? expected.mk[static_cast<size_t>(i)] : 255;
        if (m != 0) v = static_cast<uint8_t>((a * m + (255 - m) * v) / 255);
      }
    }
    ASSERT_EQ(expected.da, sp.da) << round;
  }
  // The worked values: 128 united with 255 gives 255, 0 with 128 gives 128.
  Span sp(2, 1, 0, 0);
  sp.sa = {255, 128};
  sp.da = {128, 0};
  QVBlockRender r;
  sp.Bind(r, 0x01, 0x01, false);
  r.Render();
  EXPECT_EQ((std::vector<uint8_t>{255, 128}), sp.da);
}

TEST(QVBlockRenderTest, GrayDestinationNormalAndErase) {
  std::mt19937 rng(17);
  for (int round = 0; round < 24; ++round) {
    const bool graySource = round % 2 == 0;
    Span sp(16, 4, graySource ? 1 : 4, 1);
    sp.Randomise(rng);
    Span expected = sp;
    const int opacity = static_cast<int>(rng() % 257);
    const int mode = round % 3 == 2 ? 27 : 0;
    QVBlockRender r = MakeRender(opacity, mode, round % 4 != 1);
    sp.Bind(r, graySource ? 0x11 : 0x21, 0x11, false);
    r.Render();
    for (int i = 0; i < sp.w * sp.h; ++i) {
      const int a = expected.sa[static_cast<size_t>(i)];
      if (a == 0) continue;
      const int e = (opacity * a) / 256;
      uint8_t& A = expected.da[static_cast<size_t>(i)];
      if (mode == 27) {
        A = static_cast<uint8_t>(((255 - e) * A + 127) / 255);
      } else {
        const int g = graySource ? expected.sc[static_cast<size_t>(i)] : 255;
        RefNormal(e, &g, &expected.dc[static_cast<size_t>(i)], A, r.updateAlpha != 0, 1);
      }
    }
    ASSERT_EQ(expected.da, sp.da) << round;
    ASSERT_EQ(expected.dc, sp.dc) << round;
  }
}

TEST(QVBlockRenderTest, MaskOverlayOnEveryDestination) {
  std::mt19937 rng(19);
  for (int round = 0; round < 36; ++round) {
    const int kind = round % 3;  // colour, single channel, gray
    const int step = kind == 0 ? 4 : kind == 2 ? 1 : 0;
    Span sp(16, 2, 0, step);
    sp.Randomise(rng);
    if (round % 6 == 0) std::fill(sp.sa.begin(), sp.sa.begin() + 8, 255);
    Span expected = sp;
    const int opacity = static_cast<int>(rng() % 257);
    QVBlockRender r = MakeRender(opacity, 5, round % 4 != 1);
    r.aligned = 1;
    sp.Bind(r, 0x01, kind == 0 ? 0x21 : kind == 1 ? 0x01 : 0x11, false);
    const bool missing = round % 5 == 4;
    if (missing) r.sourceAlpha = nullptr;
    r.mainColor[0] = 250, r.mainColor[1] = 20, r.mainColor[2] = 120;
    r.maskColorType = round % 7 == 3 ? 1 : 0;
    r.RenderMaskOverlay();
    for (int i = 0; i < sp.w * sp.h; ++i) {
      int m = missing ? 0 : expected.sa[static_cast<size_t>(i)];
      if (kind == 0 && !missing && r.maskColorType) m = m >= 128 ? 255 : 0;
      if (m == 255) continue;
      const int e = (opacity * (255 - m)) / 256;
      uint8_t& A = expected.da[static_cast<size_t>(i)];
      if (kind == 1) {
        A = static_cast<uint8_t>(A + (e * (255 - A) + 127) / 255);
      } else if (kind == 0) {
        const int colour[3] = {120, 20, 250};
        RefNormal(e, colour, &expected.dc[static_cast<size_t>(i * 4)], A, r.updateAlpha != 0, 3);
      } else {
        const int white = 255;
        RefNormal(e, &white, &expected.dc[static_cast<size_t>(i)], A, r.updateAlpha != 0, 1);
      }
    }
    ASSERT_EQ(expected.da, sp.da) << round;
    ASSERT_EQ(expected.dc, sp.dc) << round;
  }
}

// ---- Set-up from offscreens ----

class QVBlockRenderSetUpTest : public SwapMemoryTest {};

TEST_F(QVBlockRenderSetUpTest, SetUpPreparesColoursAndThresholdsAtTheSourceWidth) {
  struct SCase {
    int channelBytes;
    uint32_t top, middle, red;
  };
  const SCase cases[] = {{1, 255, 128, 0x12}, {2, 65535, 32768, 0x1234}};
  for (const auto& tc : cases) {
    auto destination = QVVOffscreen::CreateShared();
    destination->SetupGrayAlpha(64, 64, 1);
    auto source = QVVOffscreen::CreateShared();
    source->SetupFourChannel(64, 64, tc.channelBytes);
    QVBlockRender r;
    r.layerColor = 1;
    r.mask = reinterpret_cast<const uint8_t*>(&r);
    r.SetUp(*destination, *source, 100, 8, 1);
    EXPECT_EQ(0x11, r.destinationFormat);
    EXPECT_EQ(0x21, r.sourceFormat);
    EXPECT_EQ(tc.channelBytes, r.sourceChannelBytes);
    EXPECT_EQ(100, r.opacity);
    EXPECT_EQ(8, r.blendMode);
    EXPECT_EQ(0, r.updateAlpha);
    EXPECT_EQ(nullptr, r.mask);
    EXPECT_EQ(0, r.layerColor);
    EXPECT_EQ(tc.top, r.subColor[2]);
    EXPECT_EQ(tc.middle, r.alphaThreshold);
    EXPECT_EQ(tc.middle, r.maskThreshold);
    r.SetMainColor(QVRGBColor::From16(0x1234, 0x5678, 0x9ABC));
    EXPECT_EQ(tc.red, r.mainColor[0]);
    EXPECT_EQ(1, r.layerColor);
    SRenderColorType type;
    type.Index = 2;
    type.ThresholdImage = 0x40000000;
    r.SetColorType(type);
    EXPECT_EQ(tc.middle / 2, r.imageThreshold);
  }
}

}  // namespace
}  // namespace Quivane
