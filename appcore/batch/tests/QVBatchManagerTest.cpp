#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/batch/QVBatchManager.h"
#include "appcore/batch/QVBatchPlay.h"
#include "foundation/QVIdentifierRegistry.h"

using namespace Quivane;

namespace {

// One event as a listener saw it: 's' start, 'f' feed, 'e' end, with its record.
struct SSeen {
  char kind;
  SBatchStartByCanvasEventParam start;
  SBatchSourceFeedByCanvasEventParam feed;
};

class QVBatchManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    CreateBatchManager();
    ConnectBatchEvent(
        m_connections[0], [this](QVEvent& event) { return OnStart(event); }, BatchStartEvent.GetID());
    ConnectBatchEvent(
        m_connections[1], [this](QVEvent& event) { return OnFeed(event); }, BatchSourceFeedEvent.GetID());
    ConnectBatchEvent(
        m_connections[2],
        [this](QVEvent&) -> uint32_t {
          seen.push_back(SSeen{'e', {}, {}});
          return 1;
        },
        BatchEndEvent.GetID());
    QVBatchPlay::SetFeedHandler(
        [this](QVBatchPlay& play, const std::shared_ptr<QVBatchSource>&, int32_t first) {
          firstFeeds.push_back(first);
          play.GetFlags() = flagsAfterFeed;
          if (throwOnFeed) throw std::runtime_error("feed");
        });
  }
  void TearDown() override {
    for (auto& connection : m_connections) connection.disconnect();
    QVBatchPlay::SetFeedHandler(nullptr);
    DestroyBatchManager();
    QVIdentifierRegistry::Destroy();
  }

  uint32_t OnStart(QVEvent& event) {
    std::shared_ptr<SBatchStartByCanvasEventParam> record;
    EXPECT_TRUE(event.GetValue(static_cast<uint32_t>(BatchStartParameterKey.GetID()), record));
    seen.push_back(SSeen{'s', *record, {}});
    if (onStart) onStart(*record);
    return 1;
  }
  uint32_t OnFeed(QVEvent& event) {
    std::shared_ptr<SBatchSourceFeedByCanvasEventParam> record;
    EXPECT_TRUE(event.GetValue(static_cast<uint32_t>(BatchSourceFeedParameterKey.GetID()), record));
    seen.push_back(SSeen{'f', {}, *record});
    int32_t feeds = 0;
    for (const SSeen& s : seen) feeds += s.kind == 'f' ? 1 : 0;
    if (onFeed) onFeed(*record, feeds);
    return 1;
  }
  std::string Kinds() const {
    std::string kinds;
    for (const SSeen& s : seen) kinds += s.kind;
    return kinds;
  }
  std::vector<SBatchSourceFeedByCanvasEventParam> Feeds() const {
    std::vector<SBatchSourceFeedByCanvasEventParam> feeds;
    for (const SSeen& s : seen) {
      if (s.kind == 'f') feeds.push_back(s.feed);
    }
    return feeds;
  }

  std::vector<SSeen> seen;
  std::function<void(SBatchStartByCanvasEventParam&)> onStart;
  // The record and how many feeds were sent, this one included.
  std::function<void(SBatchSourceFeedByCanvasEventParam&, int32_t)> onFeed;
  std::vector<int32_t> firstFeeds;
  std::vector<int32_t> flagsAfterFeed;
  bool throwOnFeed = false;

 private:
  QVConnection m_connections[3];
};

SBatchPlayRequest Request(int32_t mode, int32_t finishKind = 0, int32_t dontClose = 0) {
  SBatchPlayRequest request;
  request.command = 9;
  request.mode = mode;
  request.finishKind = finishKind;
  request.dontClose = dontClose;
  return request;
}

void StopAfter(SBatchSourceFeedByCanvasEventParam& record, int32_t feeds, int32_t count) {
  if (feeds >= count) record.status = 0;
}

}  // namespace

TEST_F(QVBatchManagerTest, AStopAtStartSendsNoFeedThenTheEnd) {
  for (int32_t mode : {0, 1}) {
    for (int32_t status : {-1, 0, 1}) {
      seen.clear();
      onStart = [status](SBatchStartByCanvasEventParam& record) { record.status = status; };
      RunBatchPlay(Request(mode));
      EXPECT_EQ(Kinds(), "se") << mode << " " << status;
      EXPECT_EQ(seen[0].start.mode, mode);
      EXPECT_EQ(seen[0].start.page, -1);
      EXPECT_TRUE(firstFeeds.empty());
    }
  }
}

TEST_F(QVBatchManagerTest, DontCloseTurnsTheClosingKindsIntoTheirPlainOnes) {
  struct Case {
    int32_t kind;
    int32_t dontClose;
    int32_t expected;
  };
  onFeed = [](SBatchSourceFeedByCanvasEventParam& record, int32_t feeds) { StopAfter(record, feeds, 1); };
  for (const Case& c : {Case{4, 1, 1}, Case{3, 1, 0}, Case{5, 1, 2}, Case{4, 0, 4}, Case{2, 1, 2}}) {
    seen.clear();
    RunBatchPlay(Request(0, c.kind, c.dontClose));
    ASSERT_EQ(Feeds().size(), 1u);
    EXPECT_EQ(Feeds()[0].finishKind, c.expected) << c.kind << " " << c.dontClose;
  }
}

TEST_F(QVBatchManagerTest, SourcesAreFedUntilAListenerStops) {
  flagsAfterFeed = {1};
  onFeed = [](SBatchSourceFeedByCanvasEventParam& record, int32_t feeds) {
    record.action = feeds == 1 ? 0 : 1;
    StopAfter(record, feeds, 3);
  };
  RunBatchPlay(Request(1, 2));
  EXPECT_EQ(Kinds(), "sfffe");
  EXPECT_EQ(firstFeeds, (std::vector<int32_t>{1, 0, 1}));
  std::vector<SBatchSourceFeedByCanvasEventParam> feeds = Feeds();
  EXPECT_EQ(feeds[0].action, 1);
  EXPECT_EQ(feeds[1].action, 0);
  EXPECT_EQ(feeds[0].playState, 1);
  EXPECT_EQ(feeds[0].status, 2);
  EXPECT_EQ(feeds[0].finishKind, 2);
  EXPECT_EQ(feeds[0].nextPage, -1);
}

TEST_F(QVBatchManagerTest, AFirstFeedWithoutWorkIsReportedAsAPlainFeed) {
  flagsAfterFeed = {0};
  onFeed = [](SBatchSourceFeedByCanvasEventParam& record, int32_t feeds) { StopAfter(record, feeds, 1); };
  RunBatchPlay(Request(0));
  ASSERT_EQ(Feeds().size(), 1u);
  EXPECT_EQ(Feeds()[0].action, 0);
  EXPECT_EQ(Feeds()[0].playState, 0);
}

TEST_F(QVBatchManagerTest, ActionTwoFeedsNothing) {
  onFeed = [](SBatchSourceFeedByCanvasEventParam& record, int32_t feeds) {
    record.action = 2;
    StopAfter(record, feeds, 3);
  };
  RunBatchPlay(Request(0));
  EXPECT_EQ(Feeds().size(), 3u);
  EXPECT_EQ(firstFeeds.size(), 1u);
  EXPECT_EQ(Feeds()[1].action, 2);
}

TEST_F(QVBatchManagerTest, PageRangesFeedEveryPageWithItsSuccessor) {
  SBatchPlayRequest request = Request(2);
  request.pageRanges = {{0, 2}, {4, 3}, {5, 5}};
  RunBatchPlay(request);
  EXPECT_EQ(Kinds(), "sffffe");
  EXPECT_EQ(seen[0].start.page, 0);
  std::vector<int32_t> next;
  for (const auto& feed : Feeds()) next.push_back(feed.nextPage);
  // The skipped range {4, 3} is the range after {0, 2}: its first page follows page 2.
  EXPECT_EQ(next, (std::vector<int32_t>{1, 2, 4, -1}));
  EXPECT_EQ(firstFeeds.size(), 4u);

  seen.clear();
  request.pageRanges = {{0, 2}, {5, 5}};
  RunBatchPlay(request);
  next.clear();
  for (const auto& feed : Feeds()) next.push_back(feed.nextPage);
  EXPECT_EQ(next, (std::vector<int32_t>{1, 2, 5, -1}));
}

TEST_F(QVBatchManagerTest, AStopInARangeGoesOnWithTheNextRange) {
  SBatchPlayRequest request = Request(2);
  request.pageRanges = {{0, 2}, {5, 5}};
  onFeed = [](SBatchSourceFeedByCanvasEventParam& record, int32_t) {
    if (record.nextPage == 2) record.status = 1;
  };
  RunBatchPlay(request);
  EXPECT_EQ(Kinds(), "sfffe");
  EXPECT_EQ(Feeds().back().nextPage, -1);
}

TEST_F(QVBatchManagerTest, ARefusedStartIsAskedAgainForTheNextRange) {
  SBatchPlayRequest request = Request(2);
  request.pageRanges = {{0, 2}, {5, 6}};
  onStart = [](SBatchStartByCanvasEventParam& record) {
    if (record.page == 0) record.status = -1;
  };
  RunBatchPlay(request);
  EXPECT_EQ(Kinds(), "ssffe");
  EXPECT_EQ(seen[1].start.page, 5);
}

TEST_F(QVBatchManagerTest, OtherModesRunNoStep) {
  RunBatchPlay(Request(3));
  EXPECT_EQ(Kinds(), "e");
}

TEST_F(QVBatchManagerTest, AnExceptionEndsTheRunWithoutTheEndEvent) {
  throwOnFeed = true;
  EXPECT_THROW(RunBatchPlay(Request(0)), std::runtime_error);
  EXPECT_EQ(Kinds(), "s");
}

TEST_F(QVBatchManagerTest, ARunWithoutListenersOrManagerEnds) {
  TearDown();
  QVIdentifierRegistry::Create();
  CreateBatchManager();
  RunBatchPlay(Request(0));  // nobody handles the start
  QVConnection start;
  ConnectBatchEvent(
      start, [](QVEvent&) -> uint32_t { return 1; }, BatchStartEvent.GetID());
  int32_t fed = 0;
  QVBatchPlay::SetFeedHandler([&](QVBatchPlay&, const std::shared_ptr<QVBatchSource>&, int32_t) { ++fed; });
  RunBatchPlay(Request(1));  // nobody handles the feed
  EXPECT_EQ(fed, 1);
  DestroyBatchManager();
  RunBatchPlay(Request(0));
  EXPECT_EQ(fed, 1);
  QVConnection none;
  ConnectBatchEvent(
      none, [](QVEvent&) -> uint32_t { return 1; }, BatchStartEvent.GetID());
  EXPECT_FALSE(none.connected());
}
