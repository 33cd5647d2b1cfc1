#include <gtest/gtest.h>

#include <memory>

#include "appcore/QVAutoSignalConnectionListBlocker.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVSignalConnectionList.h"

namespace Quivane {
namespace {

constexpr int32_t kEventId = 0x601;

class QVSignalConnectionListTest : public ::testing::Test {
 protected:
  QVConnection ConnectCounter(int& counter) {
    return sender.ConnectEvent(kEventId, [&counter](QVEvent&) -> uint32_t {
      ++counter;
      return 1;
    });
  }
  uint32_t Send() {
    QVEvent event(kEventId);
    return sender.Send(event);
  }

  QVEventSender sender;
};

TEST_F(QVSignalConnectionListTest, NestedBlocksHoldUntilTheOutermostUnblock) {
  int calls = 0;
  QVSignalConnectionList list;
  list.Add(ConnectCounter(calls));
  list.Block();
  list.Block();
  EXPECT_EQ(Send(), 0u);
  list.Unblock();
  EXPECT_EQ(Send(), 0u);
  list.Unblock();
  EXPECT_EQ(Send(), 1u);
  EXPECT_EQ(calls, 1);
  list.Block();
  EXPECT_EQ(Send(), 0u);
  EXPECT_EQ(calls, 1);
}

TEST_F(QVSignalConnectionListTest, ConnectionAddedWhileBlockedStaysLiveUntilTheNextOutermostBlock) {
  int first = 0;
  int added = 0;
  QVSignalConnectionList list;
  list.Add(ConnectCounter(first));
  list.Block();
  list.Add(ConnectCounter(added));
  list.Block();
  Send();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(added, 1);
  list.Unblock();
  list.Unblock();
  list.Block();
  Send();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(added, 1);
  list.Unblock();
  Send();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(added, 2);
}

TEST_F(QVSignalConnectionListTest, BlockingLeavesConnectionsOutsideTheListAlone) {
  int listed = 0;
  int unlisted = 0;
  QVSignalConnectionList list;
  list.Add(ConnectCounter(listed));
  ConnectCounter(unlisted);
  list.Block();
  EXPECT_EQ(Send(), 1u);
  EXPECT_EQ(listed, 0);
  EXPECT_EQ(unlisted, 1);
}

TEST_F(QVSignalConnectionListTest, DisconnectAllCutsEvenBlockedConnections) {
  int calls = 0;
  QVSignalConnectionList list;
  list.Add(ConnectCounter(calls));
  list.Block();
  list.DisconnectAll();
  list.Unblock();
  EXPECT_EQ(Send(), 0u);
  EXPECT_EQ(calls, 0);
}

TEST_F(QVSignalConnectionListTest, DestroyingTheListDisconnects) {
  int calls = 0;
  {
    QVSignalConnectionList list;
    list.Add(ConnectCounter(calls));
  }
  EXPECT_EQ(Send(), 0u);
  EXPECT_EQ(calls, 0);
}

TEST_F(QVSignalConnectionListTest, ConnectionCutElsewhereLeavesAHarmlessEntry) {
  int calls = 0;
  QVSignalConnectionList list;
  QVConnection connection = ConnectCounter(calls);
  list.Add(connection);
  connection.disconnect();
  list.Block();
  list.Unblock();
  list.DisconnectAll();
  EXPECT_EQ(Send(), 0u);
}

TEST_F(QVSignalConnectionListTest, UnbalancedUnblockDoesNotDisarmTheNextBlock) {
  int calls = 0;
  QVSignalConnectionList list;
  list.Add(ConnectCounter(calls));
  list.Unblock();
  list.Block();
  EXPECT_EQ(Send(), 0u);
  EXPECT_EQ(calls, 0);
}

TEST_F(QVSignalConnectionListTest, BlockerGuardsBlockForTheirLifetimeAndNest) {
  int calls = 0;
  QVSignalConnectionList list;
  list.Add(ConnectCounter(calls));
  {
    QVAutoSignalConnectionListBlocker outer(list);
    {
      QVAutoSignalConnectionListBlocker inner(list);
      EXPECT_EQ(Send(), 0u);
    }
    EXPECT_EQ(Send(), 0u);
  }
  EXPECT_EQ(Send(), 1u);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace Quivane
