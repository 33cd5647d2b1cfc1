#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>

#include "raster/OffscreenColorTransform.h"
#include "raster/QVColorTransform.h"
#include "raster/QVColorTranslator.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using Bytes = std::array<uint32_t, 5>;  // alpha, then the four image bytes

// A transform whose every result says which input went where.
class SignatureTransform : public QVColorTransform {
 public:
  SignatureTransform(int32_t in, int32_t out) : m_in(in), m_out(out) {}
  int32_t GetInputColorSpace() const override { return m_in; }
  int32_t GetOutputColorSpace() const override { return m_out; }
  void ConvertRGBToCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r, uint8_t g,
                         uint8_t b) override {
    c = r + 1;
    m = g + 2;
    y = b + 3;
    k = 7;
  }
  void FinishCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) override {
    c += 100;
    m += 100;
    y += 100;
    k += 100;
  }
  void ConvertRGB8(uint8_t& r, uint8_t& g, uint8_t& b) override {
    r += 1;
    g += 2;
    b += 3;
  }
  void ConvertCMYKToRGB8(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t c, uint8_t m, uint8_t y,
                         uint8_t k) override {
    r = c + k;
    g = m + 2 * k;
    b = y + 3 * k;
  }
  void ConvertPixel8(uint8_t* out, const uint8_t* in) override {
    for (int i = 0; i < 4; ++i) out[i] = in[3 - i];
  }

 private:
  int32_t m_in;
  int32_t m_out;
};

class RotatingTranslator : public QVColorTranslator {
 public:
  int32_t TranslateRGB(uint8_t& r, uint8_t& g, uint8_t& b) override {
    const uint8_t oldRed = r;
    r = g;
    g = b;
    b = static_cast<uint8_t>(oldRed + 1);
    ++calls;
    return 1;
  }
  int32_t calls = 0;
};

QVVOffscreen::Pointer MakeImage(int32_t code, uint32_t width, int32_t bytes = 1) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, 2, bytes, code);
  return image;
}

void Poke(QVVOffscreen& image, int32_t x, const Bytes& b) {
  PokePixel(image, x, 0, b[0], {b[1], b[2], b[3], b[4]});
}

Bytes Peek(QVVOffscreen& image, int32_t x) {
  PixelProbe probe(image);
  return {probe.Alpha(x, 0), probe.Image(x, 0, 0), probe.Image(x, 0, 1), probe.Image(x, 0, 2),
          probe.Image(x, 0, 3)};
}

class OffscreenColorTransformTest : public SwapMemoryTest {};

TEST_F(OffscreenColorTransformTest, EachPairOfSpacesKeepsItsByteOrder) {
  struct Case {
    int32_t in, out, sourceCode, destinationCode;
    Bytes expected;  // for the source pixel {200, 10, 20, 30, 40} over {9, 1, 2, 3, 4}
  };
  const Case cases[] = {
      // R, G, B = bytes 2, 1, 0 give C, M, Y, K in bytes 0 to 3, then the finishing step.
      {2, 6, 0x21, 0x41, {200, 30 + 1 + 100, 20 + 2 + 100, 10 + 3 + 100, 7 + 100}},
      // Bytes copied, then converted in place as R, G, B = bytes 2, 1, 0; byte 3 kept.
      {2, 2, 0x21, 0x21, {200, 10 + 3, 20 + 2, 30 + 1, 4}},
      // C, M, Y, K = bytes 0 to 3 give R, G, B in bytes 2, 1, 0.
      {6, 2, 0x41, 0x21, {200, 30 + 3 * 40, 20 + 2 * 40, 10 + 40, 4}},
      // Any other pair: the general conversion of all four bytes.
      {6, 6, 0x41, 0x41, {200, 40, 30, 20, 10}},
      {1, 2, 0x21, 0x21, {200, 40, 30, 20, 10}},
  };
  for (const Case& c : cases) {
    auto source = MakeImage(c.sourceCode, 300);
    auto destination = MakeImage(c.destinationCode, 300);
    for (const int32_t x : {0, 299}) {
      Poke(*source, x, {200, 10, 20, 30, 40});
      Poke(*destination, x, {9, 1, 2, 3, 4});
    }
    Poke(*source, 1, {0, 10, 20, 30, 40});
    Poke(*destination, 1, {9, 1, 2, 3, 4});
    auto transform = std::make_shared<SignatureTransform>(c.in, c.out);
    ASSERT_EQ(1, TransformOffscreenColorsInBounds(destination.get(), source.get(), transform));
    EXPECT_EQ(c.expected, Peek(*destination, 0)) << c.in << " to " << c.out;
    EXPECT_EQ(c.expected, Peek(*destination, 299)) << c.in << " to " << c.out;
    // A transparent pixel takes the alpha and keeps its colour.
    EXPECT_EQ((Bytes{0, 1, 2, 3, 4}), Peek(*destination, 1));
  }
}

TEST_F(OffscreenColorTransformTest, RefusalsAndUnconvertedImages) {
  auto transform = std::make_shared<SignatureTransform>(2, 2);
  auto source = MakeImage(0x21, 300);
  auto destination = MakeImage(0x21, 300);
  Poke(*source, 5, {255, 1, 2, 3, 4});
  EXPECT_EQ(0, TransformOffscreenColorsInBounds(nullptr, source.get(), transform));
  EXPECT_EQ(0, TransformOffscreenColorsInBounds(destination.get(), source.get(), nullptr));
  auto wide = MakeImage(0x21, 300, 2);
  EXPECT_EQ(0, TransformOffscreenColorsInBounds(wide.get(), source.get(), transform));
  // 2-byte images and gray images are left with result 1.
  auto wideSource = MakeImage(0x21, 300, 2);
  EXPECT_EQ(1, TransformOffscreenColorsInBounds(wide.get(), wideSource.get(), transform));
  auto gray = MakeImage(0x11, 300);
  EXPECT_EQ(1, TransformOffscreenColorsInBounds(gray.get(), source.get(), transform));
  EXPECT_EQ(0, PixelProbe(*gray).BlocksWithMemory());
  // Another thread writing the destination refuses the conversion.
  QVVOffscreenAccessor holder(destination.get());
  std::thread([&] { ASSERT_EQ(1, holder.BeginRect(1, SRect{0, 0, 10, 2})); }).join();
  EXPECT_EQ(0, TransformOffscreenColorsInBounds(destination.get(), source.get(), transform));
  EXPECT_EQ(0u, Peek(*destination, 5)[0]);
}

TEST_F(OffscreenColorTransformTest, UnwrittenSourceBlocksAreSkipped) {
  auto source = MakeImage(0x21, 600);
  auto destination = MakeImage(0x21, 600);
  Poke(*source, 3, {255, 1, 2, 3, 4});
  ASSERT_EQ(1, TransformOffscreenColorsInBounds(destination.get(), source.get(),
                                                std::make_shared<SignatureTransform>(2, 2)));
  EXPECT_EQ(1, PixelProbe(*destination).BlocksWithMemory());
}

TEST_F(OffscreenColorTransformTest, TranslationPassesRedGreenBlueOfEveryPixel) {
  auto image = MakeImage(0x21, 600);
  Poke(*image, 0, {255, 10, 20, 30, 40});
  Poke(*image, 1, {0, 10, 20, 30, 40});
  auto translation = std::make_shared<RotatingTranslator>();
  ASSERT_EQ(1, TranslateOffscreenColors(image.get(), translation, SRect{0, 0, 2, 1}));
  // R, G, B = bytes 2, 1, 0 became G, B, R + 1, whatever the alpha; byte 3 kept.
  EXPECT_EQ((Bytes{255, 31, 10, 20, 40}), Peek(*image, 0));
  EXPECT_EQ((Bytes{0, 31, 10, 20, 40}), Peek(*image, 1));
  EXPECT_EQ(2, translation->calls);
  // Never-written blocks are passed over.
  ASSERT_EQ(1, TranslateOffscreenColors(image.get(), translation, SRect{0, 0, 600, 2}));
  EXPECT_EQ(1, PixelProbe(*image).BlocksWithMemory());
  EXPECT_EQ(2 + 256 * 2, translation->calls);
  EXPECT_EQ(0, TranslateOffscreenColors(image.get(), nullptr, SRect{0, 0, 2, 1}));
  EXPECT_EQ(0, TranslateOffscreenColors(nullptr, translation, SRect{0, 0, 2, 1}));
}

}  // namespace
}  // namespace Quivane
