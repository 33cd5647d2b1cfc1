#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "foundation/QVIdentifierRegistry.h"
#include "platform/posix/BitmapFormData.h"
#include "platform/posix/PngCodec.h"
#include "platform/posix/TransferFormatTable.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"

using namespace Quivane;
using Pixel = std::vector<int>;

namespace {

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  auto put32 = [&](uint32_t v) {
    for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<uint8_t>(v >> shift));
  };
  put32(static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put32(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A PNG that claims a size and carries almost no pixel data, with valid checksums.
QVData ClaimingPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  for (uint32_t v : {width, height})
    for (int shift : {24, 16, 8, 0}) header.push_back(static_cast<uint8_t>(v >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  std::vector<uint8_t> pixels(16, 0);
  uLongf size = compressBound(16);
  std::vector<uint8_t> compressed(size);
  compress(compressed.data(), &size, pixels.data(), 16);
  compressed.resize(size);
  PutChunk(png, "IDAT", compressed);
  PutChunk(png, "IEND", {});
  return QVData(png.data(), static_cast<int32_t>(png.size()));
}

class BitmapFormDataTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
  }
  void TearDown() override {
    TransferFormatTable::ShutdownTransferFormats();
    SwapMemoryTest::TearDown();
  }
  static Pixel Read(QVVOffscreen& image, int x, int y) {
    QVVOffscreenAccessor access(&image);
    EXPECT_TRUE(access.BeginAll(0));
    if (!access.MoveTo(x, y)) return {};
    const uint8_t* c = access.GetPixel();
    return {c[2], c[1], c[0], *access.GetAlpha()};
  }
};

}  // namespace

TEST_F(BitmapFormDataTest, CompositingOverWhite) {
  struct SCase {
    std::vector<uint8_t> colour;
    uint8_t alpha;
    std::vector<uint8_t> expected;
  } cases[] = {{{0, 0, 0, 9}, 128, {127, 127, 127, 0}},
               {{10, 20, 30, 9}, 0, {255, 255, 255, 0}},
               {{10, 20, 30, 9}, 255, {10, 20, 30, 9}},
               {{200, 100, 0, 0}, 51, {(65025 - 55 * 51) / 255, (65025 - 155 * 51) / 255, 204, 0}}};
  for (const SCase& c : cases) {
    std::vector<uint8_t> out(4, 0xEE);
    CompositeOverWhite(out.data(), c.colour.data(), c.alpha);
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(BitmapFormDataTest, AnImageLeavesAsPngOverWhiteAndComesBackOpaque) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(600, 300, 1);
  {
    QVVOffscreenAccessor access(image.get());
    ASSERT_TRUE(access.BeginAll(1));
    ASSERT_TRUE(access.MoveTo(1, 1));
    access.SetPixel(128, 0, 0, 0);
    ASSERT_TRUE(access.MoveTo(2, 1));
    access.SetPixel(255, 0, 0, 255);  // blue, green, red
  }
  auto item = MakeBitmapFormData(*image, 2);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, TransferKindImage.GetID());
  EXPECT_EQ(item->medium, kMediumImage);
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(PngCodec::DecodeRgba(*item->handle, rgba, width, height));
  EXPECT_EQ(width, 600);
  EXPECT_EQ(height, 300);
  auto at = [&](int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Pixel{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(1, 1), (Pixel{127, 127, 127, 255}));
  EXPECT_EQ(at(2, 1), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(at(3, 1), (Pixel{255, 255, 255, 255}));      // transparent
  EXPECT_EQ(at(599, 299), (Pixel{255, 255, 255, 255}));  // a block without pixels

  auto back = QVVOffscreen::CreateShared();
  ReadBitmapFormData(item.get(), *back);
  EXPECT_EQ(back->GetWidth(), 600u);
  EXPECT_EQ(back->GetPixelFormat(), QVVOffscreen::kFourChannel);
  EXPECT_EQ(Read(*back, 1, 1), (Pixel{127, 127, 127, 255}));
  EXPECT_EQ(Read(*back, 2, 1), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(Read(*back, 599, 299), (Pixel{255, 255, 255, 255}));
}

TEST_F(BitmapFormDataTest, OnlyEightBitFourChannelImagesInFormatTwoAreMade) {
  auto gray = QVVOffscreen::CreateShared();
  gray->SetupSingleChannel(4, 4, 1);
  EXPECT_EQ(MakeBitmapFormData(*gray, 2), nullptr);
  auto deep = QVVOffscreen::CreateShared();
  deep->SetupFourChannel(4, 4, 2);
  EXPECT_EQ(MakeBitmapFormData(*deep, 2), nullptr);
  auto colour = QVVOffscreen::CreateShared();
  colour->SetupFourChannel(4, 4, 1);
  EXPECT_EQ(MakeBitmapFormData(*colour, 1), nullptr);
}

TEST_F(BitmapFormDataTest, ImagesOfOtherProgramsAreReadWithinTheSizeLimits) {
  struct SCase {
    const char* name;
    QVData bytes;
  } cases[] = {{"wider than any side allowed", ClaimingPng(100000, 100000)},
               {"more pixels than allowed", ClaimingPng(30000, 30000)},
               {"too little pixel data", ClaimingPng(64, 64)},
               {"not a PNG", QVData("GIF89a....", 10)}};
  for (const SCase& c : cases) {
    auto item = WrapNativeFormData(TransferKindImage.GetID(), 2, std::make_shared<QVData>(c.bytes));
    auto image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(8, 8, 1);
    ReadBitmapFormData(item.get(), *image);
    EXPECT_EQ(image->GetWidth(), 0u) << c.name;
    EXPECT_EQ(image->GetHeight(), 0u) << c.name;
  }
}
