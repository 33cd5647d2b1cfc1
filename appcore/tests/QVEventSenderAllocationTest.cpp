// Counts every allocation of the process, so it runs in its own test program: a send
// through connected handlers, and a copy of an event with a few small records, must not
// allocate.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVSignalConnectionList.h"
#include "foundation/tests/AllocationCounting.h"

namespace Quivane {
namespace {

constexpr int32_t kEventId = 0x601;

struct Target {
  uint64_t calls = 0;
  uint32_t Handle(QVEvent&) {
    ++calls;
    return 0;
  }
};

int64_t AllocationsDuring(QVEventSender& sender, QVEvent& event) {
  const int64_t before = g_allocations.load();
  sender.Send(event);
  return g_allocations.load() - before;
}

TEST(QVEventSenderAllocationTest, SendingToBoundHandlersAllocatesNothing) {
  QVEventSender sender;
  auto target = std::make_shared<Target>();
  for (int i = 0; i < 10; ++i) sender.ConnectEvent(kEventId, BindEventHandler(target, &Target::Handle));
  int catchAllCalls = 0;
  sender.ConnectAllEvents([&catchAllCalls](QVEvent&) -> uint32_t { return ++catchAllCalls, 0u; });
  QVEvent event(kEventId);
  EXPECT_EQ(0, AllocationsDuring(sender, event));
  EXPECT_EQ(10u, target->calls);
  EXPECT_EQ(1, catchAllCalls);
}

TEST(QVEventSenderAllocationTest, SendingPastBlockedConnectionsAllocatesNothing) {
  QVEventSender sender;
  auto target = std::make_shared<Target>();
  QVSignalConnectionList blocked;
  for (int i = 0; i < 5; ++i) {
    blocked.Add(sender.ConnectEvent(kEventId, BindEventHandler(target, &Target::Handle)));
    sender.ConnectEvent(kEventId, BindEventHandler(target, &Target::Handle));
  }
  blocked.Block();
  QVEvent event(kEventId);
  EXPECT_EQ(0, AllocationsDuring(sender, event));
  EXPECT_EQ(5u, target->calls);
  blocked.Unblock();
}

TEST(QVEventSenderAllocationTest, CopyingAndFillingAnEventWithSmallRecordsAllocatesNothing) {
  struct SRecord {
    std::shared_ptr<int> context;
    int32_t numbers[6];
    std::shared_ptr<int> table;
  };
  const auto context = std::make_shared<int>(1);
  QVEvent event(kEventId);
  const int64_t before = g_allocations.load();
  event.SetValue(1, SRecord{context, {1, 2, 3, 4, 5, 6}, nullptr});
  event.SetValue(2, uint32_t{7});
  event.SetValue(3, context);
  QVEvent copy(event);
  copy.SetValue(2, int64_t{8});
  copy = event;
  EXPECT_EQ(0, g_allocations.load() - before);
  SRecord record{};
  ASSERT_TRUE(copy.GetValue(1, record));
  EXPECT_EQ(record.context, context);
  EXPECT_EQ(record.numbers[5], 6);
  // A value past the inline size is still stored, on the heap.
  copy.SetValue(4, std::string(200, 'x'));
  std::string text;
  ASSERT_TRUE(copy.GetValue(4, text));
  EXPECT_EQ(text.size(), 200u);
}

}  // namespace
}  // namespace Quivane
