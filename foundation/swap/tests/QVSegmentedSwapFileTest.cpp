#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "foundation/QVAllocException.h"
#include "foundation/QVFileException.h"
#include "foundation/swap/QVSegmentedSwapFile.h"
#include "foundation/swap/QVSwapFileSegment.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/tests/TempFolder.h"

namespace Quivane {
namespace {

constexpr int64_t kGranularity = 1310720;

std::string Name(const std::string& folder, const std::string& file) { return folder + "/" + file; }

TEST(QVSegmentedSwapFileTest, SizesFollowTheGranularity) {
  const QVSegmentedSwapFile file({}, kGranularity, 67108864, 2147483648LL, QVString("n"));
  EXPECT_EQ(kGranularity, file.GetGranularity());
  EXPECT_EQ(68157440, file.GetGrowthBytes());
  EXPECT_EQ(2146959360, file.GetMaximumBytes());
  const QVSegmentedSwapFile odd({}, 1000, 1 << 30, 20000, QVString("n"));
  EXPECT_EQ(8192, odd.GetGranularity());
  EXPECT_EQ(16384, odd.GetMaximumBytes()) << "rounded up past the argument, so one step less";
  EXPECT_EQ(16384, odd.GetGrowthBytes()) << "never above the maximum";
}

TEST(QVSegmentedSwapFileTest, FreedNeighboursMergeInAnyOrder) {
  TempFolder folder;
  std::array<int, 3> order{0, 1, 2};
  do {
    QVSwapFileSegment segment(QVString(Name(folder.Path(), "merge").c_str()));
    for (int index : order) segment.FreeExtent(index * 8192, 8192);
    ASSERT_EQ(1u, segment.GetFreeExtents().size());
    EXPECT_EQ(0, segment.GetFreeExtents().begin()->first);
    EXPECT_EQ(3 * 8192, segment.GetFreeExtents().begin()->second);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(QVSegmentedSwapFileTest, ExtentsAreFirstFitAndGrowthReservesDisk) {
  TempFolder folder;
  const std::string path = Name(folder.Path(), "first");
  QVSwapFileSegment segment(QVString(path.c_str()));
  ASSERT_TRUE(segment.Grow(8192, 4));
  EXPECT_EQ(4 * 8192, segment.GetFileSize());
  struct stat status {};
  ASSERT_EQ(0, stat(path.c_str(), &status));
  EXPECT_EQ(0600u, status.st_mode & 0777);
  EXPECT_GE(status.st_blocks * 512, 4 * 8192) << "the space is allocated, not sparse";

  QVSwapMemoryBlockCollector pair({}, 8192, 2), single({}, 8192, 1), big({}, 8192, 3);
  ASSERT_TRUE(segment.AllocateExtent(&pair, pair.GetByteSize()));
  EXPECT_EQ(0, pair.GetExtent().offset);
  ASSERT_TRUE(segment.AllocateExtent(&single, single.GetByteSize()));
  EXPECT_EQ(16384, single.GetExtent().offset);
  EXPECT_FALSE(segment.AllocateExtent(&big, big.GetByteSize()));
  segment.ReleaseCollectorExtent(&pair);
  EXPECT_FALSE(pair.HasExtent());
  EXPECT_FALSE(segment.AllocateExtent(&big, big.GetByteSize())) << "free space is split";
  segment.ReleaseCollectorExtent(&single);
  ASSERT_TRUE(segment.AllocateExtent(&big, big.GetByteSize()));
  EXPECT_EQ(0, big.GetExtent().offset);
}

TEST(QVSegmentedSwapFileTest, ASegmentNeverTakesOverAnExistingFile) {
  TempFolder folder;
  const std::string path = Name(folder.Path(), "taken");
  std::ofstream(path) << "somebody else's";
  {
    QVSwapFileSegment segment(QVString(path.c_str()));
    EXPECT_EQ(0, segment.GetPath().GetLength());
    EXPECT_FALSE(segment.Grow(8192, 1));
  }
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(QVSegmentedSwapFileTest, SegmentsLiveInAPrivateFolderAndLeaveNoFile) {
  TempFolder folder;
  {
    const auto file = std::static_pointer_cast<QVSegmentedSwapFile>(
        QVSegmentedSwapFile::Create(folder.Folders(), 8192, 65536, 1 << 30, QVString("run")));
    ASSERT_TRUE(file);
    EXPECT_EQ(std::vector<std::string>{"SWP_0"}, folder.SwapFiles("run"));
    struct stat status {};
    ASSERT_EQ(0, stat(folder.WorkFolder("run").c_str(), &status));
    EXPECT_EQ(0700u, status.st_mode & 0777);

    // The first segment holds the growth bytes; a request beyond its free space grows it
    // by 256 requests, and transfers go through the collector's extent.
    QVSwapMemoryBlockCollector whole({}, 8192, 8), more({}, 8192, 8);
    file->AssignExtent(&whole);
    EXPECT_EQ(65536, file->GetSegments().at(1)->GetFileSize());
    file->AssignExtent(&more);
    EXPECT_EQ(65536 + 256 * 65536, file->GetSegments().at(1)->GetFileSize());
    EXPECT_EQ(65536, more.GetExtent().offset);
    file->ReleaseExtent(&whole);
    EXPECT_FALSE(whole.HasExtent());
  }
  EXPECT_TRUE(folder.SwapFiles("run").empty());
}

TEST(QVSegmentedSwapFileTest, NoSegmentWithoutRoomOnAnyFolder) {
  TempFolder folder;
  // No test machine has a petabyte free.
  EXPECT_FALSE(QVSegmentedSwapFile::Create(folder.Folders(), 8192, int64_t{1} << 50, int64_t{1} << 51,
                                           QVString("full")));
  QVSwapMemoryBlockCollector huge({}, 8192, 1);
  QVSegmentedSwapFile unusable({}, 8192, 8192, 8192, QVString("none"));
  try {
    unusable.AssignExtent(&huge);
    FAIL() << "no folder, no space";
  } catch (const QVAllocException& e) {
    EXPECT_EQ(500, e.GetCode());
  }
}

TEST(QVSegmentedSwapFileTest, StaleFilesGoLiveAndForeignOnesStay) {
  TempFolder folder;
  const auto live = QVSegmentedSwapFile::Create(folder.Folders(), 8192, 8192, 1 << 20, QVString("app"));
  ASSERT_TRUE(live);  // holds SWP_0
  const std::string work = folder.WorkFolder("app");
  const struct {
    const char* name;
    bool removed;
  } cases[] = {{"SWP_1f", true},   {"swp_A", true},   {"SWP_ 2B ", true}, {"SWP_", false},
               {"SWP_xyz", false}, {"SWP_1g", false}, {"other", false},   {"SWP1", false}};
  for (const auto& entry : cases) std::ofstream(Name(work, entry.name)) << "x";
  std::filesystem::create_directory(Name(work, "SWP_2"));
  RemoveStaleSwapFiles(folder.Folders(), QVString("app"));
  for (const auto& entry : cases) {
    EXPECT_EQ(!entry.removed, std::filesystem::exists(Name(work, entry.name))) << entry.name;
  }
  EXPECT_TRUE(std::filesystem::exists(Name(work, "SWP_0"))) << "a live run's segment";
  EXPECT_TRUE(std::filesystem::is_directory(Name(work, "SWP_2")));
}

TEST(QVSegmentedSwapFileTest, AFolderOpenToOthersIsRefused) {
  TempFolder folder;
  const std::string work = folder.Path() + "/2E709EF9-7475-45ee-8CCC-0C6212635299";
  ASSERT_EQ(0, mkdir(work.c_str(), 0700));
  ASSERT_EQ(0, mkdir((work + "/open").c_str(), 0700));
  ASSERT_EQ(0, chmod((work + "/open").c_str(), 0777));
  try {
    QVSegmentedSwapFile::Create(folder.Folders(), 8192, 8192, 1 << 20, QVString("open"));
    FAIL() << "a folder others may enter must not hold swap files";
  } catch (const QVFileException& e) {
    EXPECT_EQ(200, e.GetCode());
  }
  EXPECT_TRUE(folder.SwapFiles("open").empty());
}

}  // namespace
}  // namespace Quivane
