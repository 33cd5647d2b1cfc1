#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVPointerCaptureState.h"
#include "appcore/QVWorkOrderDispatcher.h"

namespace Quivane {
namespace {

constexpr uint32_t kOrder = 7;

struct Capture : QVPointerCaptureState {
  bool IsCaptureHeldByProgram() const override { return held; }
  int32_t GetRunningDragDropCount() const override { return 0; }
  bool held = false;
};

TEST(QVWorkOrderDispatcherTest, OnlyTheFrontReceivesAndAnEmptyFrontHoldsOrdersBack) {
  std::vector<int> received;
  QVWorkOrderDispatcher work(0);
  work.Connect(kOrder, [&](QVEvent&) {
    received.push_back(1);
    return 1u;
  });
  QVEvent event;
  EXPECT_EQ(QVWorkOrderDispatcher::DispatchOrder(kOrder, event), 1u);
  {
    QVWorkOrderDispatcher blocker(0);
    EXPECT_EQ(QVWorkOrderDispatcher::GetFront(), &blocker);
    EXPECT_EQ(QVWorkOrderDispatcher::DispatchOrder(kOrder, event), 0u);
    QVWorkOrderDispatcher standalone(1);
    EXPECT_EQ(QVWorkOrderDispatcher::GetFront(), &blocker);
  }
  // The blocker unlinked itself: the work dispatcher is at the front again.
  EXPECT_EQ(QVWorkOrderDispatcher::GetFront(), &work);
  EXPECT_EQ(QVWorkOrderDispatcher::DispatchOrder(kOrder, event), 1u);
  EXPECT_EQ(received.size(), 2u);
}

TEST(QVWorkOrderDispatcherTest, NothingIsDeliveredWhileThePointerIsCaptured) {
  auto capture = std::make_shared<Capture>();
  QVPointerCaptureState::Install(capture);
  QVWorkOrderDispatcher work(0);
  work.Connect(kOrder, [](QVEvent&) { return 1u; });
  QVEvent event;
  capture->held = true;
  EXPECT_EQ(QVWorkOrderDispatcher::DispatchOrder(kOrder, event), 0u);
  capture->held = false;
  EXPECT_EQ(QVWorkOrderDispatcher::DispatchOrder(kOrder, event), 1u);
  QVPointerCaptureState::Install(nullptr);
}

}  // namespace
}  // namespace Quivane
