#include <gtest/gtest.h>

#include <vector>

#include "appcore/resources/QVResourceIDTable.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "foundation/QVImportStream.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using namespace QuivaneResourceTests;
using Quivane::Testing::CodeOf;

namespace {

struct Entry {
  uint32_t id;
  uint32_t offset;
  uint32_t size;
};

std::string Table(const std::vector<Entry>& entries) {
  Bytes bytes;
  bytes.U32(static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) bytes.U32(e.id).U32(e.offset).U32(e.size);
  return bytes.Get();
}

}  // namespace

TEST(QVResourceIDTableTest, FindsEntriesInAnyOrderAndTheFirstOfTwoEqualIdsCounts) {
  QVImportStream stream(
      MemoryStream(Table({{9, 900, 9}, {0x80000001, 100, 1}, {3, 300, 3}, {9, 999, 99}, {0, 5, 6}})));
  QVResourceIDTable table(stream);
  SResourceLocation found;
  table.GetLocation(found, 9);
  EXPECT_EQ(found.offset, 900);
  EXPECT_EQ(found.size, 9);
  table.GetLocation(found, 0x80000001);
  EXPECT_EQ(found.offset, 100);
  table.GetLocation(found, 0);
  EXPECT_EQ(found.offset, 5);
  std::vector<uint32_t> order;
  table.ForEachInTableOrder([&](uint32_t id, const SResourceLocation&) { order.push_back(id); });
  EXPECT_EQ(order, (std::vector<uint32_t>{9, 0x80000001, 3, 0}));
}

TEST(QVResourceIDTableTest, MissingIdsFailWithCode2AndLeaveTheOutputAlone) {
  QVImportStream stream(MemoryStream(Table({{3, 300, 3}, {7, 700, 7}})));
  QVResourceIDTable table(stream);
  for (uint32_t id : {0u, 4u, 8u, 0x80000003u}) {
    SResourceLocation out{-5, -6};
    EXPECT_EQ(CodeOf([&] { table.GetLocation(out, id); }), 2) << id;
    EXPECT_EQ(out.offset, -5);
    EXPECT_EQ(out.size, -6);
  }
  QVImportStream emptyStream(MemoryStream(Table({})));
  QVResourceIDTable empty(emptyStream);
  SResourceLocation out;
  EXPECT_EQ(CodeOf([&] { empty.GetLocation(out, 0); }), 2);
}

TEST(QVResourceIDTableTest, DamagedCountsAndShortTablesFailWithCode1) {
  // 2^31 − 1 entries claimed in 16 bytes: refused before anything is allocated.
  QVImportStream huge(MemoryStream(Bytes().U32(0x7FFFFFFF).U32(1).U32(2).U32(3).Get()));
  EXPECT_EQ(CodeOf([&] { QVResourceIDTable table(huge); }), 1);
  QVImportStream negative(MemoryStream(Bytes().U32(0x80000000).Get()));
  EXPECT_EQ(CodeOf([&] { QVResourceIDTable table(negative); }), 1);
  std::string two = Table({{1, 2, 3}, {4, 5, 6}});
  QVImportStream cut(MemoryStream(two.substr(0, two.size() - 1)));
  EXPECT_EQ(CodeOf([&] { QVResourceIDTable table(cut); }), 1);
  QVImportStream nothing(MemoryStream(""));
  EXPECT_EQ(CodeOf([&] { QVResourceIDTable table(nothing); }), 1);
}
