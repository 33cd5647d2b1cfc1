// Event delivery and command dispatch, each beside a plain loop of std::function calls
// to the same handlers.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "foundation/QVIdentifierRegistry.h"

namespace {

using Quivane::QVEvent;

constexpr int kHandlerCount = 10;
constexpr int32_t kEventId = 0x901;
constexpr uint32_t kCommand = 0x902;

struct Counter {
  uint32_t Handle(QVEvent&) {
    ++calls;
    return 0;
  }
  uint64_t calls = 0;
};

void EventSend_QVEventSender(benchmark::State& state) {
  Quivane::QVEventSender sender;
  auto target = std::make_shared<Counter>();
  for (int i = 0; i < kHandlerCount; ++i) {
    sender.ConnectEvent(kEventId, Quivane::BindEventHandler(target, &Counter::Handle));
  }
  QVEvent event(kEventId);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sender.Send(event));
  }
  benchmark::DoNotOptimize(target->calls);
}

void EventSend_Baseline(benchmark::State& state) {
  auto target = std::make_shared<Counter>();
  std::vector<std::function<uint32_t(QVEvent&)>> handlers;
  for (int i = 0; i < kHandlerCount; ++i) {
    Counter* counter = target.get();
    handlers.emplace_back([counter](QVEvent& event) { return counter->Handle(event); });
  }
  QVEvent event(kEventId);
  for (auto _ : state) {
    uint32_t result = 0;
    for (auto& handler : handlers) {
      result |= handler(event) != 0 ? 1u : 0u;
    }
    benchmark::DoNotOptimize(result);
  }
  benchmark::DoNotOptimize(target->calls);
}

// The command lives at the bottom of the chain, so the query passes every dispatcher.
uint32_t AnswerQuery(QVEvent& event) {
  Quivane::QVCommandEventParameter parameter(event);
  parameter.SetEnabled(1);
  parameter.WriteToEvent(event);
  return 1;
}

void CommandQuery_QVCommandDispatcher(benchmark::State& state) {
  Quivane::QVIdentifierRegistry::Create();
  std::vector<std::unique_ptr<Quivane::QVCommandDispatcher>> chain;
  for (int i = 0; i < kHandlerCount; ++i) {
    chain.push_back(std::make_unique<Quivane::QVCommandDispatcher>(0, 0, 1));
  }
  chain.front()->Connect(kCommand, &AnswerQuery);
  for (int i = 1; i < kHandlerCount; ++i) {
    chain[i]->Connect(kCommand + 1, &AnswerQuery);
  }
  Quivane::QVCommandEventParameter query(Quivane::CommandQueryEvent.GetID());
  query.SetCommandID(kCommand);
  QVEvent event;
  query.WriteToEvent(event);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Quivane::PerformCommandEvent(event));
  }
}

void CommandQuery_Baseline(benchmark::State& state) {
  Quivane::QVIdentifierRegistry::Create();
  std::vector<std::function<uint32_t(QVEvent&)>> handlers(kHandlerCount - 1, [](QVEvent&) { return 0u; });
  handlers.emplace_back(&AnswerQuery);
  Quivane::QVCommandEventParameter query(Quivane::CommandQueryEvent.GetID());
  query.SetCommandID(kCommand);
  QVEvent event;
  query.WriteToEvent(event);
  for (auto _ : state) {
    uint32_t handled = 0;
    for (auto& handler : handlers) {
      if (handler(event) != 0) {
        handled = 1;
        break;
      }
    }
    benchmark::DoNotOptimize(handled);
  }
}

}  // namespace

BENCHMARK(EventSend_Baseline)->Name("EventSend10Handlers/Baseline");
BENCHMARK(EventSend_QVEventSender)->Name("EventSend10Handlers/QVEventSender");
BENCHMARK(CommandQuery_Baseline)->Name("CommandQuery10Dispatchers/Baseline");
BENCHMARK(CommandQuery_QVCommandDispatcher)->Name("CommandQuery10Dispatchers/QVCommandDispatcher");
