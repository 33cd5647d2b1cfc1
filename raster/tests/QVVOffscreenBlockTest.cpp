#include <cstring>
#include <memory>
#include <vector>

#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenBlock.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

using Block = QVVOffscreenBlock;

uint32_t BigEndianAt(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

std::vector<uint8_t> StreamBytes(const std::shared_ptr<QVDataStream>& stream) {
  return std::vector<uint8_t>(stream->GetBuffer(), stream->GetBuffer() + stream->GetLength());
}

std::vector<uint8_t> WriteChunkBytes(const Block& block, int32_t index, int32_t& length) {
  auto data = std::make_shared<QVDataStream>();
  {
    QVExportStream out(data);
    block.WriteChunk(out, index, length);
    out.Flush();
  }
  return StreamBytes(data);
}

std::shared_ptr<QVDataStream> StreamOf(const std::vector<uint8_t>& bytes) {
  auto data = std::make_shared<QVDataStream>();
  if (!bytes.empty()) data->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  data->Seek(0);
  return data;
}

std::vector<uint8_t> BlockBytes(Block& block) {
  const uint8_t* bytes = block.LockRead();
  std::vector<uint8_t> copy(bytes, bytes + block.GetBufferBytes());
  block.UnlockRead();
  return copy;
}

SBlockLayout FourChannelLayout() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(256, 256, 1);
  return image->GetBlockData();
}

class QVVOffscreenBlockTest : public SwapMemoryTest {
 protected:
  // A 0x21 block whose bytes follow a pattern that compresses but not to nothing.
  void PaintPattern(Block& block) {
    bool isNew = false;
    uint8_t* bytes = block.LockWrite(isNew);
    ASSERT_NE(nullptr, bytes);
    for (uint32_t i = 0; i < block.GetBufferBytes(); ++i) bytes[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    block.UnlockWrite();
  }
};

TEST(SBlockLayoutTest, PackedAndWorkingLayouts) {
  struct Case {
    int32_t format;
    int32_t bits;
    int32_t alphaRow;
    int32_t imageOffset;
    int32_t imageRow;
    int64_t blockBytes;
    int32_t pixelBytes;
  };
  const Case cases[] = {
      {0x01, 1, 32, 0, 0, 8192, 1},
      {0x11, 1, 32, 8192, 32, 16384, 1},
      {0x01, 8, 256, 0, 0, 65536, 1},
      {0x11, 8, 256, 65536, 256, 131072, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << "/" << c.bits);
    SBlockLayout layout;
    SetPackedBlockLayout(layout, c.format, c.bits);
    EXPECT_EQ(c.format | 1, layout.ChannelOrder);
    EXPECT_EQ(c.alphaRow, layout.OffsetAlphaRowBytes);
    EXPECT_EQ(c.imageOffset, layout.OffsetImageBlockBytes);
    EXPECT_EQ(c.imageRow, layout.OffsetImageRowBytes);
    EXPECT_EQ(c.blockBytes, GetBlockBytes(layout));
    EXPECT_EQ(c.pixelBytes, layout.PixelBytes);
    EXPECT_EQ(c.bits == 1 ? 1 : 0, layout.bitPacked);
    EXPECT_EQ(c.format == 0x11 ? 65536 : 0, layout.OffsetImageBlock);
  }
}

TEST(SBlockLayoutTest, DamagedRecordsAreNotAddressable) {
  SBlockLayout layout;
  SetWorkingBlockLayout(layout, 0x11);
  EXPECT_TRUE(IsBlockLayoutAddressable(layout));
  SBlockLayout wrongShift = layout;
  wrongShift.HorizontalBlockShift = 9;
  SBlockLayout hugeRows = layout;
  hugeRows.OffsetImageRowBytes = 1 << 24;
  SBlockLayout negative = layout;
  negative.OffsetAlphaRowBytes = -256;
  SBlockLayout overlapping = layout;
  overlapping.OffsetImageBlockBytes = 100;
  SBlockLayout beyondEnd = layout;
  beyondEnd.OffsetImageBlockBytes = 65537;
  SBlockLayout wideChannels = layout;
  wideChannels.ChannelBytes = 3;
  SBlockLayout narrowRows = layout;
  narrowRows.OffsetAlphaRowBytes = 255;
  narrowRows.OffsetImageRowBytes = 257;
  for (const SBlockLayout& bad :
       {wrongShift, hugeRows, negative, overlapping, beyondEnd, wideChannels, narrowRows}) {
    EXPECT_FALSE(IsBlockLayoutAddressable(bad));
  }
  for (int32_t format : {0x01, 0x11}) {
    SBlockLayout packed;
    SetOneBitBlockLayout(packed, format);
    EXPECT_TRUE(IsBlockLayoutAddressable(packed));
  }
}

TEST(QVVOffscreenBlockStateTest, TransitionsAndModificationCounts) {
  Block block;
  block.Setup(FourChannelLayout());
  EXPECT_EQ(1, block.GetModifyCount()) << "a new block is wholly pending with one change";
  EXPECT_EQ(0u, block.IsUpToDate());
  EXPECT_EQ((SRect{0, 0, 256, 256}), block.GetUpdateRect());

  block.MarkUpToDate();
  EXPECT_EQ(2, block.GetModifyCount());
  EXPECT_EQ(Block::kUpToDate, block.IsUpToDate());
  block.MarkUpToDate();
  EXPECT_EQ(2, block.GetModifyCount()) << "up to date again counts nothing";

  block.MarkRectChanged(SRect{10, 10, 20, 20});
  EXPECT_EQ(3, block.GetModifyCount());
  EXPECT_EQ(Block::kPartlyPending, block.GetFlags());
  EXPECT_EQ((SRect{10, 10, 20, 20}), block.GetUpdateRect());
  EXPECT_TRUE(block.IsUpToDateIn(SRect{30, 30, 40, 40}));
  EXPECT_FALSE(block.IsUpToDateIn(SRect{15, 0, 16, 11}));

  block.MarkRectChanged(SRect{0, 0, 256, 256});
  EXPECT_EQ(3, block.GetModifyCount()) << "pending to pending counts nothing";
  EXPECT_EQ(0u, block.GetFlags()) << "all four edges reached: wholly pending";
  EXPECT_EQ((SRect{0, 0, 256, 256}), block.GetUpdateRect());
}

TEST(QVVOffscreenBlockStateTest, RectanglesAreCutToTheBlock) {
  struct Case {
    SRect first;
    SRect second;
    uint32_t flags;
    SRect result;
  };
  const Case cases[] = {
      {{-5, 10, 300, 20}, {}, Block::kPartlyPending, {0, 10, 256, 20}},
      {{-5, 10, 300, 20}, {0, 0, 256, 256}, 0, {0, 0, 256, 256}},
      {{10, 10, 20, 20}, {-1, 200, 30, 300}, Block::kPartlyPending, {0, 10, 30, 256}},
      {{-1, -1, 257, 100}, {100, 100, 300, 300}, 0, {0, 0, 256, 256}},
      {{0, 0, 256, 255}, {}, Block::kPartlyPending, {0, 0, 256, 255}},
  };
  for (const Case& c : cases) {
    Block block;
    block.Setup(FourChannelLayout());
    block.MarkUpToDate();
    block.MarkRectChanged(c.first);
    if (!c.second.IsEmpty()) block.MarkRectChanged(c.second);
    EXPECT_EQ(c.flags, block.GetFlags());
    EXPECT_EQ(c.result, block.GetUpdateRect());
  }
}

TEST_F(QVVOffscreenBlockTest, CopyOfALockedBlockSharesThePixelsButNotTheLocks) {
  Block block;
  block.Setup(FourChannelLayout());
  PaintPattern(block);
  bool isNew = true;
  ASSERT_NE(nullptr, block.LockWrite(isNew));
  const QVSwapMemoryBlockCollector* collector = block.GetMemory()->GetRawBlock()->GetCollector();
  ASSERT_TRUE(collector->HasLockedSlot());
  {
    const Block copy(block);
    EXPECT_EQ(copy.GetMemory(), block.GetMemory());
    EXPECT_EQ(0, copy.GetWriteLocks());
    EXPECT_EQ(0, copy.GetReadLocks());
  }
  // The copy's end left the original's lock alone: the pixels cannot be evicted under it.
  EXPECT_TRUE(collector->HasLockedSlot());
  EXPECT_EQ(1, block.GetWriteLocks());
  block.UnlockWrite();
  EXPECT_FALSE(collector->HasLockedSlot());
}

TEST_F(QVVOffscreenBlockTest, ChunkRoundTripIsBitExact) {
  Block block;
  block.Setup(FourChannelLayout());
  PaintPattern(block);
  int32_t length = 0;
  const std::vector<uint8_t> chunk = WriteChunkBytes(block, 7, length);

  ASSERT_EQ(chunk.size(), static_cast<size_t>(length));
  EXPECT_EQ(static_cast<uint32_t>(length), BigEndianAt(chunk, 0));
  EXPECT_EQ(19u, BigEndianAt(chunk, 4));
  EXPECT_EQ(0, chunk[8]);
  EXPECT_EQ('B', chunk[9]);
  EXPECT_EQ(7u, BigEndianAt(chunk, 46));
  EXPECT_EQ(327680u, BigEndianAt(chunk, 50));
  EXPECT_EQ(256u, BigEndianAt(chunk, 54));
  EXPECT_EQ(256u, BigEndianAt(chunk, 58));
  EXPECT_EQ(1u, BigEndianAt(chunk, 62));
  const uint32_t compressed = BigEndianAt(chunk, 66);
  EXPECT_EQ(108u + compressed, chunk.size());
  const uint32_t zlibCount = chunk[70] | (chunk[71] << 8) | (chunk[72] << 16) | (uint32_t{chunk[73]} << 24);
  EXPECT_EQ(compressed - 4, zlibCount) << "the zlib stream is preceded by its little-endian count";
  EXPECT_EQ(0x78, chunk[74]) << "a zlib stream with a 15-bit window";
  EXPECT_EQ(17u, BigEndianAt(chunk, 70 + compressed));

  Block loaded;
  loaded.Setup(FourChannelLayout());
  loaded.MarkUpToDate();
  QVImportStream in(StreamOf(chunk));
  EXPECT_EQ(1, loaded.ReadChunk(in, 7));
  EXPECT_EQ(static_cast<int64_t>(chunk.size()), in.GetPosition());
  EXPECT_EQ(0u, loaded.IsUpToDate()) << "a read chunk leaves the block wholly pending";
  EXPECT_EQ(0u, loaded.GetFlags());
  ASSERT_TRUE(loaded.HasMemory());
  EXPECT_EQ(BlockBytes(block), BlockBytes(loaded));

  int32_t againLength = 0;
  EXPECT_EQ(chunk, WriteChunkBytes(loaded, 7, againLength)) << "written again, byte for byte";
}

TEST_F(QVVOffscreenBlockTest, BlockWithoutMemoryWritesTheShortChunk) {
  Block block;
  block.Setup(FourChannelLayout());
  int32_t length = 0;
  const std::vector<uint8_t> chunk = WriteChunkBytes(block, 3, length);
  EXPECT_EQ(104, length);
  ASSERT_EQ(104u, chunk.size());
  EXPECT_EQ(0u, BigEndianAt(chunk, 62));
  EXPECT_EQ(17u, BigEndianAt(chunk, 66));

  Block fresh;
  QVImportStream in(StreamOf(chunk));
  EXPECT_EQ(1, fresh.ReadChunk(in, 3));
  EXPECT_FALSE(fresh.HasMemory());
  EXPECT_EQ(0u, fresh.GetFlags());
  EXPECT_EQ((SRect{0, 0, 256, 256}), fresh.GetUpdateRect());
  EXPECT_EQ(327680u, fresh.GetBufferBytes());
}

TEST_F(QVVOffscreenBlockTest, ChunkOfAnotherBlockIsLeftUnread) {
  Block block;
  block.Setup(FourChannelLayout());
  PaintPattern(block);
  int32_t length = 0;
  std::vector<uint8_t> chunk = WriteChunkBytes(block, 4, length);
  std::vector<uint8_t> renamed = chunk;
  renamed[9] = 'X';

  for (const auto& [bytes, index] : {std::pair{chunk, 5}, std::pair{renamed, 4}}) {
    Block target;
    target.Setup(FourChannelLayout());
    target.MarkUpToDate();
    std::vector<uint8_t> prefixed = {1, 2, 3};
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    QVImportStream in(StreamOf(prefixed));
    in.SetPosition(3);
    EXPECT_EQ(0, target.ReadChunk(in, index));
    EXPECT_EQ(3, in.GetPosition());
    EXPECT_FALSE(target.HasMemory());
    EXPECT_EQ(Block::kUpToDate, target.IsUpToDate());
  }
}

TEST_F(QVVOffscreenBlockTest, DamagedChunksReadAsEmptyBlocks) {
  Block block;
  block.Setup(FourChannelLayout());
  PaintPattern(block);
  int32_t length = 0;
  const std::vector<uint8_t> chunk = WriteChunkBytes(block, 0, length);
  const auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> bytes = chunk;
    bytes[at] = static_cast<uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<uint8_t>(value);
    return bytes;
  };
  std::vector<uint8_t> truncated(chunk.begin(), chunk.begin() + 500);
  std::vector<uint8_t> badCount = chunk;
  badCount[73] = 0x7F;  // the little-endian zlib count now lies far beyond the data
  std::vector<uint8_t> badStream = chunk;
  badStream[74] = 0x00;  // not a zlib header
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"truncated data", truncated},
      {"length beyond the stream", patched(66, 0x7FFFFFF0)},
      {"negative length", patched(66, 0xFFFFFFF0)},
      {"length below the frame", patched(66, 2)},
      {"wrong byte size", patched(50, 65536)},
      {"wrong width", patched(54, 512)},
      {"zlib count beyond the data", badCount},
      {"damaged zlib stream", badStream},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    Block target;
    target.Setup(FourChannelLayout());
    PaintPattern(target);
    QVImportStream in(StreamOf(bytes));
    int32_t result = -1;
    try {
      result = target.ReadChunk(in, 0);
      if (target.HasMemory()) BlockBytes(target);
      // A zlib stream that only fails when expanded is reported on the first lock.
    } catch (const QVException& e) {
      EXPECT_EQ(400, e.GetCode());
      EXPECT_EQ(std::string("damaged zlib stream"), name);
      continue;
    }
    EXPECT_EQ(1, result);
    EXPECT_FALSE(target.HasMemory());
    EXPECT_EQ(0u, target.GetFlags());
    EXPECT_EQ(327680u, target.GetBufferBytes());
    EXPECT_LE(in.GetPosition(), static_cast<int64_t>(bytes.size()));
  }
}

SBlockLayout OneBitLayout(int32_t format) {
  SBlockLayout layout;
  SetOneBitBlockLayout(layout, format);
  return layout;
}

// An 8-bit 0x11 block chunk whose every sample is `sample`.
std::vector<uint8_t> EightBitChunk(uint8_t sample) {
  SBlockLayout working;
  SetWorkingBlockLayout(working, 0x11);
  Block block;
  block.Setup(working);
  bool isNew = false;
  uint8_t* bytes = block.LockWrite(isNew);
  std::memset(bytes, sample, block.GetBufferBytes());
  block.UnlockWrite();
  int32_t length = 0;
  return WriteChunkBytes(block, 2, length);
}

TEST_F(QVVOffscreenBlockTest, OneBitBlocksTravelAsEightBitChunks) {
  Block packed;
  packed.Setup(OneBitLayout(0x11));
  bool isNew = false;
  uint8_t* bits = packed.LockWrite(isNew);
  std::memset(bits, 0xFF, 8192);  // alpha all set
  for (int32_t i = 0; i < 8192; ++i) bits[8192 + i] = static_cast<uint8_t>(i % 2 ? 0xA5 : 0x00);
  packed.UnlockWrite();

  auto data = std::make_shared<QVDataStream>();
  int32_t length = 0;
  {
    QVExportStream out(data);
    WriteOneBitBlockChunk(out, 2, length, OneBitLayout(0x11), packed);
    out.Flush();
  }
  const std::vector<uint8_t> chunk = StreamBytes(data);
  ASSERT_EQ(static_cast<size_t>(length), chunk.size());
  EXPECT_EQ(131072u, BigEndianAt(chunk, 50)) << "written as an 8-bit block";

  SBlockLayout working;
  SetWorkingBlockLayout(working, 0x11);
  Block expanded;
  expanded.Setup(working);
  QVImportStream in(StreamOf(chunk));
  ASSERT_EQ(1, expanded.ReadChunk(in, 2));
  const std::vector<uint8_t> samples = BlockBytes(expanded);
  EXPECT_EQ(std::vector<uint8_t>(65536, 255), std::vector<uint8_t>(samples.begin(), samples.begin() + 65536));
  // Image byte 1 of row 0 is 0xA5 = 10100101: samples 8 to 15.
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 255, 0, 0, 255, 0, 255}),
            std::vector<uint8_t>(samples.begin() + 65536 + 8, samples.begin() + 65536 + 16));
  EXPECT_EQ(0, samples[65536]);

  Block back;
  back.Setup(OneBitLayout(0x11));
  QVImportStream again(StreamOf(chunk));
  ASSERT_EQ(1, ReadOneBitBlockChunk(again, 2, OneBitLayout(0x11), back));
  EXPECT_EQ(BlockBytes(packed), BlockBytes(back)) << "packed again bit for bit";
}

TEST_F(QVVOffscreenBlockTest, EightBitSamplesBecomeBitsAtHalfScale) {
  for (const auto& [sample, expected] :
       {std::pair<uint8_t, uint8_t>{127, 0x00}, {128, 0xFF}, {0, 0x00}, {255, 0xFF}}) {
    Block packed;
    packed.Setup(OneBitLayout(0x11));
    QVImportStream in(StreamOf(EightBitChunk(sample)));
    ASSERT_EQ(1, ReadOneBitBlockChunk(in, 2, OneBitLayout(0x11), packed));
    EXPECT_EQ(std::vector<uint8_t>(16384, expected), BlockBytes(packed)) << int{sample};
    EXPECT_EQ(0u, packed.GetFlags());
  }
  Block packed;
  packed.Setup(OneBitLayout(0x11));
  QVImportStream in(StreamOf(EightBitChunk(200)));
  EXPECT_EQ(0, ReadOneBitBlockChunk(in, 5, OneBitLayout(0x11), packed));
  EXPECT_FALSE(packed.HasMemory());
  EXPECT_THROW(ReadOneBitBlockChunk(in, 2, OneBitLayout(0x01), packed), QVException)
      << "layout of another size";
}

}  // namespace
}  // namespace Quivane
