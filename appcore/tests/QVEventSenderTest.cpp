#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"

namespace Quivane {
namespace {

constexpr int32_t kEventId = 0x501;
constexpr int32_t kOtherEventId = 0x502;

// Records which handlers ran, in order.
struct CallLog {
  std::vector<std::string> calls;
  QVEventHandler Handler(const std::string& name, uint32_t result) {
    return [this, name, result](QVEvent&) {
      calls.push_back(name);
      return result;
    };
  }
};

struct DeliveryCase {
  const char* name;
  std::vector<uint32_t> perIdResults;
  std::vector<uint32_t> catchAllResults;
  uint32_t expected;
  std::vector<std::string> expectedCalls;
};

TEST(QVEventSenderTest, CatchAllHandlersRunOnlyWhenNoPerIdHandlerHandled) {
  const DeliveryCase cases[] = {
      {"per-id 0, catch-all 1", {0}, {1}, 1, {"id0", "all0"}},
      {"per-id 1 stops catch-all", {1}, {1}, 1, {"id0"}},
      {"results are OR-ed, not summed", {0, 5, 0}, {}, 1, {"id0", "id1", "id2"}},
      {"nobody handles", {0, 0}, {0, 0}, 0, {"id0", "id1", "all0", "all1"}},
      {"only catch-all", {}, {7}, 1, {"all0"}},
      {"nobody connected", {}, {}, 0, {}},
  };
  for (const DeliveryCase& c : cases) {
    QVEventSender sender;
    CallLog log;
    for (size_t i = 0; i < c.perIdResults.size(); ++i) {
      sender.ConnectEvent(kEventId, log.Handler("id" + std::to_string(i), c.perIdResults[i]));
    }
    for (size_t i = 0; i < c.catchAllResults.size(); ++i) {
      sender.ConnectAllEvents(log.Handler("all" + std::to_string(i), c.catchAllResults[i]));
    }
    sender.ConnectEvent(kOtherEventId, log.Handler("other", 1));
    QVEvent event(kEventId);
    EXPECT_EQ(sender.Send(event), c.expected) << c.name;
    EXPECT_EQ(log.calls, c.expectedCalls) << c.name;
  }
}

TEST(QVEventSenderTest, HandlerDisconnectedByAnEarlierHandlerIsNotCalled) {
  QVEventSender sender;
  CallLog log;
  QVConnection second;
  sender.ConnectEvent(kEventId, [&](QVEvent&) -> uint32_t {
    log.calls.push_back("first");
    second.disconnect();
    return 0;
  });
  second = sender.ConnectEvent(kEventId, log.Handler("second", 1));
  sender.ConnectEvent(kEventId, log.Handler("third", 0));
  QVEvent event(kEventId);
  EXPECT_EQ(sender.Send(event), 0u);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "third"}));
}

TEST(QVEventSenderTest, HandlersMayConnectDuringDeliveryAndTheNewOneWaitsForTheNextEvent) {
  QVEventSender sender;
  CallLog log;
  bool connected = false;
  sender.ConnectEvent(kEventId, [&](QVEvent&) -> uint32_t {
    log.calls.push_back("connector");
    if (!connected) {
      connected = true;
      // No lock is held while handlers run, so this must not dead-lock.
      sender.ConnectEvent(kEventId, log.Handler("late", 0));
      sender.ConnectAllEvents(log.Handler("lateAll", 0));
    }
    return 0;
  });
  QVEvent event(kEventId);
  sender.Send(event);
  // The per-id invocation under way skips its newcomer; the catch-all stage starts
  // afterwards and already includes its own.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"connector", "lateAll"}));
  log.calls.clear();
  sender.Send(event);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"connector", "late", "lateAll"}));
}

TEST(QVEventSenderTest, DispatchGoesOnlyThroughTheOwnerRoutineWhenOneIsBound) {
  struct Owner {
    QVEventSender* sender = nullptr;
    int routineCalls = 0;
    bool forward = false;
    uint32_t Deliver(QVEvent& event) {
      ++routineCalls;
      return forward ? sender->Send(event) : 0;
    }
  } owner;
  QVEventSender sender(&owner, &Owner::Deliver);
  owner.sender = &sender;
  CallLog log;
  sender.ConnectEvent(kEventId, log.Handler("handler", 1));
  QVEvent event(kEventId);
  EXPECT_EQ(sender.Dispatch(event), 0u);
  EXPECT_EQ(owner.routineCalls, 1);
  EXPECT_TRUE(log.calls.empty());
  owner.forward = true;
  EXPECT_EQ(sender.Dispatch(event), 1u);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"handler"}));
}

TEST(QVEventSenderTest, DispatchWithoutOwnerSendsToHandlers) {
  QVEventSender sender;
  QVEvent event(kEventId);
  EXPECT_EQ(sender.Dispatch(event), 0u);
  CallLog log;
  sender.ConnectAllEvents(log.Handler("all", 1));
  EXPECT_EQ(sender.Dispatch(event), 1u);
  sender.SetOwnerRoutine([](QVEvent&) -> uint32_t { return 0; });
  EXPECT_EQ(sender.Dispatch(event), 0u);
  EXPECT_EQ(log.calls.size(), 1u);
}

TEST(QVEventSenderTest, IsConnectedStaysTrueOnceAPerIdSignalExists) {
  QVEventSender sender;
  EXPECT_FALSE(sender.IsConnected());
  QVConnection all = sender.ConnectAllEvents([](QVEvent&) -> uint32_t { return 0; });
  EXPECT_TRUE(sender.IsConnected());
  all.disconnect();
  EXPECT_FALSE(sender.IsConnected());
  QVConnection perId = sender.ConnectEvent(kEventId, [](QVEvent&) -> uint32_t { return 0; });
  perId.disconnect();
  EXPECT_TRUE(sender.IsConnected());
}

struct Target {
  int calls = 0;
  uint32_t Handle(QVEvent&) {
    ++calls;
    return 1;
  }
};

TEST(QVEventSenderTest, HandlerOfADestroyedTargetIsSkippedNotCalled) {
  QVEventSender sender;
  auto gone = std::make_shared<Target>();
  auto alive = std::make_shared<Target>();
  Target* goneRaw = gone.get();
  sender.ConnectEvent(kEventId, BindEventHandler(gone, &Target::Handle));
  sender.ConnectEvent(kEventId, BindEventHandler(alive, &Target::Handle));
  QVEvent event(kEventId);
  EXPECT_EQ(sender.Send(event), 1u);
  EXPECT_EQ(goneRaw->calls, 1);
  gone.reset();
  EXPECT_EQ(sender.Send(event), 1u);
  EXPECT_EQ(alive->calls, 2);
  alive.reset();
  EXPECT_EQ(sender.Send(event), 0u);
}

TEST(QVEventSenderTest, ExpiredHandlerIsDisconnectedAndTheRestOfTheDeliveryGoesOn) {
  QVEventSender sender;
  auto gone = std::make_shared<Target>();
  auto alive = std::make_shared<Target>();
  CallLog log;
  QVConnection expired = sender.ConnectEvent(kEventId, BindEventHandler(gone, &Target::Handle));
  sender.ConnectEvent(kEventId, BindEventHandler(alive, &Target::Handle));
  sender.ConnectAllEvents(log.Handler("all", 0));
  gone.reset();
  alive->calls = 0;
  QVEvent event(kEventId);
  EXPECT_EQ(sender.Send(event), 1u);
  EXPECT_FALSE(expired.connected());
  EXPECT_EQ(alive->calls, 1);
  // Only expired handlers left: the per-id stage reports nothing handled.
  alive.reset();
  EXPECT_EQ(sender.Send(event), 0u);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"all"}));
}

TEST(QVEventSenderTest, HandlerBoundToADestroyedTrackableOwnerExpires) {
  struct Listener : boost::signals2::trackable {
    int* calls;
    explicit Listener(int* counter) : calls(counter) {}
    uint32_t Handle(QVEvent&) {
      ++*calls;
      return 1;
    }
  };
  int calls = 0;
  QVEventSender sender;
  auto listener = std::make_unique<Listener>(&calls);
  sender.ConnectEvent(kEventId, QVEventHandler(&Listener::Handle, listener.get(), boost::placeholders::_1));
  QVEvent event(kEventId);
  EXPECT_EQ(sender.Send(event), 1u);
  listener.reset();
  EXPECT_EQ(sender.Send(event), 0u);
  EXPECT_EQ(calls, 1);
}

TEST(QVEventSenderTest, HandlerExceptionPropagatesAndStopsTheDelivery) {
  QVEventSender sender;
  CallLog log;
  sender.ConnectEvent(kEventId, [](QVEvent&) -> uint32_t { throw std::runtime_error("handler failed"); });
  sender.ConnectEvent(kEventId, log.Handler("after", 0));
  sender.ConnectAllEvents(log.Handler("all", 0));
  QVEvent event(kEventId);
  EXPECT_THROW(sender.Send(event), std::runtime_error);
  EXPECT_TRUE(log.calls.empty());
}

TEST(QVEventSenderTest, HandlerSeesAndMayAnswerThroughTheSameEvent) {
  QVEventSender sender;
  sender.ConnectEvent(kEventId, [](QVEvent& event) -> uint32_t {
    uint32_t asked = 0;
    event.GetUInt32(1, asked);
    event.SetValue(2, asked * 2);
    return 1;
  });
  QVEvent event(kEventId);
  event.SetValue(1, uint32_t{21});
  ASSERT_EQ(sender.Send(event), 1u);
  uint32_t answer = 0;
  EXPECT_TRUE(event.GetUInt32(2, answer));
  EXPECT_EQ(answer, 42u);
}

}  // namespace
}  // namespace Quivane
