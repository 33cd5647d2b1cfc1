// Counts every allocation of the process, so it runs in its own test program: a send
// through connected handlers must not allocate.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVSignalConnectionList.h"

namespace {

std::atomic<int64_t> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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

}  // namespace
}  // namespace Quivane
