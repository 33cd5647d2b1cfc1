#include <cstring>
#include <thread>
#include <vector>

#include "foundation/QVAllocException.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

// Registrations only compare accessor addresses.
const QVVOffscreenAccessor* Accessor(const int& tag) {
  return reinterpret_cast<const QVVOffscreenAccessor*>(&tag);
}

class QVVOffscreenTest : public SwapMemoryTest {
 protected:
  static void WriteAlpha(QVVOffscreen& image, int32_t x, int32_t y, uint8_t value) {
    const int32_t index = image.GetBlockIndex(x, y);
    uint8_t* bytes = image.LockBlock(index, true, nullptr);
    ASSERT_NE(nullptr, bytes);
    const SBlockLayout layout = image.GetBlockData();
    bytes[(y & 255) * layout.OffsetAlphaRowBytes + (x & 255) * layout.OffsetAlphaPixelBytes] = value;
    image.UnlockBlock(index, true);
  }
};

TEST_F(QVVOffscreenTest, LayoutPerFormatAndChannelWidth) {
  struct Case {
    int32_t code;
    int32_t c;
    int32_t pixelBytes;
    int32_t imageOffset;
    int32_t imagePixel;
    int32_t imageRow;
    uint32_t blockBytes;
  };
  const Case cases[] = {
      {0x01, 1, 1, 0, 0, 0, 65536},         {0x01, 2, 2, 0, 0, 0, 131072},
      {0x11, 1, 2, 65536, 1, 256, 131072},  {0x11, 2, 4, 131072, 2, 512, 262144},
      {0x21, 1, 5, 65536, 4, 1024, 327680}, {0x21, 2, 10, 131072, 8, 2048, 655360},
      {0x41, 1, 5, 65536, 4, 1024, 327680}, {0x41, 2, 10, 131072, 8, 2048, 655360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << "/" << c.c);
    auto image = QVVOffscreen::CreateShared();
    image->Create(300, 200, c.c, c.code);
    const SBlockLayout layout = image->GetBlockData();
    EXPECT_EQ(c.code, image->GetPixelFormat());
    EXPECT_EQ(c.pixelBytes, layout.PixelBytes);
    EXPECT_EQ(c.imageOffset, layout.OffsetImageBlockBytes);
    EXPECT_EQ(c.imagePixel, layout.OffsetImagePixelBytes);
    EXPECT_EQ(c.imageRow, layout.OffsetImageRowBytes);
    EXPECT_EQ(c.c * 256, layout.OffsetAlphaRowBytes);
    EXPECT_EQ(2, image->GetHorizontalBlockCount());
    EXPECT_EQ(1, image->GetVerticalBlockCount());
    ASSERT_NE(nullptr, image->LockBlock(1, true, nullptr));
    image->UnlockBlock(1, true);
    EXPECT_EQ(c.blockBytes, image->GetBlock(1).GetMemory()->GetRawSize());
    EXPECT_FALSE(image->HasBlockMemory(0));
  }
}

TEST_F(QVVOffscreenTest, BitPackedAndUnknownCodes) {
  auto image = QVVOffscreen::CreateShared();
  image->CreateBitPacked(600, 10, 0x11);
  EXPECT_TRUE(image->IsBitPacked());
  EXPECT_EQ(1, image->GetBlockData().PixelBytes);
  EXPECT_EQ(8192, image->GetBlockData().OffsetImageBlockBytes);
  EXPECT_EQ(3, image->GetBlockCount());
  EXPECT_EQ(16384u, image->GetBlock(0).GetBufferBytes());
  const SBlockLayout before = image->GetBlockData();
  image->CreateBitPacked(10, 10, 0x21);
  image->Create(10, 10, 1, 0x31);
  EXPECT_EQ(before, image->GetBlockData());
  EXPECT_EQ(600u, image->GetWidth());
}

TEST_F(QVVOffscreenTest, BlockGeometry) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(300, 200, 1);
  EXPECT_EQ(-1, image->GetBlockIndex(-1, 0));
  EXPECT_EQ(-1, image->GetBlockIndex(300, 0));
  EXPECT_EQ(-1, image->GetBlockIndex(0, 200));
  EXPECT_EQ(0, image->GetBlockIndex(255, 0));
  EXPECT_EQ(1, image->GetBlockIndex(256, 199));
  EXPECT_EQ((SRect{256, 0, 512, 256}), image->GetBlockRect(1));
  EXPECT_EQ((SRect{-256, 0, 512, 256}), image->AlignToBlocks(SRect{-1, 3, 257, 256}));
  EXPECT_THROW(image->GetBlock(2), std::out_of_range);
}

TEST_F(QVVOffscreenTest, BlockMemoryIsResidentOnceWrittenOrCompressed) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(300, 200, 1);
  EXPECT_FALSE(image->IsBlockMemoryResident(0));   // no memory yet
  EXPECT_FALSE(image->IsBlockMemoryResident(-1));  // outside the table
  EXPECT_FALSE(image->IsBlockMemoryResident(2));
  ASSERT_NE(nullptr, image->LockBlock(0, true, nullptr));
  image->UnlockBlock(0, true);
  EXPECT_TRUE(image->IsBlockMemoryResident(0));
  image->GetBlock(0).GetMemory()->Compress(true);
  EXPECT_TRUE(image->IsBlockMemoryResident(0));
  EXPECT_FALSE(image->IsBlockMemoryResident(1));
}

TEST_F(QVVOffscreenTest, FillOfNewMemoryAndOfReadBuffers) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(300, 200, 1);
  image->SetInitColor(SInitColor{1, 0x00FFFFFF, {0x11000000, 0x22FFFFFF, 0x33000000, 0x44000000}});
  std::vector<uint8_t> buffer(327680, 0xEE);
  EXPECT_EQ(buffer.data(), image->LockBlock(0, false, buffer.data()));
  const uint8_t* bytes = image->LockBlock(1, true, nullptr);
  ASSERT_NE(nullptr, bytes);
  for (const uint8_t* filled : {static_cast<const uint8_t*>(buffer.data()), bytes}) {
    EXPECT_EQ(0, filled[0]);
    EXPECT_EQ(0, filled[65535]);
    for (size_t pixel : {size_t{0}, size_t{65535}}) {
      const uint8_t* at = filled + 65536 + pixel * 4;
      EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}), std::vector<uint8_t>(at, at + 4));
    }
  }
  image->UnlockBlock(1, true);

  auto gray = QVVOffscreen::CreateShared();
  gray->SetupGrayAlpha(10, 10, 2);
  gray->SetInitColor(SInitColor{1, 0xABCD1234, {0x12345678}});
  uint16_t* words = reinterpret_cast<uint16_t*>(gray->LockBlock(0, true, nullptr));
  ASSERT_NE(nullptr, words);
  EXPECT_EQ(0xABCD, words[0]);
  EXPECT_EQ(0xABCD, words[65535]);
  EXPECT_EQ(0x1234, words[65536]) << "image values start at byte 131072";
  EXPECT_EQ(0x1234, words[131071]);
  gray->UnlockBlock(0, true);

  auto grayBytes = QVVOffscreen::CreateShared();
  grayBytes->SetupGrayAlpha(10, 10, 1);
  grayBytes->SetInitColor(SInitColor{1, 0x80000000, {0x7F000000}});
  const uint8_t* plane = grayBytes->LockBlock(0, true, nullptr);
  EXPECT_EQ((std::vector<uint8_t>{0x80, 0x80, 0x7F, 0x7F}),
            (std::vector<uint8_t>{plane[0], plane[65535], plane[65536], plane[131071]}));
  grayBytes->UnlockBlock(0, true);

  auto plain = QVVOffscreen::CreateShared();
  plain->SetupSingleChannel(10, 10, 1);
  uint8_t untouched = 0x5A;
  EXPECT_EQ(nullptr, plain->LockBlock(0, false, &untouched));
  EXPECT_EQ(0x5A, untouched);
}

TEST_F(QVVOffscreenTest, ResizeAndExpandKeepMemory) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(300, 200, 1);
  WriteAlpha(*image, 10, 10, 7);
  WriteAlpha(*image, 290, 10, 9);
  const auto first = image->GetBlock(0).GetMemory();
  const auto second = image->GetBlock(1).GetMemory();

  EXPECT_EQ(1, image->Resize(400, 250));
  EXPECT_EQ(2, image->GetBlockCount());
  EXPECT_EQ(first, image->GetBlock(0).GetMemory());
  EXPECT_EQ(1, image->Resize(600, 200));
  EXPECT_EQ(3, image->GetBlockCount());
  EXPECT_EQ(first, image->GetBlock(0).GetMemory());
  EXPECT_EQ(second, image->GetBlock(1).GetMemory());
  EXPECT_FALSE(image->HasBlockMemory(2));
  EXPECT_EQ(1, image->Resize(300, 200));

  SRect offset;
  EXPECT_EQ(1, image->ExpandToInclude(SRect{-10, 0, 100, 100}, offset));
  EXPECT_EQ(556u, image->GetWidth());
  EXPECT_EQ(200u, image->GetHeight());
  EXPECT_EQ((SRect{256, 0, 556, 200}), offset);
  EXPECT_FALSE(image->HasBlockMemory(0));
  EXPECT_EQ(first, image->GetBlock(1).GetMemory());
  EXPECT_EQ(second, image->GetBlock(2).GetMemory());
  EXPECT_EQ((SRect{0, 0, 256, 256}), image->GetBlockChangedRect(0));

  EXPECT_EQ(1, image->ExpandToInclude(SRect{0, -1, 600, 10}, offset));
  EXPECT_EQ((SRect{0, 256, 556, 456}), offset);
  EXPECT_EQ(600u, image->GetWidth());
  EXPECT_EQ(456u, image->GetHeight());
  EXPECT_EQ(first, image->GetBlock(image->GetBlockIndex(256, 256)).GetMemory());

  int tag = 0;
  ASSERT_EQ(1, image->RegisterAccess(Accessor(tag), 0, SRect{0, 0, 1, 1}));
  EXPECT_EQ(0, image->Resize(10, 10));
  EXPECT_EQ(0, image->ExpandToInclude(SRect{-1, -1, 1, 1}, offset));
  EXPECT_EQ(600u, image->GetWidth());
}

TEST_F(QVVOffscreenTest, TrimmingDropsWholeBlocksAndKeepsThePixelsLeft) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(600, 600, 1);
  WriteAlpha(*image, 10, 10, 7);    // block (0, 0): dropped
  WriteAlpha(*image, 300, 520, 9);  // block (1, 2): kept, at (44, 264) afterwards
  const auto kept = image->GetBlock(image->GetBlockIndex(300, 520)).GetMemory();

  int32_t changed = -1;
  SPoint shift{-1, -1};
  EXPECT_EQ(1, image->TrimToRect(SRect{260, 300, 500, 700}, changed, shift));
  EXPECT_EQ(1, changed);
  EXPECT_EQ((SPoint{256, 256}), shift);
  EXPECT_EQ(244u, image->GetWidth());   // 500 - 256
  EXPECT_EQ(344u, image->GetHeight());  // 600 - 256
  EXPECT_EQ(2, image->GetBlockCount());
  EXPECT_EQ(kept, image->GetBlock(image->GetBlockIndex(44, 264)).GetMemory());
  EXPECT_FALSE(image->HasBlockMemory(0));

  // Already inside: nothing changes; nothing inside: an empty image.
  EXPECT_EQ(1, image->TrimToRect(SRect{-5, -5, 1000, 1000}, changed, shift));
  EXPECT_EQ(0, changed);
  EXPECT_EQ((SPoint{0, 0}), shift);
  EXPECT_EQ(1, image->TrimToRect(SRect{900, 0, 1000, 10}, changed, shift));
  EXPECT_EQ(1, changed);
  EXPECT_EQ(0u, image->GetWidth());
  EXPECT_EQ(0, image->GetBlockCount());

  auto held = QVVOffscreen::CreateShared();
  held->SetupSingleChannel(300, 300, 1);
  int tag = 0;
  ASSERT_EQ(1, held->RegisterAccess(Accessor(tag), 0, SRect{0, 0, 1, 1}));
  EXPECT_EQ(0, held->TrimToRect(SRect{0, 0, 10, 10}, changed, shift));
  EXPECT_EQ(300u, held->GetWidth());
  held->UnregisterAccess(Accessor(tag));
}

TEST_F(QVVOffscreenTest, TooLargeImagesRaiseTheAllocationCode) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(300, 200, 1);
  const struct {
    uint32_t width;
    uint32_t height;
  } sizes[] = {{0xFFFFFFFFu, 1}, {0x7FFFFFFFu, 1}, {1u << 21, 1u << 20}};
  for (const auto& size : sizes) {
    try {
      image->SetupFourChannel(size.width, size.height, 1);
      ADD_FAILURE() << size.width << " x " << size.height;
    } catch (const QVAllocException& e) {
      EXPECT_EQ(400, e.GetCode());
    }
    EXPECT_EQ(300u, image->GetWidth()) << "nothing changed";
    EXPECT_EQ(2, image->GetBlockCount());
  }
  SRect offset;
  EXPECT_THROW(image->ExpandToInclude(SRect{-0x7FFFFFF0, 0, 10, 10}, offset), QVAllocException);
  EXPECT_EQ(300u, image->GetWidth());
}

TEST_F(QVVOffscreenTest, CloneSharesEveryBlockAndCopiesOnFirstWrite) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(100 * 256, 100 * 256, 1);
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    uint8_t* bytes = image->LockBlock(i, true, nullptr);
    ASSERT_NE(nullptr, bytes);
    bytes[0] = static_cast<uint8_t>(i);
    image->UnlockBlock(i, true);
  }
  image->SetInitColor(SInitColor{1, 0x12345678, {}});
  const int64_t before = RawBytesInUse();
  auto clone = QVVOffscreen::CloneWithContents(image);
  EXPECT_EQ(image->GetInitColor(), clone->GetInitColor());
  EXPECT_EQ(image->GetBlockData(), clone->GetBlockData());
  EXPECT_EQ(before, RawBytesInUse()) << "a clone of 10,000 blocks allocates no pixel bytes";
  ASSERT_EQ(10000, clone->GetBlockCount());
  for (int32_t i = 0; i < 10000; ++i)
    ASSERT_EQ(image->GetBlock(i).GetMemory(), clone->GetBlock(i).GetMemory());

  uint8_t* bytes = clone->LockBlock(42, true, nullptr);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ(42, bytes[0]) << "the private copy has the shared contents";
  bytes[0] = 200;
  clone->UnlockBlock(42, true);
  // The swap allocator counts whole chunks: one new block takes at most one more chunk.
  EXPECT_GT(RawBytesInUse(), before);
  EXPECT_LE(RawBytesInUse(), before + QVSwapCompressedMemoryAllocator::kChunkBytes);
  int32_t copied = 0;
  for (int32_t i = 0; i < 10000; ++i)
    copied += image->GetBlock(i).GetMemory() != clone->GetBlock(i).GetMemory();
  EXPECT_EQ(1, copied) << "exactly one block was copied";
  EXPECT_NE(image->GetBlock(42).GetMemory(), clone->GetBlock(42).GetMemory());
  const uint8_t* original = image->LockBlock(42, false, nullptr);
  EXPECT_EQ(42, original[0]) << "the original is unchanged";
  image->UnlockBlock(42, false);

  EXPECT_EQ(1, QVVOffscreen::ShareBlock(clone.get(), 0, image.get(), 1));
  EXPECT_EQ(0, QVVOffscreen::ShareBlock(clone.get(), 10000, image.get(), 1));
  EXPECT_EQ(image->GetBlock(1).GetMemory(), clone->GetBlock(0).GetMemory());
}

TEST_F(QVVOffscreenTest, ContentBounds) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(600, 300, 1);
  image->SetInitColor(SInitColor{1, 0, {}});
  SRect bounds{1, 1, 2, 2};
  EXPECT_EQ(0, image->GetContentBounds(bounds, nullptr));
  EXPECT_TRUE(bounds.IsEmpty());
  WriteAlpha(*image, 300, 40, 1);
  EXPECT_EQ(1, image->GetContentBounds(bounds, nullptr));
  EXPECT_EQ((SRect{300, 40, 301, 41}), bounds);
  WriteAlpha(*image, 20, 290, 255);
  EXPECT_EQ(1, image->GetContentBoundsCached(bounds));
  EXPECT_EQ((SRect{20, 40, 301, 291}), bounds);
  const SRect clip{0, 0, 100, 100};
  EXPECT_EQ(0, image->GetContentBounds(bounds, &clip));

  auto deep = QVVOffscreen::CreateShared();
  deep->SetupSingleChannel(10, 10, 2);
  uint8_t* bytes = deep->LockBlock(0, true, nullptr);
  const uint16_t small = 0x0100;
  std::memcpy(bytes + 2 * (3 * 256 + 4), &small, 2);
  deep->UnlockBlock(0, true);
  EXPECT_EQ(1, deep->GetContentBounds(bounds, nullptr));
  EXPECT_EQ((SRect{4, 3, 5, 4}), bounds);

  auto opaque = QVVOffscreen::CreateShared();
  opaque->SetupSingleChannel(600, 100, 1);
  opaque->SetInitColor(SInitColor{1, 0xFFFFFFFF, {}});
  EXPECT_EQ(1, opaque->FindContentBounds(bounds)) << "never-written blocks hold the opaque fill";
  EXPECT_EQ((SRect{0, 0, 600, 100}), bounds);
}

TEST_F(QVVOffscreenTest, ContentBoundsFindOneSampleAtEveryWidthAndColumn) {
  // Only the top byte of the sample differs from 0, so each byte of a sample is compared.
  const uint32_t samples[] = {0x80, 0x8000, 0x80000000};
  const int32_t widths[] = {1, 2, 4};
  const int32_t columns[] = {0, 1, 7, 8, 13, 254, 255, 256, 259, 599};
  for (int32_t w = 0; w < 3; ++w) {
    for (int32_t x : columns) {
      SCOPED_TRACE(testing::Message() << "width " << widths[w] << " column " << x);
      auto image = QVVOffscreen::CreateShared();
      image->SetupSingleChannel(600, 300, widths[w]);
      const int32_t index = image->GetBlockIndex(x, 270);
      uint8_t* bytes = image->LockBlock(index, true, nullptr);
      ASSERT_NE(nullptr, bytes);
      std::memcpy(bytes + (270 - 256) * 256 * widths[w] + (x & 255) * widths[w], &samples[w],
                  static_cast<size_t>(widths[w]));
      image->UnlockBlock(index, true);
      ASSERT_NE(nullptr, image->LockBlock(0, true, nullptr)) << "a written block holding nothing";
      image->UnlockBlock(0, true);
      SRect bounds;
      EXPECT_EQ(1, image->GetContentBounds(bounds, nullptr));
      EXPECT_EQ((SRect{x, 270, x + 1, 271}), bounds);
      // Under an opaque fill the never-written blocks are content, the two written ones
      // are transparent but for the sample: with the sample in block 3 (below block 0)
      // nothing left of it is content.
      image->SetInitColor(SInitColor{1, 0xFFFFFFFF, {}});
      EXPECT_EQ(1, image->FindContentBounds(bounds));
      const SRect expected = index == 3 ? SRect{x, 0, 600, 300} : SRect{0, 0, 600, 300};
      EXPECT_EQ(expected, bounds);
    }
  }
}

TEST_F(QVVOffscreenTest, UpdateStateOverRectangles) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(600, 300, 1);
  EXPECT_EQ(1, image->MarkRectUpToDate(SRect{0, 0, 10, 10}));
  EXPECT_TRUE(image->IsBlockUpToDate(0));
  EXPECT_FALSE(image->IsBlockUpToDate(1));
  EXPECT_EQ(1, image->IsRectUpToDate(SRect{0, 0, 256, 256}));
  EXPECT_EQ(0, image->IsRectUpToDate(SRect{0, 0, 257, 10}));
  EXPECT_EQ(1, image->MarkRectChanged(SRect{10, 10, 20, 20}));
  EXPECT_EQ((SRect{10, 10, 20, 20}), image->GetBlockChangedRect(0));
  EXPECT_EQ(1, image->IsRectUpToDate(SRect{30, 30, 40, 40}));
  EXPECT_EQ(0, image->IsRectUpToDate(SRect{15, 15, 40, 40}));
  EXPECT_EQ(1, image->MarkAllChanged());
  EXPECT_EQ(1, image->MarkRectUpToDate(SRect{0, 0, 600, 300}));
  EXPECT_EQ(1, image->MarkRectChanged(SRect{250, 250, 260, 260}));
  SRect changed;
  image->GetChangedBounds(changed, nullptr);
  EXPECT_EQ((SRect{250, 250, 260, 260}), changed);
  image->ClearModified();
  EXPECT_FALSE(image->IsModified());
  EXPECT_EQ(1, image->MarkRectChanged(SRect{512, 0, 600, 256}));
  EXPECT_TRUE(image->IsModified()) << "block 2 left the up-to-date state";
  EXPECT_EQ((SRect{512, 0, 600, 256}), image->GetBlockChangedRect(2));
  EXPECT_EQ(1, image->MarkRectChanged(SRect{512, 0, 768, 256}));
  EXPECT_EQ((SRect{512, 0, 768, 256}), image->GetBlockChangedRect(2)) << "a whole block is wholly pending";
}

TEST_F(QVVOffscreenTest, WriteRegistrationsOfTwoThreads) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(600, 600, 1);
  int a = 0;
  int b = 0;
  ASSERT_EQ(1, image->RegisterAccess(Accessor(a), 1, SRect{0, 0, 100, 100}));
  EXPECT_EQ(1, image->RegisterAccess(Accessor(a), 1, SRect{50, 50, 60, 60})) << "never against itself";
  int32_t sameBlockWrite = -1, otherBlockWrite = -1, sameBlockRead = -1, markSame = -1, markOther = -1;
  std::thread other([&] {
    sameBlockWrite = image->RegisterAccess(Accessor(b), 1, SRect{200, 200, 300, 300});
    otherBlockWrite = image->RegisterAccess(Accessor(b), 1, SRect{300, 0, 400, 100});
    sameBlockRead = image->RegisterAccess(Accessor(b), 0, SRect{0, 0, 10, 10});
    markSame = image->MarkRectChangedInBlock(SRect{5, 5, 6, 6});
    markOther = image->MarkBlockUpToDate(1);
  });
  other.join();
  EXPECT_EQ(0, sameBlockWrite) << "the same block 0";
  EXPECT_EQ(1, otherBlockWrite);
  EXPECT_EQ(1, sameBlockRead);
  EXPECT_EQ(0, markSame);
  EXPECT_EQ(1, markOther);
  EXPECT_EQ(0, image->MarkBlockChanged(1)) << "block 1 is held by the other thread";
  ASSERT_NE(nullptr, image->LockBlock(1, true, nullptr));
  image->UnlockBlock(1, true);
  image->DiscardBlock(1);
  EXPECT_TRUE(image->HasBlockMemory(1)) << "a held block is not discarded";
  image->ReleaseBlockBuffers();
  EXPECT_TRUE(image->HasBlockMemory(1)) << "nothing is released while accessors are registered";
  EXPECT_TRUE(image->HasWriteRegistration());
  image->UnregisterAccess(Accessor(b));
  EXPECT_EQ(1, image->MarkBlockChanged(1));
  image->UnregisterAccess(Accessor(a));
  EXPECT_FALSE(image->HasRegistrations());
  image->DiscardBlock(1);
  EXPECT_FALSE(image->HasBlockMemory(1));
}

}  // namespace
}  // namespace Quivane
