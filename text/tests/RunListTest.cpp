#include <gtest/gtest.h>

#include "RunRecordBytes.h"
#include "text/RunList.h"

using namespace Quivane;
using RunRecordBytes::List;
using RunRecordBytes::Record;
using RunRecordBytes::Runs;

TEST(RunList, CountStopsAtShortOrBrokenRecords) {
  std::vector<uint8_t> bytes = RunRecordBytes::Bytes({{0, 2}, {2, 3}});
  EXPECT_EQ(RunList::Count(QVData(bytes.data(), 15)), 0);
  EXPECT_EQ(RunList::Count(QVData(bytes.data(), static_cast<int32_t>(bytes.size()))), 2);
  // The second record declares no payload.
  bytes[18 + 12] = 0;
  EXPECT_EQ(RunList::Count(QVData(bytes.data(), static_cast<int32_t>(bytes.size()))), 1);
  // A record that would reach past the buffer is not counted.
  EXPECT_EQ(RunList::Count(QVData(bytes.data(), 17)), 0);
}

TEST(RunList, GetAtCutsToCapacityAndReplaceAtNeedsTheSameSize) {
  QVData list = List({{0, 2, 1, {7, 0}}, {2, 3, 0, {9, 0, 0, 0}}});
  uint8_t out[40] = {};
  ASSERT_TRUE(RunList::GetAt(list, 1, out, 6));
  EXPECT_EQ(RunRecordBytes::Get32(out), 2);
  EXPECT_EQ(out[4], 3);
  EXPECT_EQ(out[6], 0) << "bytes past the capacity stay untouched";
  EXPECT_FALSE(RunList::GetAt(list, 2, out, sizeof out));

  const std::vector<uint8_t> shorter = RunRecordBytes::Bytes({{5, 1, 1, {1, 0}}});
  EXPECT_FALSE(RunList::ReplaceAt(list, 1, shorter.data(), static_cast<int32_t>(shorter.size())));
  EXPECT_EQ(Runs(list), (std::vector<Record>{{0, 2, 1, {7, 0}}, {2, 3, 0, {9, 0, 0, 0}}}));
  ASSERT_TRUE(RunList::ReplaceAt(list, 0, shorter.data(), static_cast<int32_t>(shorter.size())));
  EXPECT_EQ(Runs(list), (std::vector<Record>{{5, 1, 1, {1, 0}}, {2, 3, 0, {9, 0, 0, 0}}}));
}

TEST(RunList, FindGivesTheRunOrTheGapAroundThePosition) {
  const QVData list = List({{2, 3}, {5, 0, 0, {4, 0}}, {8, 2}});
  SRunHeader header;
  EXPECT_EQ(RunList::Find(list, 3, false, header), 2);
  EXPECT_EQ(header.start, 2);
  EXPECT_EQ(RunList::Find(list, 5, true, header), 2);
  EXPECT_EQ(header.length, 0);
  EXPECT_EQ(RunList::Find(list, 6, true, header), 0);
  EXPECT_EQ(header.start, 5);
  EXPECT_EQ(header.length, 3);
  EXPECT_EQ(header.joinable, 1);
  EXPECT_EQ(RunList::Find(list, 12, false, header), 0);
  EXPECT_EQ(header.start, 10);
  EXPECT_EQ(header.length, 2147483647 - 10);
}

TEST(RunList, RemoveSplitsOrClosesTheGap) {
  QVData list = List({{0, 10}});
  RunList::Remove(list, {3, 2}, false, false);
  EXPECT_EQ(Runs(list), (std::vector<Record>{{0, 3}, {5, 5}}));
  list = List({{0, 10}});
  RunList::Remove(list, {3, 2}, true, false);
  EXPECT_EQ(Runs(list), (std::vector<Record>{{0, 8}}));
}

TEST(RunList, RemoveAcrossRunsCutsBothEndsAndShiftsTheRest) {
  QVData list = List({{0, 4}, {4, 2, 1, {2, 0}}, {6, 4, 1, {3, 0}}, {12, 1}});
  RunList::Remove(list, {2, 6}, true, false);
  EXPECT_EQ(Runs(list), (std::vector<Record>{{0, 2}, {2, 2, 1, {3, 0}}, {6, 1}}));
}

TEST(RunList, RemovingExactlyOneRunKeepsItEmptyOnlyWhenAsked) {
  QVData list = List({{0, 2}, {2, 3, 1, {5, 0}}, {5, 2}});
  RunList::Remove(list, {2, 3}, true, true);
  EXPECT_EQ(Runs(list), (std::vector<Record>{{0, 2}, {2, 0, 1, {5, 0}}, {2, 2}}));
  list = List({{0, 2}, {2, 3, 1, {5, 0}}, {5, 2}});
  RunList::Remove(list, {2, 3}, true, false);
  EXPECT_EQ(Runs(list), (std::vector<Record>{{0, 2}, {2, 2}}));
}

TEST(RunList, ShiftForInsertFollowsTheGrowAndJoinableRules) {
  struct Case {
    std::vector<Record> before;
    int32_t position;
    bool grows;
    std::vector<Record> after;
  };
  const Case cases[] = {
      // The run ending at the position grows only where the list grows at its end.
      {{{0, 3}, {5, 2}}, 3, true, {{0, 5}, {7, 2}}},
      {{{0, 3}, {5, 2}}, 3, false, {{0, 3}, {7, 2}}},
      // Inside a run it always grows.
      {{{0, 3}}, 1, false, {{0, 5}}},
      // An empty non-joinable run at the position takes the characters.
      {{{0, 3}, {3, 0, 0, {2, 0}}}, 3, true, {{0, 3}, {3, 2, 0, {2, 0}}}},
      // A run starting at the position decides: non-joinable, it moves and keeps apart; joinable,
      // the run before it grows.
      {{{0, 3}, {3, 2, 0, {2, 0}}}, 3, true, {{0, 3}, {5, 2, 0, {2, 0}}}},
      {{{0, 3}, {3, 2, 1, {2, 0}}}, 3, true, {{0, 5}, {5, 2, 1, {2, 0}}}},
      // Before every run all of them move.
      {{{4, 2}}, 1, true, {{6, 2}}},
  };
  for (const Case& c : cases) {
    QVData list = List(c.before);
    RunList::ShiftForInsert(list, c.position, 2, c.grows);
    EXPECT_EQ(Runs(list), c.after) << "position " << c.position;
  }
}

TEST(RunList, JoinMergesTouchingEqualRuns) {
  QVData list = List({{0, 2, 1, {1, 0}}, {2, 3, 0, {1, 0}}, {5, 1, 1, {1, 0}}, {7, 1, 1, {1, 0}}});
  QVData joinableOnly = list;
  RunList::Join(joinableOnly, true);
  EXPECT_EQ(Runs(joinableOnly), Runs(list));
  RunList::Join(list, false);
  EXPECT_EQ(Runs(list), (std::vector<Record>{{0, 6, 1, {1, 0}}, {7, 1, 1, {1, 0}}}));
}

TEST(RunList, CollectAndExtractRebaseToTheRange) {
  const QVData list = List({{0, 3}, {3, 4, 1, {2, 0}}, {9, 2, 1, {3, 0}}});
  QVData out;
  ASSERT_TRUE(RunList::Collect(list, {2, 3}, out));
  EXPECT_EQ(Runs(out), (std::vector<Record>{{0, 3}, {3, 4, 1, {2, 0}}}));
  RunList::Extract(out, list, {2, 3});
  EXPECT_EQ(Runs(out), (std::vector<Record>{{0, 1}, {1, 2, 1, {2, 0}}}));
  EXPECT_FALSE(RunList::Collect(list, {20, 1}, out));
  EXPECT_EQ(out.GetSize(), 0);
}

TEST(RunList, PasteMovesTheSourceRunsToThePosition) {
  QVData list = List({{0, 10}});
  RunList::Paste(list, 4, 2, List({{0, 1, 1, {5, 0}}, {1, 1, 0, {6, 0}}}));
  EXPECT_EQ(Runs(list), (std::vector<Record>{{0, 4}, {4, 1, 1, {5, 0}}, {5, 1, 0, {6, 0}}, {6, 4}}));
}

TEST(RunList, UnreadableBytesStayBehindTheRecords) {
  std::vector<uint8_t> bytes = RunRecordBytes::Bytes({{0, 4}, {5, 1}});
  bytes[18 + 12] = 0;
  QVData list(bytes.data(), static_cast<int32_t>(bytes.size()));
  RunList::ShiftForInsert(list, 0, 1, true);
  ASSERT_EQ(list.GetSize(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(RunRecordBytes::Get32(list.GetBuffer()), 1);
  EXPECT_TRUE(std::equal(bytes.begin() + 18, bytes.end(), list.GetBuffer() + 18));
}
