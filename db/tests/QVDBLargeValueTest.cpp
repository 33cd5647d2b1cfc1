#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVData.h"
#include "foundation/QVStream.h"

// The largest single allocation made through operator new since the last reset: a full
// copy of a large value anywhere in the program's own code would show here.
namespace {
std::atomic<size_t> g_largestAllocation{0};

void* Allocate(size_t size) {
  size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
  while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace Quivane {
namespace {

using Testing::DBTestFolder;

QVString Q(const char* ascii) { return QVString(ascii); }

uint8_t PatternByte(uint64_t offset) { return static_cast<uint8_t>(offset * 131 + (offset >> 20)); }

// Produces the pattern on demand: the value to store exists nowhere as a whole.
class PatternStream : public QVStream {
 public:
  explicit PatternStream(int64_t length) : QVStream(0, false, true), m_length(length) {}
  void Write(const void*, int32_t) override { throw std::logic_error("read-only"); }
  void Read(void* destination, int32_t count) override {
    auto* bytes = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) bytes[i] = PatternByte(m_position + static_cast<uint64_t>(i));
    m_position += static_cast<uint64_t>(count);
  }
  void Seek(uint64_t position) override { m_position = position; }
  int64_t GetPosition() override { return static_cast<int64_t>(m_position); }
  void SetLength(uint64_t) override { throw std::logic_error("read-only"); }
  int64_t GetLength() override { return m_length; }

 private:
  int64_t m_length;
  uint64_t m_position = 0;
};

// Checks every byte written against the pattern and keeps none of them.
class CheckingStream : public QVStream {
 public:
  CheckingStream() : QVStream(0, true, false) {}
  void Write(const void* bytes, int32_t count) override {
    const auto* data = static_cast<const uint8_t*>(bytes);
    for (int32_t i = 0; i < count; ++i) {
      if (data[i] != PatternByte(m_position + static_cast<uint64_t>(i))) ++mismatches;
    }
    m_position += static_cast<uint64_t>(count);
    m_length = std::max<int64_t>(m_length, static_cast<int64_t>(m_position));
  }
  void Read(void*, int32_t) override { throw std::logic_error("write-only"); }
  void Seek(uint64_t position) override { m_position = position; }
  int64_t GetPosition() override { return static_cast<int64_t>(m_position); }
  void SetLength(uint64_t length) override { m_length = static_cast<int64_t>(length); }
  int64_t GetLength() override { return m_length; }

  int64_t mismatches = 0;

 private:
  uint64_t m_position = 0;
  int64_t m_length = 0;
};

TEST(QVDBLargeValueTest, SixtyFourMebibytesRoundTripInPieces) {
  constexpr int64_t kSize = 64 << 20;
  constexpr size_t kBound = 4 << 20;  // a few 1 MiB pieces, far below one full copy
  DBTestFolder folder;
  const std::string path = folder.File("big.sqlite");
  {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path.c_str()), false);
    QVDBTable table;
    db.CreateTable(table, Q("Block"));
    QVDBTableRow row;
    ASSERT_TRUE(table.InsertRow(row));

    PatternStream source(kSize);
    g_largestAllocation = 0;
    sqlite3_memory_highwater(1);
    row.Send(Q("Data"), QVDBVariant(static_cast<QVStream*>(&source)));
    ASSERT_TRUE(row.ExecuteSend());
    EXPECT_LT(g_largestAllocation.load(), kBound);
    EXPECT_LT(static_cast<size_t>(sqlite3_memory_highwater(1)), 4 * kBound);

    CheckingStream sink;
    QVDBTableRow reader;
    table.GetRow(reader, row.GetRowId());
    g_largestAllocation = 0;
    reader.Recv(Q("Data"), QVDBRecvVariant(static_cast<QVStream*>(&sink)));
    ASSERT_TRUE(reader.ExecuteRecv());
    EXPECT_LT(g_largestAllocation.load(), kBound);
    EXPECT_LT(static_cast<size_t>(sqlite3_memory_highwater(1)), 4 * kBound);
    EXPECT_EQ(sink.GetLength(), kSize);
    EXPECT_EQ(sink.mismatches, 0);
    ASSERT_EQ(db.Close(), 1);
  }
  EXPECT_EQ(Testing::RunSQLiteShell(path, "SELECT typeof(Data), length(Data) FROM Block;"),
            "blob|67108864\n");
}

TEST(QVDBLargeValueTest, ValuesJustAboveTheThresholdRoundTripIntoBuffers) {
  DBTestFolder folder;
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(folder.File("mid.sqlite").c_str()), false);
  QVDBTable table;
  db.CreateTable(table, Q("Block"));
  for (int32_t size : {0x100000, 0x100001, 0x200003}) {
    QVData data;
    PatternStream(size).Read(data.SetSize(size), size);
    QVDBTableRow row;
    ASSERT_TRUE(table.InsertRow(row));
    row.Send(Q("Data"), QVDBVariant(&data));
    row.Send(Q("Size"), QVDBVariant(size));
    ASSERT_TRUE(row.ExecuteSend());

    QVDBTableRow reader;
    table.GetRow(reader, row.GetRowId());
    QVData read(reinterpret_cast<const uint8_t*>("stale"), 5);
    int32_t storedSize = 0;
    reader.Recv(Q("Data"), QVDBRecvVariant(&read));
    reader.Recv(Q("Size"), QVDBRecvVariant(&storedSize));
    ASSERT_TRUE(reader.ExecuteRecv()) << size;
    EXPECT_EQ(storedSize, size);
    EXPECT_TRUE(MemoryEqual(read.GetBuffer(), read.GetSize(), data.GetBuffer(), data.GetSize())) << size;
  }
}

}  // namespace
}  // namespace Quivane
