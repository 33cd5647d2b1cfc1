#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/tests/ElementTestDocument.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/swap/QVCompressedMemoryStream.h"
#include "foundation/swap/QVSwapCompressedMemoryBlock.h"
#include "foundation/swap/tests/ZLibFrames.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::DeclaredDocument;
using Testing::RunSQLiteShell;
using Testing::TestElement;
using Testing::ZlibFrame;

constexpr int32_t kOffscreenIndex = 3;

std::vector<uint8_t> BlockBytes(QVVOffscreen& image, int32_t index) {
  const QVVOffscreenBlock& block = image.GetBlock(index);
  if (!block.HasMemory()) return {};
  const uint8_t* bytes = image.LockBlock(index, false, nullptr);
  std::vector<uint8_t> copy(bytes, bytes + block.GetBufferBytes());
  image.UnlockBlock(index, false);
  return copy;
}

// Writes a pattern that differs per block and per byte into the given blocks.
void Paint(QVVOffscreen& image, const std::vector<int32_t>& blocks) {
  for (int32_t index : blocks) {
    uint8_t* bytes = image.LockBlock(index, true, nullptr);
    ASSERT_NE(bytes, nullptr);
    const uint32_t size = image.GetBlock(index).GetBufferBytes();
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + index * 17 + (i >> 8) * 7);
    image.UnlockBlock(index, true);
  }
}

// The 8-bit form of a one-bit block: planes of 256-byte rows, a set bit read as 255.
std::vector<uint8_t> ExpandBits(const std::vector<uint8_t>& packed, int32_t planes) {
  std::vector<uint8_t> expanded;
  for (int32_t plane = 0; plane < planes; ++plane) {
    for (int32_t y = 0; y < 256; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        const uint8_t byte = packed[static_cast<size_t>(plane * 8192 + y * 32 + x / 8)];
        expanded.push_back(((byte >> (7 - x % 8)) & 1) ? 255 : 0);
      }
    }
  }
  return expanded;
}

// What the independent decoder printed: one line per record.
struct SDecoded {
  std::vector<int64_t> parameter, fill, sizes, status;
  std::vector<std::vector<int64_t>> blocks;  // index, buffer bytes, offset in pixels or -1
  std::vector<uint8_t> pixels;
  std::string output;
};

std::vector<int64_t> Numbers(std::istringstream& line) {
  std::vector<int64_t> values;
  for (int64_t v; line >> v;) values.push_back(v);
  return values;
}

SDecoded Decode(const std::string& document, const std::string& pixelsFile) {
  const auto script = std::filesystem::path(QV_TEST_SOURCE_DIR) / "decode_stored_offscreen.py";
  const std::string command = "python3 '" + script.string() + "' '" + document + "' " +
                              std::to_string(kOffscreenIndex) + " '" + pixelsFile + "' 2>&1";
  SDecoded decoded;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) decoded.output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << decoded.output;
  }
  std::istringstream lines(decoded.output);
  for (std::string text; std::getline(lines, text);) {
    std::istringstream line(text);
    std::string kind;
    line >> kind;
    if (kind == "parameter") decoded.parameter = Numbers(line);
    if (kind == "fill") decoded.fill = Numbers(line);
    if (kind == "sizes") decoded.sizes = Numbers(line);
    if (kind == "status") decoded.status = Numbers(line);
    if (kind == "block") decoded.blocks.push_back(Numbers(line));
  }
  std::ifstream in(pixelsFile, std::ios::binary);
  decoded.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return decoded;
}

class QVVOffscreenStorageTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVVOffscreenStorage::DefineSchemes(*doc.schemes);
    canvas = TestElement::Create(doc.canvas, nullptr, 1);
    layer = TestElement::Create(doc.layer, canvas, 2);
  }

  QVVOffscreen::Pointer NewImage() {
    return QVVOffscreen::CreateShared(doc.offscreen, layer, kOffscreenIndex);
  }

  void Open(QVDB& db) { db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false); }

  bool SaveImage(QVVOffscreen& image, bool force) {
    QVDB db;
    Open(db);
    const bool written = QVVOffscreenStorage::Save(db, image, force);
    db.Close();
    return written;
  }

  QVVOffscreen::Pointer LoadImage() {
    QVDB db;
    Open(db);
    QVDBTable table;
    table.Bind(db, QVString("Offscreen"));
    QVDBTableRow row;
    EXPECT_TRUE(SelectElementRow(table, row, doc.offscreen, kOffscreenIndex, layer.get()));
    QVVOffscreen::Pointer image = NewImage();
    QVVOffscreenStorage::LoadFromOffscreenRow(db, *image, table, row);
    return image;
  }

  std::string Sql(const std::string& sql) const { return RunSQLiteShell(path, sql); }

  DBTestFolder folder;
  std::string path = folder.File("page.vqd");
  DeclaredDocument doc;
  std::shared_ptr<TestElement> canvas, layer;
};

struct SFormatCase {
  int32_t code;
  int32_t channelBytes;  // 0: one bit per sample
};

TEST_F(QVVOffscreenStorageTest, EveryFormatReadsBackPixelExactAndDecodesIndependently) {
  const SFormatCase cases[] = {{0x01, 1}, {0x01, 2}, {0x11, 1}, {0x11, 2}, {0x21, 1}, {0x21, 2},
                               {0x41, 1}, {0x41, 2}, {0x21, 4}, {0x01, 0}, {0x11, 0}};
  // 5 x 2 blocks: enough for the blocks to be compressed by more than one worker.
  const std::vector<int32_t> painted = {0, 2, 3, 4, 7, 9};
  for (const SFormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " bytes " << c.channelBytes);
    std::filesystem::remove(path);
    QVVOffscreen::Pointer image = NewImage();
    if (c.channelBytes == 0) {
      image->CreateBitPacked(1100, 300, c.code);
    } else {
      image->Create(1100, 300, c.channelBytes, c.code);
    }
    SInitColor fill;
    fill.DoInitialize = 1;
    fill.AlphaValue = 0x80000000u;
    if (c.code != 0x01) fill.ImageValues.assign(c.code == 0x11 ? 1 : 4, 0x12345678u);
    image->SetInitColor(fill);
    Paint(*image, painted);
    image->MarkBlockUpToDate(3);
    ASSERT_TRUE(SaveImage(*image, false));

    QVVOffscreen::Pointer loaded = LoadImage();
    EXPECT_EQ(loaded->GetWidth(), 1100u);
    EXPECT_EQ(loaded->GetHeight(), 300u);
    EXPECT_TRUE(loaded->GetBlockData() == image->GetBlockData());
    EXPECT_TRUE(loaded->GetInitColor() == fill);
    for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
      EXPECT_EQ(BlockBytes(*loaded, i), BlockBytes(*image, i)) << "block " << i;
      EXPECT_EQ(loaded->IsBlockUpToDate(i), i == 3) << "block " << i;
    }
    EXPECT_FALSE(loaded->IsModified());

    const SDecoded decoded = Decode(path, folder.File("pixels.bin"));
    ASSERT_EQ(decoded.parameter.size(), 20u) << decoded.output;
    EXPECT_EQ(decoded.parameter[0], 1100);
    EXPECT_EQ(decoded.parameter[1], 300);
    EXPECT_EQ(decoded.parameter[4], c.code);
    EXPECT_EQ(decoded.parameter[5], c.channelBytes == 0 ? 1 : c.channelBytes);
    EXPECT_EQ(decoded.parameter[18], c.channelBytes == 0 ? 1 : 0);  // one-bit flag
    EXPECT_EQ(decoded.parameter[19], c.channelBytes == 0 ? 1 : 0);  // expanded flag
    std::vector<int64_t> expectedFill = {1, 0x80000000LL};
    for (uint32_t v : fill.ImageValues) expectedFill.push_back(v);
    EXPECT_EQ(decoded.fill, expectedFill);
    EXPECT_EQ(decoded.status, (std::vector<int64_t>{1, 1, 1, 0, 1, 1, 1, 1, 1, 1}));
    ASSERT_EQ(decoded.blocks.size(), 10u);
    for (int32_t i = 0; i < 10; ++i) {
      const std::vector<int64_t>& block = decoded.blocks[static_cast<size_t>(i)];
      std::vector<uint8_t> expected = BlockBytes(*image, i);
      if (c.channelBytes == 0 && !expected.empty()) expected = ExpandBits(expected, c.code == 0x11 ? 2 : 1);
      if (expected.empty()) {
        EXPECT_EQ(block[2], -1) << "block " << i;
        continue;
      }
      ASSERT_GE(block[2], 0) << "block " << i;
      ASSERT_EQ(block[1], static_cast<int64_t>(expected.size()));
      ASSERT_LE(static_cast<size_t>(block[2]) + expected.size(), decoded.pixels.size());
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded.pixels.begin() + block[2]))
          << "block " << i;
    }
  }
}

TEST_F(QVVOffscreenStorageTest, EmptyImageStoresItsLayoutAndAnEmptyChunkPerBlock) {
  QVVOffscreen::Pointer image = NewImage();
  image->Create(300, 200, 1, 0x21);
  ASSERT_TRUE(SaveImage(*image, false));
  const SDecoded decoded = Decode(path, folder.File("pixels.bin"));
  EXPECT_EQ(decoded.parameter, (std::vector<int64_t>{300,  200, 2,   1,     33,  1,   4, 5, 65536, 4,
                                                     1024, 1,   256, 65536, 256, 256, 8, 8, 0,     0}))
      << decoded.output;
  ASSERT_EQ(decoded.blocks.size(), 2u);
  EXPECT_EQ(decoded.blocks[0], (std::vector<int64_t>{0, 327680, -1}));
  EXPECT_EQ(decoded.blocks[1], (std::vector<int64_t>{1, 327680, -1}));
  EXPECT_EQ(decoded.fill, (std::vector<int64_t>{0, 0}));
  EXPECT_TRUE(decoded.pixels.empty());
}

TEST_F(QVVOffscreenStorageTest, UnforcedSaveOfUnchangedImageRewritesNothing) {
  QVVOffscreen::Pointer image = NewImage();
  image->Create(600, 300, 1, 0x21);
  Paint(*image, {1});
  EXPECT_TRUE(SaveImage(*image, false));
  EXPECT_FALSE(image->IsModified());
  // The file change counter in the database header (big-endian, at byte 24) moves with
  // every transaction that writes the file, whatever the connection sets up.
  const auto changeCounter = [&] {
    std::ifstream file(path, std::ios::binary);
    file.seekg(24);
    uint8_t bytes[4] = {};
    file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    EXPECT_TRUE(file.good());
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  };
  const uint32_t saved = changeCounter();

  EXPECT_FALSE(SaveImage(*image, false));
  EXPECT_EQ(changeCounter(), saved);
  EXPECT_FALSE(LoadImage()->IsModified());
  QVVOffscreen::Pointer reloaded = LoadImage();
  EXPECT_FALSE(SaveImage(*reloaded, false));
  EXPECT_EQ(changeCounter(), saved);

  // A forced save writes and leaves the image's own changes as they were.
  Paint(*image, {2});
  EXPECT_TRUE(SaveImage(*image, true));
  const uint32_t forced = changeCounter();
  EXPECT_NE(forced, saved);
  EXPECT_TRUE(image->IsModified());
  // SQLite leaves pages alone that would get the bytes they hold, so the stored row is
  // changed behind the image's back: only a real rewrite restores it.
  ASSERT_EQ(Sql("UPDATE Offscreen SET BlockData = x'00';"), "");
  const uint32_t changed = changeCounter();
  EXPECT_TRUE(SaveImage(*image, false));
  const uint32_t unforced = changeCounter();
  EXPECT_NE(unforced, changed);
  EXPECT_FALSE(SaveImage(*image, false));
  EXPECT_EQ(changeCounter(), unforced);
  EXPECT_EQ(BlockBytes(*LoadImage(), 2), BlockBytes(*image, 2));
  EXPECT_EQ(Sql("SELECT count(*), CanvasId, LayerId FROM Offscreen;"), "1|1|2\n");
}

// Stored blobs assembled field by field, as another writer could have made them.
class StoredBlobs {
 public:
  StoredBlobs() : m_stream(std::make_shared<QVDataStream>()), m_out(m_stream) {}
  QVExportStream& Out() { return m_out; }
  QVData Take() {
    m_out.Flush();
    QVData data;
    m_stream->SwapData(data);
    return data;
  }

 private:
  std::shared_ptr<QVDataStream> m_stream;
  QVExportStream m_out;
};

void WriteTag(QVExportStream& out, const char16_t* text) { out.WriteString(QVString(text)); }

// An "Attribute" blob of a 300 x 200 single-channel image with the given fields.
struct SAttributeFields {
  int32_t headerLength = 16;
  std::vector<int32_t> parameter = {300, 200, 2, 1, 1, 1, 0, 1, 0, 0, 0, 1, 256, 0, 256, 256, 8, 8, 0, 0};
  const char16_t* parameterTag = u"Parameter";
  int32_t initHeader = 20, initElement = 4;
  std::vector<uint32_t> initValues;
  uint32_t doInitialize = 1, alpha = 0x40000000;
  int32_t listHeader = 12, listElement = 4;
  std::vector<int32_t> lengths = {100, 100};
  int32_t lengthOverrun = 0;
};

QVData BuildAttributeBlob(const SAttributeFields& f) {
  const auto section = [](auto writer) {
    StoredBlobs blob;
    writer(blob.Out());
    return blob.Take();
  };
  const QVData parameter = section([&](QVExportStream& out) {
    WriteTag(out, f.parameterTag);
    for (int32_t v : f.parameter) out.WriteInt32(v);
  });
  const QVData initColor = section([&](QVExportStream& out) {
    WriteTag(out, u"InitColor");
    out.WriteInt32(f.initHeader);
    out.WriteUInt32(f.doInitialize);
    out.WriteUInt32(f.alpha);
    out.WriteInt32(static_cast<int32_t>(f.initValues.size()));
    out.WriteInt32(f.initElement);
    for (int32_t i = 20; i < f.initHeader; ++i) out.WriteUInt8(0xEE);
    for (uint32_t v : f.initValues) {
      out.WriteUInt32(v);
      for (int32_t i = 4; i < f.initElement; ++i) out.WriteUInt8(0xEE);
    }
  });
  const QVData blockSize = section([&](QVExportStream& out) {
    WriteTag(out, u"BlockSize");
    out.WriteInt32(f.listHeader);
    out.WriteInt32(static_cast<int32_t>(f.lengths.size()));
    out.WriteInt32(f.listElement);
    for (int32_t i = 12; i < f.listHeader; ++i) out.WriteUInt8(0xEE);
    for (int32_t v : f.lengths) {
      out.WriteInt32(v);
      for (int32_t i = 4; i < f.listElement; ++i) out.WriteUInt8(0xEE);
    }
  });
  StoredBlobs blob;
  blob.Out().WriteInt32(f.headerLength);
  blob.Out().WriteInt32(parameter.GetSize());
  blob.Out().WriteInt32(initColor.GetSize());
  blob.Out().WriteInt32(blockSize.GetSize() + f.lengthOverrun);
  for (int32_t i = 16; i < f.headerLength; ++i) blob.Out().WriteUInt8(0);
  for (const QVData* part : {&parameter, &initColor, &blockSize})
    blob.Out().WriteBytes(part->GetBuffer(), part->GetSize());
  return blob.Take();
}

// Chunks of a single-channel 8-bit image, one per given index, then the status section.
QVData BuildBlockData(const std::vector<int32_t>& chunkIndices, bool withStatus, QVVOffscreen* painted) {
  StoredBlobs blob;
  for (int32_t index : chunkIndices) {
    int32_t length = 0;
    painted->GetBlock(index).WriteChunk(blob.Out(), index, length);
  }
  if (withStatus) {
    WriteTag(blob.Out(), u"BlockStatus");
    for (int32_t v : {12, 2, 4, 0, 1}) blob.Out().WriteInt32(v);
  }
  return blob.Take();
}

TEST_F(QVVOffscreenStorageTest, SectionsOfLaterWritersAreReadByTheirStoredLengths) {
  SAttributeFields fields;
  fields.headerLength = 24;
  fields.initHeader = 24;
  fields.initElement = 8;
  fields.initValues = {0xAABBCCDD};
  fields.listHeader = 16;
  fields.listElement = 8;
  fields.lengths = {7, 9};
  SStoredOffscreenAttribute stored;
  ASSERT_EQ(QVVOffscreenStorage::ReadAttribute(BuildAttributeBlob(fields), stored), 1);
  EXPECT_EQ(stored.width, 300);
  EXPECT_EQ(stored.layout.OffsetAlphaRowBytes, 256);
  EXPECT_EQ(stored.initColor.DoInitialize, 1u);
  EXPECT_EQ(stored.initColor.AlphaValue, 0x40000000u);
  EXPECT_EQ(stored.initColor.ImageValues, (std::vector<uint32_t>{0xAABBCCDD}));
  EXPECT_EQ(stored.blockLengths, (std::vector<int32_t>{7, 9}));
  EXPECT_TRUE(QVVOffscreenStorage::IsValidAttribute(stored));

  // A writer that stopped before the two flags.
  fields.parameter.resize(18);
  ASSERT_EQ(QVVOffscreenStorage::ReadAttribute(BuildAttributeBlob(fields), stored), 1);
  EXPECT_EQ(stored.layout.bitPacked, 0);
  EXPECT_EQ(stored.expanded, 0);
}

TEST_F(QVVOffscreenStorageTest, ChunksOfOtherBlocksAreTriedForTheNextBlock) {
  QVVOffscreen::Pointer source = NewImage();
  source->Create(300, 200, 1, 0x01);
  Paint(*source, {0, 1});
  const QVData attribute = BuildAttributeBlob(SAttributeFields{});
  struct SCase {
    std::vector<int32_t> chunks;
    bool has0, has1;
  };
  // Only block 1's chunk; both in order; a chunk for a block the image lacks, then block 1.
  for (const SCase& c : {SCase{{1}, false, true}, SCase{{0, 1}, true, true}, SCase{{1, 0}, false, true}}) {
    QVVOffscreen::Pointer image = NewImage();
    QVVOffscreenStorage::ReadBlobs(*image, attribute, BuildBlockData(c.chunks, true, source.get()));
    EXPECT_EQ(image->HasBlockMemory(0), c.has0);
    EXPECT_EQ(image->HasBlockMemory(1), c.has1);
    if (c.has1) {
      EXPECT_EQ(BlockBytes(*image, 1), BlockBytes(*source, 1));
    }
  }
}

TEST_F(QVVOffscreenStorageTest, MissingBlockStatusLoadsUpToDateAndRefreshesOnNextSave) {
  QVVOffscreen::Pointer source = NewImage();
  source->Create(300, 200, 1, 0x01);
  Paint(*source, {0});
  QVVOffscreen::Pointer image = NewImage();
  QVVOffscreenStorage::ReadBlobs(*image, BuildAttributeBlob(SAttributeFields{}),
                                 BuildBlockData({0, 1}, false, source.get()));
  EXPECT_EQ(image->GetRefreshOnSave(), 1);
  EXPECT_TRUE(image->IsBlockUpToDate(0));
  EXPECT_TRUE(image->IsBlockUpToDate(1));
  EXPECT_EQ(BlockBytes(*image, 0), BlockBytes(*source, 0));
  EXPECT_TRUE(SaveImage(*image, false));
  EXPECT_EQ(image->GetRefreshOnSave(), 0);
  QVVOffscreen::Pointer reloaded = LoadImage();
  EXPECT_EQ(reloaded->GetRefreshOnSave(), 0);
  EXPECT_EQ(BlockBytes(*reloaded, 0), BlockBytes(*source, 0));

  // With the states: the stored ones.
  QVVOffscreen::Pointer withStatus = NewImage();
  withStatus->SetRefreshOnSave(1);
  QVVOffscreenStorage::ReadBlobs(*withStatus, BuildAttributeBlob(SAttributeFields{}),
                                 BuildBlockData({0, 1}, true, source.get()));
  EXPECT_EQ(withStatus->GetRefreshOnSave(), 0) << "the stored states replace an earlier request";
  EXPECT_TRUE(withStatus->IsBlockUpToDate(0));
  EXPECT_FALSE(withStatus->IsBlockUpToDate(1));
}

TEST_F(QVVOffscreenStorageTest, AttributesThatNoFormatMakesAreRefusedWithReadError) {
  struct SCase {
    const char* name;
    void (*change)(SAttributeFields&);
  };
  const SCase cases[] = {
      {"valid", [](SAttributeFields&) {}},
      {"unknown format", [](SAttributeFields& f) { f.parameter[4] = 0x31; }},
      {"three-byte channels", [](SAttributeFields& f) { f.parameter[5] = 3; }},
      {"block size 128",
       [](SAttributeFields& f) { f.parameter[14] = f.parameter[15] = 128, f.parameter[16] = 7; }},
      {"alpha row too long", [](SAttributeFields& f) { f.parameter[12] = 4096; }},
      {"too few columns", [](SAttributeFields& f) { f.parameter[2] = 1; }},
      {"too many rows", [](SAttributeFields& f) { f.parameter[3] = 9; }},
      {"negative width", [](SAttributeFields& f) { f.parameter[0] = -5; }},
      {"one-bit not expanded", [](SAttributeFields& f) { f.parameter[18] = 1; }},
      {"lengths for three blocks",
       [](SAttributeFields& f) {
         f.lengths = {1, 2, 3};
       }},
      {"other tag", [](SAttributeFields& f) { f.parameterTag = u"Parameters"; }},
      {"section past the blob", [](SAttributeFields& f) { f.lengthOverrun = 4; }},
      {"short header", [](SAttributeFields& f) { f.headerLength = 12; }},
      {"list element size 2", [](SAttributeFields& f) { f.listElement = 2; }},
      {"fill header 8", [](SAttributeFields& f) { f.initHeader = 8; }},
  };
  for (const SCase& c : cases) {
    SAttributeFields fields;
    c.change(fields);
    QVVOffscreen::Pointer image = NewImage();
    const QVData attribute = BuildAttributeBlob(fields);
    if (std::string(c.name) == "valid") {
      EXPECT_NO_THROW(QVVOffscreenStorage::ReadBlobs(*image, attribute, QVData()));
      EXPECT_EQ(image->GetBlockCount(), 2);
      continue;
    }
    try {
      QVVOffscreenStorage::ReadBlobs(*image, attribute, QVData());
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), QVVOffscreenStorage::kReadError) << c.name;
      EXPECT_EQ(image->GetBlockCount(), 0) << c.name;
    }
  }
}

TEST_F(QVVOffscreenStorageTest, DamagedChunkReadsAsFillAndLaterBlocksStillLoad) {
  QVVOffscreen::Pointer source = NewImage();
  source->Create(300, 200, 1, 0x01);
  Paint(*source, {0, 1});
  const QVData good = BuildBlockData({0, 1}, true, source.get());
  const uint8_t* head = good.GetBuffer();
  const int32_t firstLength = (head[0] << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
  // Inside block 0's compressed data; the buffer size field of block 0.
  for (int32_t offset : {firstLength - 60, 4 + 4 + 38 + 4}) {
    QVData damaged = good;
    damaged.GetWritableBuffer()[offset] ^= 0x5A;
    QVVOffscreen::Pointer image = NewImage();
    QVVOffscreenStorage::ReadBlobs(*image, BuildAttributeBlob(SAttributeFields{}), damaged);
    EXPECT_FALSE(image->HasBlockMemory(0)) << offset;
    EXPECT_EQ(BlockBytes(*image, 1), BlockBytes(*source, 1)) << offset;
  }
  // Cut off inside block 1: block 0 intact, block 1 empty.
  QVData cut(good.GetBuffer(), firstLength + 70);
  QVVOffscreen::Pointer image = NewImage();
  QVVOffscreenStorage::ReadBlobs(*image, BuildAttributeBlob(SAttributeFields{}), cut);
  EXPECT_EQ(BlockBytes(*image, 0), BlockBytes(*source, 0));
  EXPECT_FALSE(image->HasBlockMemory(1));
  EXPECT_EQ(image->GetRefreshOnSave(), 1);
}

TEST_F(QVVOffscreenStorageTest, ChunksDeflatedByZlibStillLoad) {
  QVVOffscreen::Pointer source = NewImage();
  source->Create(300, 200, 1, 0x01);
  Paint(*source, {0, 1});
  for (int level : {Z_DEFAULT_COMPRESSION, 1, 9}) {
    SCOPED_TRACE(level);
    StoredBlobs blob;
    QVExportStream& out = blob.Out();
    for (int32_t index : {0, 1}) {
      const std::vector<uint8_t> pixels = BlockBytes(*source, index);
      const std::vector<uint8_t> frame = ZlibFrame(pixels, level);
      const int64_t start = out.GetPosition();
      out.WriteInt32(0);
      WriteTag(out, u"BlockDataBeginChunk");
      for (int32_t v :
           {index, static_cast<int32_t>(pixels.size()), 256, 256, 1, static_cast<int32_t>(frame.size())})
        out.WriteInt32(v);
      out.WriteBytes(frame.data(), static_cast<int32_t>(frame.size()));
      WriteTag(out, u"BlockDataEndChunk");
      const int64_t end = out.GetPosition();
      out.SetPosition(start);
      out.WriteInt32(static_cast<int32_t>(end - start));
      out.SetPosition(end);
    }
    WriteTag(out, u"BlockStatus");
    for (int32_t v : {12, 2, 4, 0, 1}) out.WriteInt32(v);

    QVVOffscreen::Pointer image = NewImage();
    QVVOffscreenStorage::ReadBlobs(*image, BuildAttributeBlob(SAttributeFields{}), blob.Take());
    EXPECT_EQ(BlockBytes(*image, 0), BlockBytes(*source, 0));
    EXPECT_EQ(BlockBytes(*image, 1), BlockBytes(*source, 1));
  }
}

TEST_F(QVVOffscreenStorageTest, BlockFailingOnAWorkerFailsTheSaveAndKeepsTheStoredRow) {
  QVVOffscreen::Pointer image = NewImage();
  image->Create(2560, 512, 1, 0x21);  // 20 blocks: several workers
  std::vector<int32_t> all(static_cast<size_t>(image->GetBlockCount()));
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) all[static_cast<size_t>(i)] = i;
  Paint(*image, all);
  ASSERT_TRUE(SaveImage(*image, false));
  const std::vector<uint8_t> stored = BlockBytes(*image, 13);

  // A current compressed copy whose stream is damaged: refreshing the block expands it.
  const uint8_t damaged[] = {8, 0, 0, 0, 0x78, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  QVCompressedMemoryStream copy(sizeof damaged);
  copy.SetData(damaged, sizeof damaged, static_cast<int32_t>(image->GetBlock(13).GetBufferBytes()));
  QVSwapCompressedMemoryBlock::SetCompressedData(image->GetBlock(13).GetMemory(), copy);
  image->SetRefreshOnSave(1);
  Paint(*image, {2});
  QVDB db;
  Open(db);
  try {
    QVVOffscreenStorage::Save(db, *image, false);
    ADD_FAILURE() << "the save went through";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 400);
  }
  db.Close();
  EXPECT_EQ(BlockBytes(*LoadImage(), 13), stored);
}

class QVVOffscreenLegacyTest : public QVVOffscreenStorageTest {
 protected:
  // Writes a "VOffscreen" row of a 300 x 200 single-channel 8-bit image whose binary holds
  // the chunks of both blocks; `wholeCount` < 0 leaves the undeclared count column out.
  void WriteRow(QVVOffscreen& source, int32_t wholeCount, int32_t sizeSkew, int32_t channelBytes) {
    const QVData binary = BuildBlockData({0, 1}, false, &source);
    auto shared = std::make_shared<QVData>(binary);
    QVDB db;
    Open(db);
    QVDBTable table;
    table.Bind(db, QVString("VOffscreen"));
    auto element = QVVOffscreen::CreateShared(doc.schemes->Find(QVString("VOffscreen")), layer, 4);
    QVDBTableRow row;
    bool isNew = false;
    element->SetRowCondition(table, row, isNew);
    const SBlockLayout l = source.GetBlockData();
    const std::pair<const char*, int64_t> columns[] = {
        {"VOffscreenWidth", 300},
        {"VOffscreenHeight", 200},
        {"VOffscreenHorizontalBlockCount", 2},
        {"VOffscreenVerticalBlockCount", 1},
        {"VOffscreenBlockBinarySize", binary.GetSize() + sizeSkew},
        {"BlockDataChannelOrder", l.ChannelOrder},
        {"BlockDataChannelBytes", channelBytes},
        {"BlockDataChannelImageCount", l.ChannelImageCount},
        {"BlockDataPixelBytes", l.PixelBytes},
        {"BlockDataOffsetImageBlockBytes", l.OffsetImageBlockBytes},
        {"BlockDataOffsetImagePixelBytes", l.OffsetImagePixelBytes},
        {"BlockDataOffsetImageRowBytes", l.OffsetImageRowBytes},
        {"BlockDataOffsetAlphaPixelBytes", l.OffsetAlphaPixelBytes},
        {"BlockDataOffsetAlphaRowBytes", l.OffsetAlphaRowBytes},
        {"BlockDataOffsetImageBlock", l.OffsetImageBlock},
        {"BlockDataHorizontalBlockWide", 256},
        {"BlockDataVerticalBlockWide", 256},
        {"BlockDataHorizontalBlockShift", 8},
        {"BlockDataVerticalBlockShift", 8},
        {"InitColorDataDoInitialize", 1},
        {"InitColorDataAlphaValue", 0xFF000000LL},
        {"InitColorDataImageValueCount", 0},
    };
    for (const auto& [name, value] : columns) row.Send(QVString(name), QVDBVariant(value));
    row.Send(QVString("VOffscreenBlockBinary"), QVDBVariant(shared));
    if (wholeCount >= 0) row.Send(QVString("VOffscreenWholeBlockCount"), QVDBVariant(wholeCount));
    ASSERT_TRUE(row.ExecuteSend());
    db.Close();
  }

  QVVOffscreen::Pointer LoadLegacy() {
    QVDB db;
    Open(db);
    return QVVOffscreenStorage::LoadShared(db, layer, 4);
  }
};

TEST_F(QVVOffscreenLegacyTest, WholeBlockCountDecidesWhichBlocksAreRead) {
  QVVOffscreen::Pointer source = NewImage();
  source->Create(300, 200, 1, 0x01);
  Paint(*source, {0, 1});
  struct SCase {
    int32_t wholeCount;
    bool has0, has1;
  };
  // Missing column: the whole grid; a stored count: that many; past the grid: the grid.
  for (const SCase& c :
       {SCase{-1, true, true}, SCase{1, true, false}, SCase{0, false, false}, SCase{99, true, true}}) {
    std::filesystem::remove(path);
    WriteRow(*source, c.wholeCount, 0, 1);
    QVVOffscreen::Pointer image = LoadLegacy();
    ASSERT_TRUE(image) << c.wholeCount;
    EXPECT_EQ(image->GetSharedThis(), image) << "the element refers to itself";
    EXPECT_EQ(image->GetIndex(), 4);
    EXPECT_EQ(image->GetWidth(), 300u);
    EXPECT_EQ(image->GetFillAlpha(), 255u);
    EXPECT_EQ(image->HasBlockMemory(0), c.has0) << c.wholeCount;
    EXPECT_EQ(image->HasBlockMemory(1), c.has1) << c.wholeCount;
    if (c.has1) {
      EXPECT_EQ(BlockBytes(*image, 1), BlockBytes(*source, 1));
    }
    EXPECT_TRUE(image->IsBlockUpToDate(0));
    EXPECT_TRUE(image->IsBlockUpToDate(1));
  }
  QVDB db;
  Open(db);
  EXPECT_EQ(QVVOffscreenStorage::LoadShared(db, layer, 5), nullptr);
}

TEST_F(QVVOffscreenLegacyTest, RefusedLayoutOrBinarySizeThrowsReadError) {
  QVVOffscreen::Pointer source = NewImage();
  source->Create(300, 200, 1, 0x01);
  Paint(*source, {0});
  for (const auto& [sizeSkew, channelBytes] : {std::pair{8, 1}, std::pair{0, 3}}) {
    std::filesystem::remove(path);
    WriteRow(*source, -1, sizeSkew, channelBytes);
    try {
      LoadLegacy();
      ADD_FAILURE() << "accepted";
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), QVVOffscreenStorage::kReadError);
    }
  }
}

// The scheme tables of a saved document, as the sqlite3 program reads them: each table's
// key columns, then its data columns, each once, however often the schemes were defined.
TEST(QVVOffscreenStorageSchemeTest, DefiningTwiceDeclaresEveryColumnOnce) {
  DBTestFolder folder;
  const std::string path = folder.File("doc.sqlite");
  const auto schemes = QVElementSchemeArray::Create();
  QVVOffscreenStorage::DefineSchemes(*schemes);
  const auto offscreen = schemes->Find(QVString("Offscreen"));
  const auto older = schemes->Find(QVString("VOffscreen"));
  ASSERT_TRUE(offscreen && older);
  const size_t offscreenColumns = offscreen->GetParameterCount();
  const size_t olderColumns = older->GetParameterCount();
  QVVOffscreenStorage::DefineSchemes(*schemes);
  EXPECT_EQ(offscreen->GetParameterCount(), offscreenColumns);
  EXPECT_EQ(older->GetParameterCount(), olderColumns);
  EXPECT_EQ(offscreen->GetOwnerFlags(), 7u);

  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false);
  schemes->SaveSchemes(db);
  db.Close();
  EXPECT_EQ(RunSQLiteShell(path,
                           "SELECT LabelName, DataType, OwnerType FROM ParamScheme"
                           " WHERE TableName = 'Offscreen' ORDER BY _QV_ID;"),
            "CanvasId|1|2\nLayerId|1|4\nAttribute|4|0\nBlockData|4|0\n");
  // The older table: two key columns, five sizes, the blob, fourteen layout and thirteen
  // fill columns.
  EXPECT_EQ(RunSQLiteShell(path,
                           "SELECT count(*), count(DISTINCT LabelName), sum(DataType = 4) FROM ParamScheme"
                           " WHERE TableName = 'VOffscreen';"),
            "35|35|1\n");
  EXPECT_EQ(RunSQLiteShell(path,
                           "SELECT LabelName FROM ParamScheme WHERE TableName = 'VOffscreen'"
                           " ORDER BY _QV_ID LIMIT 3 OFFSET 6;"),
            "VOffscreenBlockBinarySize\nVOffscreenBlockBinary\nBlockDataChannelOrder\n");
}

// Documents saved while the data columns went undeclared name only the key columns; loading
// one and defining the schemes adds the data columns and keeps the rows that were there.
TEST(QVVOffscreenStorageSchemeTest, ADocumentWithoutTheDataColumnsGainsThemOnItsNextSave) {
  DBTestFolder folder;
  const Testing::ElementFile file(folder.File("old.sqlite"));
  file.AddTable("Offscreen", 0, 4, ", CanvasId INTEGER, LayerId INTEGER, Attribute BLOB, BlockData BLOB");
  file.AddColumn("Offscreen", "CanvasId", 1, 0, 2, 2);
  file.AddColumn("Offscreen", "LayerId", 1, 0, 4, 2);
  const auto schemes = QVElementSchemeArray::Create();
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(file.Path()), false);
  schemes->LoadSchemes(db);
  QVVOffscreenStorage::DefineSchemes(*schemes);
  schemes->SaveSchemes(db);
  db.Close();
  EXPECT_EQ(file.Query("SELECT _QV_ID, LabelName, DataType, OwnerType FROM ParamScheme"
                       " WHERE TableName = 'Offscreen' ORDER BY _QV_ID;"),
            "1|CanvasId|1|2\n2|LayerId|1|4\n3|Attribute|4|0\n4|BlockData|4|0\n");
  EXPECT_EQ(file.Query("SELECT MaxIndex FROM ElemScheme WHERE TableName = 'Offscreen';"), "4\n");
}

}  // namespace
}  // namespace Quivane
