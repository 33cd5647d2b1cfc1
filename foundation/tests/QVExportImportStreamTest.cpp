#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using Bytes = std::vector<uint8_t>;

namespace {

using Quivane::Testing::CodeOf;
using Quivane::Testing::kNoException;

// Passes every call on to an inner stream and records the transfers, so tests can see
// when and how the buffered readers and writers touch their stream.
class CountingStream : public QVStream {
 public:
  struct Transfer {
    char kind;  // 'W' or 'R'
    int64_t position;
    int32_t count;
    friend bool operator==(const Transfer&, const Transfer&) = default;
  };

  CountingStream(std::shared_ptr<QVStream> inner, int32_t hint, bool writable = true, bool readable = true)
      : QVStream(hint, writable, readable), m_inner(std::move(inner)) {}

  void Write(const void* bytes, int32_t count) override {
    transfers.push_back({'W', m_inner->GetPosition(), count});
    m_inner->Write(bytes, count);
  }
  void Read(void* destination, int32_t count) override {
    transfers.push_back({'R', m_inner->GetPosition(), count});
    m_inner->Read(destination, count);
  }
  void Seek(uint64_t position) override { m_inner->Seek(position); }
  int64_t GetPosition() override { return m_inner->GetPosition(); }
  void SetLength(uint64_t length) override { m_inner->SetLength(length); }
  int64_t GetLength() override { return m_inner->GetLength(); }

  std::vector<Transfer> transfers;

 private:
  std::shared_ptr<QVStream> m_inner;
};

Bytes Contents(QVDataStream& stream) {
  const uint8_t* start = stream.GetBuffer();
  return Bytes(start, start + stream.GetLength());
}

std::shared_ptr<QVDataStream> StreamOf(const Bytes& bytes) {
  auto stream = std::make_shared<QVDataStream>();
  stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  return stream;
}

Bytes Counting(size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

}  // namespace

TEST(QVExportStream, WritesEachValueInItsByteLayout) {
  struct Case {
    const char* name;
    std::function<void(QVExportStream&)> write;
    Bytes expected;
  } cases[] = {
      {"UInt8", [](QVExportStream& s) { s.WriteUInt8(0xAB); }, {0xAB}},
      {"Int8", [](QVExportStream& s) { s.WriteInt8(-2); }, {0xFE}},
      {"UInt16", [](QVExportStream& s) { s.WriteUInt16(0x1234); }, {0x12, 0x34}},
      {"Int16", [](QVExportStream& s) { s.WriteInt16(-2); }, {0xFF, 0xFE}},
      {"UInt32", [](QVExportStream& s) { s.WriteUInt32(258); }, {0x00, 0x00, 0x01, 0x02}},
      {"Int32", [](QVExportStream& s) { s.WriteInt32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"UInt64", [](QVExportStream& s) { s.WriteUInt64(0x0102030405060708); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"Int64",
       [](QVExportStream& s) { s.WriteInt64(-2); },
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
      {"Float", [](QVExportStream& s) { s.WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
      {"Double", [](QVExportStream& s) { s.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"UInt16LE", [](QVExportStream& s) { s.WriteUInt16LE(0x1234); }, {0x34, 0x12}},
      {"Int16LE", [](QVExportStream& s) { s.WriteInt16LE(-2); }, {0xFE, 0xFF}},
      {"UInt32LE", [](QVExportStream& s) { s.WriteUInt32LE(258); }, {0x02, 0x01, 0x00, 0x00}},
      {"Int32LE", [](QVExportStream& s) { s.WriteInt32LE(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"UInt64LE", [](QVExportStream& s) { s.WriteUInt64LE(0x0102030405060708); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"DoubleLE", [](QVExportStream& s) { s.WriteDoubleLE(-2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
      {"String",
       [](QVExportStream& s) { s.WriteString(QVString("AB")); },
       {0, 0, 0, 2, 0x00, 0x41, 0x00, 0x42}},
      {"Empty string", [](QVExportStream& s) { s.WriteString(QVString()); }, {0, 0, 0, 0}},
      {"Wide string",
       [](QVExportStream& s) { s.WriteString(QVString(u"\u6F2B")); },
       {0, 0, 0, 1, 0x6F, 0x2B}},
      {"Bytes", [](QVExportStream& s) { s.WriteBytes("\x01\x00\xFF", 3); }, {0x01, 0x00, 0xFF}},
  };
  for (const Case& c : cases) {
    auto stream = std::make_shared<QVDataStream>();
    {
      QVExportStream writer(stream);
      c.write(writer);
      EXPECT_EQ(stream->GetLength(), 0) << c.name << ": written before any flush";
    }
    EXPECT_EQ(Contents(*stream), c.expected) << c.name;
  }
}

TEST(QVExportStream, ValuesAtUnalignedOffsetsKeepTheirBytes) {
  // The buffer gives values no alignment: behind 0 to 7 leading bytes every width lands
  // at every offset (the undefined-behaviour sanitizer checks the stores themselves).
  for (int lead = 0; lead < 8; ++lead) {
    auto stream = std::make_shared<QVDataStream>();
    {
      QVExportStream writer(stream);
      for (int i = 0; i < lead; ++i) writer.WriteUInt8(0xEE);
      writer.WriteUInt16(0x0102);
      writer.WriteUInt32(0x03040506);
      writer.WriteUInt64(0x0708090A0B0C0D0E);
      writer.WriteUInt16LE(0x100F);
      writer.WriteUInt32LE(0x14131211);
      writer.WriteUInt64LE(0x1C1B1A1918171615);
    }
    Bytes expected(static_cast<size_t>(lead), 0xEE);
    for (uint8_t b = 1; b <= 0x1C; ++b) expected.push_back(b);
    EXPECT_EQ(Contents(*stream), expected) << lead;
  }
}

TEST(QVImportStream, ReadsBackWhatTheExportStreamWrote) {
  auto stream = std::make_shared<QVDataStream>();
  {
    QVExportStream writer(stream);
    writer.WriteUInt8(0xAB);
    writer.WriteInt16(-300);
    writer.WriteUInt32(0xDEADBEEF);
    writer.WriteInt64(-1234567890123);
    writer.WriteUInt64(0xFEDCBA9876543210);
    writer.WriteFloat(-0.15625f);
    writer.WriteDouble(3.141592653589793);
    writer.WriteUInt16LE(0xBEEF);
    writer.WriteUInt32LE(0x01020304);
    writer.WriteUInt64LE(0x1122334455667788);
    writer.WriteDoubleLE(-2.5);
    writer.WriteString(QVString("name"));
    writer.WriteBytes("tail", 4);
  }
  QVImportStream reader(stream);
  EXPECT_EQ(reader.ReadUInt8(), 0xAB);
  EXPECT_EQ(static_cast<int16_t>(reader.ReadUInt16()), -300);
  EXPECT_EQ(reader.ReadUInt32(), 0xDEADBEEFu);
  EXPECT_EQ(reader.ReadInt64(), -1234567890123);
  EXPECT_EQ(reader.ReadUInt64(), 0xFEDCBA9876543210u);
  EXPECT_EQ(reader.ReadFloat(), -0.15625f);
  EXPECT_EQ(reader.ReadDouble(), 3.141592653589793);
  EXPECT_EQ(reader.ReadUInt16LE(), 0xBEEF);
  EXPECT_EQ(reader.ReadUInt32LE(), 0x01020304u);
  EXPECT_EQ(reader.ReadUInt64LE(), 0x1122334455667788u);
  EXPECT_EQ(reader.ReadDoubleLE(), -2.5);
  EXPECT_TRUE(reader.ReadStringAndCompare(QVString("name")));
  char tail[4];
  reader.ReadBytes(tail, 4);
  EXPECT_EQ(std::string(tail, 4), "tail");
  EXPECT_EQ(reader.GetPosition(), reader.GetLength());
}

TEST(QVExportStream, MovingBackPatchesTheBufferedBytes) {
  auto inner = std::make_shared<QVDataStream>();
  auto counting = std::make_shared<CountingStream>(inner, 65536);
  QVExportStream writer(counting);
  writer.WriteBytes("\x10\x11\x12\x13\x14\x15\x16\x17", 8);
  writer.SetPosition(2);
  EXPECT_EQ(writer.GetPosition(), 2);
  writer.WriteUInt16(0xA1A2);
  EXPECT_EQ(writer.GetPosition(), 4);
  EXPECT_TRUE(counting->transfers.empty());
  writer.Flush();
  EXPECT_EQ(counting->transfers, (std::vector<CountingStream::Transfer>{{'W', 0, 8}}));
  EXPECT_EQ(Contents(*inner), (Bytes{0x10, 0x11, 0xA1, 0xA2, 0x14, 0x15, 0x16, 0x17}));

  // After the flush the writer goes on where the patch ended, over the flushed bytes.
  writer.WriteUInt8(0xEE);
  writer.Flush();
  EXPECT_EQ(Contents(*inner), (Bytes{0x10, 0x11, 0xA1, 0xA2, 0xEE, 0x15, 0x16, 0x17}));
}

TEST(QVExportStream, JumpingOutsideTheBufferFlushesBeforeTheNextWrite) {
  auto inner = std::make_shared<QVDataStream>();
  auto counting = std::make_shared<CountingStream>(inner, 65536);
  QVExportStream writer(counting);
  writer.WriteUInt32(0x01020304);
  writer.SetPosition(100);
  EXPECT_EQ(writer.GetPosition(), 100);
  EXPECT_TRUE(counting->transfers.empty());
  writer.WriteUInt8(0x55);
  EXPECT_EQ(counting->transfers, (std::vector<CountingStream::Transfer>{{'W', 0, 4}}));
  EXPECT_EQ(writer.GetPosition(), 101);
  EXPECT_EQ(writer.GetLength(), 101);
  Bytes contents = Contents(*inner);
  EXPECT_EQ(contents[3], 0x04);
  EXPECT_EQ(contents[100], 0x55);

  // A patch far behind the buffer goes to its place too.
  writer.SetPosition(1);
  writer.WriteUInt8(0x99);
  writer.Flush();
  EXPECT_EQ(Contents(*inner)[1], 0x99);
  EXPECT_EQ(inner->GetLength(), 101);
  EXPECT_EQ(CodeOf([&] { writer.SetPosition(-1); }), 2);
}

TEST(QVExportStream, GetLengthCountsBytesStillInTheBuffer) {
  auto stream = std::make_shared<QVDataStream>();
  QVExportStream writer(stream);
  writer.WriteUInt64(1);
  writer.WriteUInt16(2);
  EXPECT_EQ(writer.GetLength(), 10);
  writer.SetLength(4);
  EXPECT_EQ(stream->GetLength(), 4);
}

TEST(QVExportStream, SmallSizeHintGivesA16ByteBuffer) {
  auto inner = std::make_shared<QVDataStream>();
  auto counting = std::make_shared<CountingStream>(inner, 8);
  QVExportStream writer(counting);
  for (uint8_t i = 0; i < 17; ++i) writer.WriteUInt8(i);
  EXPECT_EQ(counting->transfers, (std::vector<CountingStream::Transfer>{{'W', 0, 16}}));
  writer.WriteBytes(Counting(40).data(), 40);
  EXPECT_EQ(counting->transfers,
            (std::vector<CountingStream::Transfer>{{'W', 0, 16}, {'W', 16, 1}, {'W', 17, 40}}));
  EXPECT_EQ(writer.GetPosition(), 57);
}

TEST(QVExportStream, BufferedFileWriterTouchesTheFileOncePer64KiB) {
  std::string folder = (std::filesystem::temp_directory_path() / "qvexportXXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  QVString path((folder + "/values.bin").c_str());
  {
    auto file = std::make_shared<QVFileStream>(path, QVFileHandle::kCreateNew, QVFileHandle::kAccessWrite, 0);
    auto counting = std::make_shared<CountingStream>(file, file->GetBufferSizeHint());
    {
      QVExportStream writer(counting);
      for (uint32_t i = 0; i < 262144; ++i) writer.WriteUInt32(i);
      writer.Flush();
    }
    ASSERT_EQ(counting->transfers.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
      EXPECT_EQ(counting->transfers[i],
                (CountingStream::Transfer{'W', static_cast<int64_t>(i) * 65536, 65536}));
    }
  }
  auto file = std::make_shared<QVFileStream>(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
  QVImportStream reader(file);
  EXPECT_EQ(reader.GetLength(), 1 << 20);
  reader.SetPosition(4 * 70000);
  EXPECT_EQ(reader.ReadUInt32(), 70000u);
  reader.SetPosition(4 * 262143);
  EXPECT_EQ(reader.ReadUInt32(), 262143u);
  std::filesystem::remove_all(folder);
}

TEST(QVExportStream, FlushReportsWhatTheDestructorCannot) {
  auto full = std::make_shared<QVFileStream>(QVString("/dev/full"), QVFileHandle::kOpenExisting,
                                             QVFileHandle::kAccessWrite, 0);
  auto writer = std::make_unique<QVExportStream>(full);
  writer->WriteUInt32(7);
  try {
    writer->Flush();
    ADD_FAILURE() << "the flush into a full device succeeded";
  } catch (const QVFileException& e) {
    EXPECT_EQ(e.GetCode(), 101);
  }
  EXPECT_EQ(CodeOf([&] { writer->GetLength(); }), 101);
  EXPECT_NO_THROW(writer.reset());
}

TEST(QVExportImportStream, ConstructionNeedsAStreamOfTheRightDirection) {
  auto inner = std::make_shared<QVDataStream>();
  auto readOnly = std::make_shared<CountingStream>(inner, 64, false, true);
  auto writeOnly = std::make_shared<CountingStream>(inner, 64, true, false);
  EXPECT_EQ(CodeOf([&] { QVExportStream writer(nullptr); }), 2);
  EXPECT_EQ(CodeOf([&] { QVImportStream reader(nullptr); }), 2);
  EXPECT_EQ(CodeOf([&] { QVExportStream writer(readOnly); }), 2);
  EXPECT_EQ(CodeOf([&] { QVImportStream reader(writeOnly); }), 2);
  EXPECT_EQ(CodeOf([&] { QVExportStream writer(writeOnly); }), kNoException);
  EXPECT_EQ(CodeOf([&] { QVImportStream reader(readOnly); }), kNoException);
}

TEST(QVImportStream, ReadingPastTheEndRaisesCode1AndKeepsEarlierReads) {
  QVImportStream reader(StreamOf({0, 0, 0, 5, 1, 2, 3}));
  EXPECT_EQ(reader.ReadUInt32(), 5u);
  EXPECT_EQ(CodeOf([&] { reader.ReadUInt32(); }), 1);
  EXPECT_EQ(reader.GetPosition(), 4);
  EXPECT_EQ(reader.ReadUInt16(), 0x0102);
  EXPECT_EQ(reader.ReadUInt8(), 3);
  EXPECT_EQ(CodeOf([&] { reader.ReadUInt8(); }), 1);
  char block[2];
  EXPECT_EQ(CodeOf([&] { reader.ReadBytes(block, -1); }), 2);
  EXPECT_EQ(CodeOf([&] { reader.SetPosition(-4); }), 2);
  reader.SetPosition(50);
  EXPECT_EQ(CodeOf([&] { reader.ReadUInt8(); }), 1);
}

TEST(QVImportStream, RefillKeepsTheUnreadBytesAcrossTheBufferBoundary) {
  Bytes data = Counting(40);
  auto counting = std::make_shared<CountingStream>(StreamOf(data), 16);
  QVImportStream reader(counting);
  char skipped[14];
  reader.ReadBytes(skipped, 14);
  uint32_t expected = (uint32_t{data[14]} << 24) | (data[15] << 16) | (data[16] << 8) | data[17];
  EXPECT_EQ(reader.ReadUInt32(), expected);
  EXPECT_EQ(reader.GetPosition(), 18);
  EXPECT_EQ(counting->transfers, (std::vector<CountingStream::Transfer>{{'R', 0, 16}, {'R', 16, 14}}));

  // Near the end the refill reads only what the stream still holds.
  reader.SetPosition(36);
  EXPECT_EQ(reader.ReadUInt32(), (uint32_t{data[36]} << 24) | (data[37] << 16) | (data[38] << 8) | data[39]);
  EXPECT_EQ(counting->transfers.back(), (CountingStream::Transfer{'R', 36, 4}));
}

TEST(QVImportStream, MovingBackALittleReusesTheBufferedBytes) {
  Bytes data = Counting(64);
  auto counting = std::make_shared<CountingStream>(StreamOf(data), 16);
  QVImportStream reader(counting);
  reader.SetPosition(32);
  EXPECT_EQ(reader.ReadUInt8(), data[32]);
  EXPECT_EQ(counting->transfers.back(), (CountingStream::Transfer{'R', 32, 16}));

  reader.SetPosition(28);
  EXPECT_EQ(reader.ReadUInt32(), (uint32_t{data[28]} << 24) | (data[29] << 16) | (data[30] << 8) | data[31]);
  EXPECT_EQ(counting->transfers.back(), (CountingStream::Transfer{'R', 28, 4}));
  // The moved bytes are those the stream holds at their new place.
  for (int i = 32; i < 44; ++i) EXPECT_EQ(reader.ReadUInt8(), data[i]) << i;
  EXPECT_EQ(counting->transfers.size(), 2u);

  // Moving inside the window costs no read at all.
  reader.SetPosition(30);
  EXPECT_EQ(reader.ReadUInt8(), data[30]);
  EXPECT_EQ(counting->transfers.size(), 2u);
}

TEST(QVImportStream, LargeBlocksMatchValueByValueReading) {
  Bytes data = Counting(100);
  for (int32_t lead : {0, 5, 15}) {
    auto counting = std::make_shared<CountingStream>(StreamOf(data), 16);
    QVImportStream reader(counting);
    for (int32_t i = 0; i < lead; ++i) EXPECT_EQ(reader.ReadUInt8(), data[i]);
    Bytes block(60);
    reader.ReadBytes(block.data(), 60);
    EXPECT_EQ(block, Bytes(data.begin() + lead, data.begin() + lead + 60)) << lead;
    EXPECT_EQ(reader.GetPosition(), lead + 60);
    EXPECT_EQ(reader.ReadUInt8(), data[lead + 60]);

    Bytes tooLong(50);
    int64_t before = reader.GetPosition();
    EXPECT_EQ(CodeOf([&] { reader.ReadBytes(tooLong.data(), 50); }), 1);
    EXPECT_EQ(reader.GetPosition(), before);
  }

  // A block that starts before the buffered window takes its middle from the buffer.
  auto counting = std::make_shared<CountingStream>(StreamOf(data), 16);
  QVImportStream reader(counting);
  reader.SetPosition(40);
  reader.ReadUInt8();
  reader.SetPosition(30);
  Bytes block(40);
  reader.ReadBytes(block.data(), 40);
  EXPECT_EQ(block, Bytes(data.begin() + 30, data.begin() + 70));
  EXPECT_EQ(counting->transfers,
            (std::vector<CountingStream::Transfer>{{'R', 40, 16}, {'R', 30, 10}, {'R', 56, 14}}));
}

TEST(QVImportStream, StringComparisonReadsOnlyWhatAgrees) {
  Bytes stored = {0, 0, 0, 3, 0, 'a', 0, 'b', 0, 'c', 0xAA};
  struct Case {
    QVString expected;
    bool equal;
    int64_t positionAfter;
  } cases[] = {
      {QVString("abc"), true, 10}, {QVString("ab"), false, 4},  {QVString("abcd"), false, 4},
      {QVString("aXc"), false, 8}, {QVString("Xbc"), false, 6},
  };
  for (const Case& c : cases) {
    QVImportStream reader(StreamOf(stored));
    EXPECT_EQ(reader.ReadStringAndCompare(c.expected), c.equal) << c.positionAfter;
    EXPECT_EQ(reader.GetPosition(), c.positionAfter);
  }
}
