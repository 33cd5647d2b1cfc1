#include <gtest/gtest.h>

#include <memory>

#include "appcore/batch/QVBatchPlay.h"
#include "appcore/batch/QVBatchSource.h"
#include "foundation/QVException.h"

using namespace Quivane;

TEST(QVBatchPlayTest, CreateHoldsTheCommandAndEmptyLists) {
  std::shared_ptr<QVBatchPlay> play = QVBatchPlay::Create(42);
  ASSERT_NE(play->GetCommand(), nullptr);
  EXPECT_EQ(play->GetCommand()->command, 42);
  EXPECT_TRUE(play->GetItems().empty());
  EXPECT_TRUE(play->GetFlags().empty());
}

TEST(QVBatchPlayTest, HasWorkWhileAnyFlagIsSetOrThereAreNone) {
  struct Case {
    std::vector<int32_t> flags;
    int32_t expected;
  };
  std::shared_ptr<QVBatchPlay> play = QVBatchPlay::Create(1);
  for (const Case& c : {Case{{}, 1}, Case{{0, 0}, 0}, Case{{0, 3}, 1}, Case{{1}, 1}}) {
    play->GetFlags() = c.flags;
    EXPECT_EQ(play->HasWork(), c.expected);
  }
}

TEST(QVBatchPlayTest, FeedRefusesAnEmptySourceAndHandsOthersToTheHandler) {
  std::shared_ptr<QVBatchPlay> play = QVBatchPlay::Create(1);
  std::shared_ptr<QVBatchSource> fed;
  int32_t firstFeed = -1;
  QVBatchPlay::SetFeedHandler([&](QVBatchPlay&, const std::shared_ptr<QVBatchSource>& source, int32_t first) {
    fed = source;
    firstFeed = first;
  });
  try {
    play->Feed(nullptr, 1);
    ADD_FAILURE();
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 2);
  }
  EXPECT_EQ(fed, nullptr);
  std::shared_ptr<QVBatchSource> source = QVBatchSource::Create(nullptr);
  play->Feed(source, 1);
  EXPECT_EQ(fed, source);
  EXPECT_EQ(firstFeed, 1);
  QVBatchPlay::SetFeedHandler(nullptr);
}

TEST(QVBatchPlayTest, ASourceHoldsACopyOfTheCanvasPointer) {
  // The source never looks into the canvas: any object stands in for one.
  auto owner = std::make_shared<int>(0);
  std::shared_ptr<QVCanvas> canvas(owner, reinterpret_cast<QVCanvas*>(owner.get()));
  std::shared_ptr<QVBatchSource> source = QVBatchSource::Create(canvas);
  ASSERT_NE(source->GetSource(), nullptr);
  EXPECT_EQ(source->GetSource()->canvas, canvas);
  EXPECT_EQ(owner.use_count(), 3);
  EXPECT_EQ(QVBatchSource::Create(nullptr)->GetSource()->canvas, nullptr);
}
