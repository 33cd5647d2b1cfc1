// The resampling routines against a straightforward per-pixel reference that follows the
// documented rules over a flat copy of the source, on images spanning several blocks, of
// odd sizes, in every channel format, with flips, tiling, fills and never-written blocks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "raster/OffscreenResample.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/ResampleReference.h"

namespace Quivane {
namespace {

using namespace Testing;

struct SFormat {
  int32_t code;
  int32_t bytes;
  bool packed;  // one bit a sample
};

const SFormat kFormats[] = {{0x01, 1, false}, {0x01, 2, false}, {0x01, 4, false}, {0x11, 1, false},
                            {0x11, 2, false}, {0x11, 4, false}, {0x21, 1, false}, {0x21, 2, false},
                            {0x21, 4, false}, {0x41, 1, false}, {0x41, 2, false}, {0x41, 4, false},
                            {0x01, 1, true},  {0x11, 1, true}};

std::string Describe(const SFormat& f) {
  return "format " + std::to_string(f.code) + (f.packed ? " one-bit" : " bytes " + std::to_string(f.bytes));
}

QVVOffscreen::Pointer MakeImage(const SFormat& f, int32_t width, int32_t height) {
  auto image = QVVOffscreen::CreateShared();
  if (f.packed) {
    image->CreateBitPacked(static_cast<uint32_t>(width), static_cast<uint32_t>(height), f.code);
  } else {
    image->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), f.bytes, f.code);
  }
  return image;
}

// Random block contents with many empty and opaque alphas; blocks at or above `written`
// of a uniform draw stay never written.
void Scribble(QVVOffscreen& image, uint32_t seed, double written) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  const SBlockLayout l = image.GetBlockData();
  for (int32_t i = 0; i < image.GetBlockCount(); ++i) {
    if (draw(rng) >= written) continue;
    uint8_t* bytes = image.LockBlock(i, true, nullptr);
    for (int64_t k = 0; k < GetBlockBytes(l); ++k) bytes[k] = static_cast<uint8_t>(rng());
    for (int32_t y = 0; y < l.VerticalBlockWide && l.bitPacked == 0; ++y) {
      for (int32_t x = 0; x < l.HorizontalBlockWide; ++x) {
        uint8_t* alpha = bytes + y * l.OffsetAlphaRowBytes + x * l.OffsetAlphaPixelBytes;
        const uint32_t pick = rng() % 4;
        if (pick < 2) std::memset(alpha, pick == 0 ? 0 : 0xFF, static_cast<size_t>(l.ChannelBytes));
        if (pick == 2) alpha[l.ChannelBytes - 1] = 0;  // small alphas
      }
    }
    image.UnlockBlock(i, true);
  }
}

void SetFill(QVVOffscreen& image, uint32_t alpha) {
  SInitColor fill;
  fill.DoInitialize = 1;
  fill.AlphaValue = alpha;
  image.SetInitColor(fill);
}

void ExpectSame(const SExpected& expected, QVVOffscreen& destination) {
  const SFlatCopy actual(destination, 0);
  int32_t reported = 0;
  for (int32_t y = 0; y < actual.height; ++y) {
    for (int32_t x = 0; x < actual.width; ++x) {
      const size_t at = actual.At(x, y);
      bool same = actual.alpha[at] == expected.pixels.alpha[at];
      for (int32_t k = 0; k < actual.stored; ++k)
        same = same && actual.color[at * 4 + k] == expected.pixels.color[at * 4 + k];
      if (!same && reported++ < 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): alpha " << actual.alpha[at] << " expected "
                      << expected.pixels.alpha[at] << ", first colour " << actual.color[at * 4]
                      << " expected " << expected.pixels.color[at * 4];
      }
    }
  }
}

class OffscreenResampleReferenceTest : public SwapMemoryTest {};

// A source of the format, 70 % of its blocks written unless told, with or without a fill.
QVVOffscreen::Pointer MakeSource(const SFormat& f, int32_t width, int32_t height, uint32_t seed, bool fill,
                                 double written = 0.7) {
  auto image = MakeImage(f, width, height);
  Scribble(*image, seed, written);
  if (fill) SetFill(*image, 0x9A000000u);
  return image;
}

// A destination with a third of its blocks already written.
QVVOffscreen::Pointer MakeDestination(const SFormat& f, int32_t width, int32_t height, uint32_t seed) {
  auto image = MakeImage(f, width, height);
  Scribble(*image, seed, 0.35);
  return image;
}

SExpected Expect(QVVOffscreen& destination, const SFormat& f) {
  // A block first written by the call holds zeros wherever the call does not write.
  return SExpected{SFlatCopy(destination, 0), f.bytes, f.packed, AveragedOf(f.code)};
}

TEST_F(OffscreenResampleReferenceTest, ScalingMatchesThePerPixelRules) {
  // Sources of 2 x 2 to 3 x 3 blocks, odd sizes; rectangles and clips off the block grid.
  struct SCase {
    const char* name;
    int32_t sourceWidth;
    int32_t sourceHeight;
    int32_t destinationWidth;
    int32_t destinationHeight;
    SScaleCall call;
    bool fill;
    double written = 0.7;  // the share of source blocks written
  };
  const std::vector<SCase> cases = {
      {"bilinear up",
       301,
       279,
       613,
       517,
       {{3, 5, 611, 514}, {0, 0, 301, 279}, {3, 5, 611, 514}, 2, false, false, 0},
       false},
      {"bilinear down flipped",
       601,
       517,
       389,
       301,
       {{0, 0, 389, 301}, {7, 3, 600, 517}, {1, 2, 388, 301}, 2, true, true, 0},
       false},
      {"bilinear with fill",
       517,
       300,
       333,
       289,
       {{2, 0, 333, 289}, {0, 0, 517, 300}, {0, 0, 333, 289}, 2, false, true, 0},
       true},
      {"area down",
       700,
       523,
       261,
       197,
       {{1, 1, 260, 196}, {0, 0, 700, 523}, {0, 0, 261, 197}, 3, false, false, 0},
       false},
      {"area mirrored with fill",
       611,
       530,
       251,
       263,
       {{0, 0, 251, 263}, {5, 9, 611, 530}, {0, 0, 251, 263}, 3, true, false, 0},
       true},
      {"area enlarging",
       133,
       129,
       301,
       277,
       {{0, 0, 301, 277}, {0, 0, 133, 129}, {0, 0, 301, 277}, 3, false, true, 0},
       false},
      {"box down",
       533,
       517,
       211,
       263,
       {{0, 3, 211, 263}, {1, 0, 533, 517}, {0, 0, 211, 263}, 4, false, false, 0},
       false},
      {"box flipped with fill",
       520,
       301,
       301,
       263,
       {{0, 0, 301, 263}, {0, 0, 520, 301}, {0, 0, 301, 263}, 4, true, true, 0},
       true},
      {"nearest",
       263,
       301,
       517,
       389,
       {{0, 0, 517, 389}, {0, 0, 263, 301}, {0, 0, 517, 389}, 1, true, false, 0},
       false},
      {"automatic strong reduction",
       769,
       520,
       93,
       61,
       {{0, 0, 93, 61}, {0, 0, 769, 520}, {0, 0, 93, 61}, 0, false, false, 0},
       true},
      // Spans larger than the rows a kernel holds at once: their rows are summed in slices.
      {"area into two pixels",
       1500,
       1300,
       5,
       4,
       {{1, 1, 3, 2}, {0, 0, 1500, 1300}, {0, 0, 5, 4}, 3, false, false, 0},
       true,
       0.25},
      {"box into three pixels",
       1301,
       1499,
       5,
       4,
       {{0, 0, 1, 3}, {0, 0, 1301, 1499}, {0, 0, 5, 4}, 4, true, false, 0},
       false,
       0.25},
      {"tiled bilinear",
       263,
       270,
       600,
       530,
       {{10, 20, 150, 200}, {0, 0, 263, 270}, {0, 0, 600, 530}, 3, false, false, 0x03},
       false},
      {"tiled mirrored",
       263,
       270,
       600,
       530,
       {{-7, 20, 300, 301}, {0, 0, 263, 270}, {0, 0, 600, 530}, 2, true, false, 0x13},
       false},
      {"tiled flipped",
       263,
       270,
       600,
       530,
       {{0, 0, 200, 170}, {0, 0, 263, 270}, {0, 0, 600, 530}, 4, false, true, 0x23},
       false},
      {"flip flag alone",
       263,
       270,
       600,
       530,
       {{0, 0, 400, 500}, {0, 0, 263, 270}, {0, 0, 600, 530}, 2, false, false, 0x20},
       false},
      {"tiled nearest rows",
       263,
       270,
       600,
       530,
       {{0, 0, 300, 290}, {0, 0, 263, 270}, {0, 0, 600, 530}, 1, false, false, 0x12},
       false},
      {"tiled with fill",
       263,
       270,
       600,
       530,
       {{5, 5, 333, 301}, {0, 0, 263, 270}, {0, 0, 600, 530}, 2, false, false, 0x03},
       true},
  };
  uint32_t seed = 1;
  for (const SFormat& f : kFormats) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(Describe(f) + ", " + c.name);
      auto source = MakeSource(f, c.sourceWidth, c.sourceHeight, ++seed, c.fill, c.written);
      auto destination = MakeDestination(f, c.destinationWidth, c.destinationHeight, ++seed);
      SExpected expected = Expect(*destination, f);
      ReferenceScale(expected, SFlatCopy(*source, FullOf(f.bytes)), c.call);
      ASSERT_EQ(1, ScaleOffscreenTiled(destination, c.call.destinationRect, source, c.call.sourceRect,
                                       c.call.clip, c.call.mode, c.call.flipH, c.call.flipV, c.call.tiling));
      ExpectSame(expected, *destination);
    }
  }
}

TEST_F(OffscreenResampleReferenceTest, HalvingMatchesThePerPixelRules) {
  uint32_t seed = 100;
  for (const SFormat& f : kFormats) {
    for (const bool fill : {false, true}) {
      SCOPED_TRACE(Describe(f) + (fill ? ", fill" : ""));
      auto source = MakeSource(f, 781, 523, ++seed, fill);
      auto destination = MakeDestination(f, 390, 261, ++seed);
      SExpected expected = Expect(*destination, f);
      ReferenceHalve(expected, SFlatCopy(*source, FullOf(f.bytes)), *source);
      ASSERT_EQ(1, HalveOffscreen(destination, source));
      ExpectSame(expected, *destination);
    }
  }
}

TEST_F(OffscreenResampleReferenceTest, PowerOfTwoReductionMatchesThePerPixelRules) {
  struct SCase {
    int32_t k;
    SRect rect;
    bool fill;
  };
  const std::vector<SCase> cases = {{1, {3, 2, 389, 301}, false},
                                    {2, {0, 0, 200, 170}, true},
                                    {3, {1, 1, 97, 66}, false},
                                    {4, {0, 0, 40, 40}, true},
                                    {10, {0, 0, 2, 2}, false}};
  uint32_t seed = 200;
  for (const SFormat& f : kFormats) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(Describe(f) + ", 2^" + std::to_string(c.k));
      // Squares of 2^10 x 2^10 pixels are summed in slices of rows; with few blocks
      // written, some squares have them in early slices only.
      auto source = c.k == 10 ? MakeSource(f, 1100, 1100, ++seed, c.fill, 0.2)
                              : MakeSource(f, 781, 533, ++seed, c.fill);
      auto destination = MakeDestination(f, 390, 300, ++seed);
      SExpected expected = Expect(*destination, f);
      ReduceReference(expected, SFlatCopy(*source, FullOf(f.bytes)), *destination, c.rect, c.k);
      ASSERT_EQ(1, ReduceOffscreenByPowerOfTwo(destination, c.rect, source, 1.0 / (1 << c.k)));
      ExpectSame(expected, *destination);
    }
  }
}

}  // namespace
}  // namespace Quivane
