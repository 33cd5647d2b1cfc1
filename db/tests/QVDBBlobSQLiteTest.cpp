#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

#include "db/QVDBBlobSQLite.h"
#include "db/QVDBException.h"
#include "db/QVDBSQLite.h"

namespace Quivane {
namespace {

QVString Q(const char* ascii) { return QVString(ascii); }

// Row 1 of table t holds a 100-byte BLOB whose byte i is i; row 2 holds NULL.
class QVDBBlobSQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.Open(Q(":memory:"), false);
    driver.Execute(Q("CREATE TABLE t(b BLOB);"), nullptr);
    std::vector<uint8_t> bytes(100);
    for (int i = 0; i < 100; ++i) bytes[i] = static_cast<uint8_t>(i);
    SColumnBindings parameters(1);
    parameters[0].input.emplace(bytes.data(), 100u);
    driver.Execute(Q("INSERT INTO t(b) VALUES(?);"), &parameters);
    driver.Execute(Q("INSERT INTO t(b) VALUES(NULL);"), nullptr);
    stream = driver.CreateBlobStream();
  }

  QVDBSQLite driver;
  std::shared_ptr<QVDBBlobSource> stream;
};

TEST_F(QVDBBlobSQLiteTest, ReadsStopAtTheEnd) {
  stream->Open(Q("t"), Q("b"), 1, true);
  EXPECT_EQ(stream->GetSize(), 100);
  uint8_t buffer[100] = {};
  stream->SetPosition(90);
  EXPECT_EQ(stream->Read(buffer, 100), 10);
  EXPECT_EQ(buffer[0], 90);
  EXPECT_EQ(buffer[9], 99);
  EXPECT_EQ(stream->GetPosition(), 100);
  EXPECT_EQ(stream->Read(buffer, 1), 0);
  EXPECT_EQ(stream->Read(buffer, 0), 0);
  stream->SetPosition(150);
  EXPECT_EQ(stream->Read(buffer, 10), 0);
}

TEST_F(QVDBBlobSQLiteTest, WritesOverwriteInPlaceAndNeverGrow) {
  stream->Open(Q("t"), Q("b"), 1, false);
  const uint8_t bytes[10] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9};
  stream->SetPosition(95);
  EXPECT_EQ(stream->Write(bytes, 10), 5);
  EXPECT_EQ(stream->GetPosition(), 100);
  EXPECT_EQ(stream->Write(bytes, 10), 0);
  stream->Close();
  EXPECT_EQ(stream->GetSize(), 0);

  stream->Open(Q("t"), Q("b"), 1, true);
  EXPECT_EQ(stream->GetSize(), 100);
  uint8_t tail[6] = {};
  stream->SetPosition(94);
  EXPECT_EQ(stream->Read(tail, 6), 6);
  const uint8_t expected[6] = {94, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
  EXPECT_EQ(std::vector<uint8_t>(tail, tail + 6), std::vector<uint8_t>(expected, expected + 6));
}

TEST_F(QVDBBlobSQLiteTest, ReadOnlyStreamRefusesWrites) {
  stream->Open(Q("t"), Q("b"), 1, true);
  const uint8_t byte = 1;
  EXPECT_EQ(stream->Write(&byte, 1), 0);
  EXPECT_EQ(stream->GetPosition(), 0);
}

TEST_F(QVDBBlobSQLiteTest, OpeningAMissingOrNullCellThrows) {
  struct Case {
    const char* table;
    const char* column;
    int64_t row;
  };
  const Case cases[] = {{"t", "b", 2}, {"t", "b", 3}, {"t", "missing", 1}, {"missing", "b", 1}};
  for (const Case& c : cases) {
    EXPECT_THROW(stream->Open(Q(c.table), Q(c.column), c.row, true), QVDBException) << c.table << c.row;
    EXPECT_EQ(stream->GetSize(), 0);
  }
  uint8_t byte = 0;
  EXPECT_THROW(stream->Read(&byte, 1), QVDBException);
  EXPECT_THROW(stream->Write(&byte, 1), QVDBException);
}

}  // namespace
}  // namespace Quivane
