// The blend modes' row loops against the compositor's general per-pixel loop: same bytes
// for every mode, flag and mask kind, in the vector and the portable loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "raster/QVBlockRender.h"
#include "raster/QVBlockRenderKernel.h"

namespace Quivane {
namespace {

enum class EMask { None, Weighting, Cut };

struct SBlock {
  int32_t w, h;
  std::vector<uint8_t> sc, sa, dc, da, mk;
  SBlock(int32_t width, int32_t height)
      : w(width),
        h(height),
        sc(static_cast<size_t>(width * height * 4)),
        sa(static_cast<size_t>(width * height)),
        dc(sc.size()),
        da(sa.size()),
        mk(sa.size()) {}

  // Random bytes with plenty of 0 and 255; an opaque destination keeps every alpha at 255.
  void Randomise(std::mt19937& rng, bool opaqueDestination) {
    for (auto* plane : {&sc, &sa, &dc, &da, &mk}) {
      for (auto& byte : *plane) {
        const uint32_t pick = rng() % 8;
        byte = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng());
      }
    }
    if (opaqueDestination) std::fill(da.begin(), da.end(), uint8_t{255});
  }

  QVBlockRender Bind(int32_t mode, int32_t opacity, bool update, EMask maskKind, bool aligned) {
    QVBlockRender r;
    r.sourceFormat = 0x21;
    r.destinationFormat = 0x21;
    r.blendMode = mode;
    r.opacity = opacity;
    r.updateAlpha = update ? 1 : 0;
    r.aligned = aligned ? 1 : 0;
    r.sourceColor = sc.data();
    r.sourceAlpha = sa.data();
    r.destinationColor = dc.data();
    r.destinationAlpha = da.data();
    r.mask = maskKind == EMask::None ? nullptr : mk.data();
    r.maskColorType = maskKind == EMask::Cut ? 1 : 0;
    r.maskThreshold = 97;
    r.width = w;
    r.height = h;
    r.sourceColorRowBytes = r.destinationColorRowBytes = w * 4;
    r.sourceAlphaRowBytes = r.destinationAlphaRowBytes = r.maskRowBytes = w;
    r.sourceColorStep = r.destinationColorStep = 4;
    return r;
  }
};

// The general loop's bytes, then the compositor's row loops (vector where the processor has
// it) and the portable row loop called row by row, each from the same start.
void ExpectRowLoopsMatch(const SBlock& start, int32_t mode, int32_t opacity, bool update, EMask maskKind,
                         bool aligned) {
  SBlock expected = start;
  QVBlockRender general = expected.Bind(mode, opacity, update, maskKind, aligned);
  general.blendRowLoops = 0;
  general.Render();

  SBlock rows = start;
  rows.Bind(mode, opacity, update, maskKind, aligned).Render();

  SBlock portable = start;
  QVBlockRender settings = portable.Bind(mode, opacity, update, maskKind, aligned);
  SBlendRowKernel kernel;
  kernel.mode = static_cast<EBlendMode>(mode);
  kernel.opacity = static_cast<uint32_t>(opacity);
  kernel.update = update;
  kernel.aligned = aligned;
  kernel.maskCut = maskKind == EMask::Cut;
  kernel.maskThreshold = settings.maskThreshold;
  kernel.vector = false;
  for (int32_t y = 0; y < portable.h; ++y) {
    const size_t at = static_cast<size_t>(y * portable.w);
    SBlendRow row;
    row.sourceColor = portable.sc.data() + 4 * at;
    row.sourceAlpha = portable.sa.data() + at;
    row.mask = settings.mask != nullptr ? portable.mk.data() + at : nullptr;
    row.destinationColor = portable.dc.data() + 4 * at;
    row.destinationAlpha = portable.da.data() + at;
    row.width = portable.w;
    ComposeBlendRow(kernel, row);
  }

  const auto where = ::testing::Message() << "mode " << mode << " opacity " << opacity << " update " << update
                                          << " mask " << static_cast<int>(maskKind) << " aligned " << aligned;
  EXPECT_EQ(expected.dc, rows.dc) << where;
  EXPECT_EQ(expected.da, rows.da) << where;
  EXPECT_EQ(expected.dc, portable.dc) << where;
  EXPECT_EQ(expected.da, portable.da) << where;
}

TEST(QVBlockRenderRowsTest, RowLoopsMatchTheGeneralLoopForEveryModeAndFlag) {
  std::mt19937 rng(23);
  int modesWithRule = 0;
  for (int32_t mode = 1; mode < 36; ++mode) {
    if (!HasBlendRule(mode)) continue;
    ++modesWithRule;
    for (bool aligned : {false, true}) {
      // Aligned spans are whole groups of 8; the others end inside one.
      SBlock start(aligned ? 64 : 61, 5);
      for (bool opaqueDestination : {false, true}) {
        start.Randomise(rng, opaqueDestination);
        // Empty and full groups for the skips and the vector loop's special cases.
        std::fill(start.sa.begin(), start.sa.begin() + 8, uint8_t{0});
        std::fill(start.sa.begin() + 8, start.sa.begin() + 16, uint8_t{255});
        std::fill(start.mk.begin() + 16, start.mk.begin() + 24, uint8_t{0});
        for (int32_t opacity : {256, 230, 1}) {
          for (bool update : {true, false}) {
            for (EMask maskKind : {EMask::None, EMask::Weighting, EMask::Cut}) {
              ExpectRowLoopsMatch(start, mode, opacity, update, maskKind, aligned);
            }
          }
        }
      }
    }
  }
  // Every mode but normal (0), copy (30) and the unused numbers has a rule.
  EXPECT_EQ(22, modesWithRule);
  EXPECT_FALSE(HasBlendRule(0));
  EXPECT_FALSE(HasBlendRule(30));
  EXPECT_FALSE(HasBlendRule(36));
  EXPECT_FALSE(HasBlendRule(-1));
}

// Destination alphas of one 16-pixel row (two groups of 8): groups holding only transparent
// and opaque pixels are the ones a row loop may take whole, so each pattern puts them in
// another arrangement beside translucent ones.
struct SAlphaPattern {
  const char* name;
  std::vector<uint8_t> alpha;
};

const std::vector<SAlphaPattern>& AlphaPatterns() {
  static const std::vector<SAlphaPattern> patterns = {
      {"all transparent", std::vector<uint8_t>(16, 0)},
      {"all opaque", std::vector<uint8_t>(16, 255)},
      {"transparent and opaque alternating",
       {0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0}},
      {"one transparent among opaque",
       {255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0}},
      {"faint and nearly opaque", {1, 254, 1, 254, 2, 253, 128, 127, 254, 1, 0, 255, 1, 255, 0, 254}},
      {"transparent group beside a translucent one",
       {0, 0, 0, 0, 0, 0, 0, 0, 100, 200, 0, 255, 37, 0, 255, 90}},
  };
  return patterns;
}

// The row loops, vector and portable, give the general loop's bytes over every destination
// alpha, transparent included, in every mode, opacity, flag and mask kind.
TEST(QVBlockRenderRowsTest, RowLoopsMatchTheGeneralLoopOverEveryDestinationAlpha) {
  std::mt19937 rng(31);
  SBlock start(16, 1);
  for (const SAlphaPattern& pattern : AlphaPatterns()) {
    SCOPED_TRACE(pattern.name);
    start.Randomise(rng, false);
    start.da = pattern.alpha;
    // Full and partial source alphas in both groups; a mask byte below the cut threshold.
    start.sa[0] = start.sa[9] = 255;
    start.sa[3] = start.sa[12] = 128;
    start.mk[5] = 40;
    for (const SBlendModeEntry& entry : BlendModeTable()) {
      if (entry.row == nullptr) continue;
      SCOPED_TRACE(entry.name);
      const int32_t mode = static_cast<int32_t>(entry.mode);
      for (int32_t opacity : {256, 230, 1}) {
        for (bool update : {true, false}) {
          for (EMask maskKind : {EMask::None, EMask::Weighting, EMask::Cut}) {
            for (bool aligned : {false, true})
              ExpectRowLoopsMatch(start, mode, opacity, update, maskKind, aligned);
          }
        }
      }
    }
  }
}

// The vector formulas of multiply and screen stand in for the rules over opaque (or kept)
// destinations: every source and destination byte pair at effective alphas around the
// rounding edges.
TEST(QVBlockRenderRowsTest, MultiplyAndScreenMatchOverEveryBytePair) {
  std::mt19937 rng(29);
  SBlock start(256, 256);
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      const size_t i = static_cast<size_t>(y * 256 + x);
      for (int c = 0; c < 4; ++c) {
        // Each channel meets the pairs in another order.
        start.sc[4 * i + static_cast<size_t>(c)] = static_cast<uint8_t>(x + 85 * c);
        start.dc[4 * i + static_cast<size_t>(c)] = static_cast<uint8_t>(y + 51 * c);
      }
    }
  }
  for (int32_t e : {1, 2, 127, 128, 200, 229, 254, 255}) {
    std::fill(start.sa.begin(), start.sa.end(), static_cast<uint8_t>(e));
    for (bool update : {true, false}) {
      // A kept alpha leaves any visible destination opaque to the rule.
      for (auto& alpha : start.da) alpha = update ? 255 : static_cast<uint8_t>(1 + rng() % 255);
      for (int32_t mode : {2, 8}) ExpectRowLoopsMatch(start, mode, 256, update, EMask::None, true);
    }
  }
}

// Multiply's vector division by 65025 over its whole input: every source and destination
// byte pair at every effective alpha (full opacity, so the effective alpha is the source's).
TEST(QVBlockRenderRowsTest, MultiplyMatchesOverEveryBytePairAndEffectiveAlpha) {
  SBlock start(256, 256);
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      const size_t i = static_cast<size_t>(y * 256 + x);
      for (int c = 0; c < 4; ++c) {
        start.sc[4 * i + static_cast<size_t>(c)] = static_cast<uint8_t>(x);
        start.dc[4 * i + static_cast<size_t>(c)] = static_cast<uint8_t>(y);
      }
    }
  }
  std::fill(start.da.begin(), start.da.end(), uint8_t{255});
  for (int32_t e = 1; e <= 255; ++e) {
    SCOPED_TRACE(::testing::Message() << "effective alpha " << e);
    std::fill(start.sa.begin(), start.sa.end(), static_cast<uint8_t>(e));
    ExpectRowLoopsMatch(start, 2, 256, true, EMask::None, true);
  }
}

}  // namespace
}  // namespace Quivane
