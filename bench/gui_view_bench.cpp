// The view base's two hot paths, each beside plain code doing the same work: a view
// command bubbling up a chain of views, and a view painting its children.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/view/QVView.h"
#include "raster/draw/tests/RecordingGraphicContext.h"

namespace {

using namespace Quivane;

constexpr int kLevels = 10;
constexpr int kChildren = 1000;

// The identifier registry numbers the views' events; it lives for the whole program.
struct Registry {
  Registry() { QVIdentifierRegistry::Create(); }
};

void EnsureRegistry() { static Registry registry; }

void CommandBubbling_QVView(benchmark::State& state) {
  EnsureRegistry();
  const QVView::Pointer root = QVView::Create();
  const uint32_t command = static_cast<uint32_t>(kCommandEvent.GetID()) + 1;
  uint64_t heard = 0;
  root->ConnectCommand(command, [&heard](QVEvent&) {
    ++heard;
    return 1u;
  });
  QVView::Pointer leaf = root;
  for (int i = 0; i < kLevels; ++i) {
    QVView::Pointer child = QVView::Create();
    leaf->AddChild(child);
    leaf = child;
  }
  for (auto _ : state) benchmark::DoNotOptimize(leaf->SendCommand(command));
  benchmark::DoNotOptimize(heard);
}

// A chain of nodes, each looking the command up in its own (empty) handler table and
// passing it on to its parent through a virtual call, as the views do.
class Node {
 public:
  virtual ~Node() = default;
  virtual uint32_t Deliver(uint32_t command) {
    const auto found = handlers.find(command);
    if (found != handlers.end()) return found->second(command);
    return parent ? parent->Deliver(command) : 0;
  }
  std::map<uint32_t, std::function<uint32_t(uint32_t)>> handlers;
  Node* parent = nullptr;
};

void CommandBubbling_Baseline(benchmark::State& state) {
  std::vector<std::unique_ptr<Node>> nodes;
  uint64_t heard = 0;
  for (int i = 0; i <= kLevels; ++i) {
    nodes.push_back(std::make_unique<Node>());
    if (i > 0) nodes[i]->parent = nodes[i - 1].get();
  }
  nodes[0]->handlers[7] = [&heard](uint32_t) {
    ++heard;
    return 1u;
  };
  Node* leaf = nodes.back().get();
  for (auto _ : state) benchmark::DoNotOptimize(leaf->Deliver(7));
  benchmark::DoNotOptimize(heard);
}

class CountingView : public QVView {
 public:
  void OnDraw(QVEvent&) override { ++draws; }
  uint64_t draws = 0;
};

struct DrawScene {
  DrawScene() {
    EnsureRegistry();
    parent->Move(SRect{0, 0, 400, 250});
    for (int i = 0; i < kChildren; ++i) {
      auto child = QVView::MakeShared<CountingView>();
      const int32_t x = (i % 40) * 10;
      const int32_t y = (i / 40) * 10;
      child->Move(SRect{x, y, x + 10, y + 10});
      parent->AddChild(child);
      children.push_back(child);
    }
    context->SetClipRect(SRect{0, 0, 400, 250});
    QVDrawEventParameter parameter(DrawEvent.GetID());
    parameter.SetGraphicContext(context);
    parameter.SetUpdateRect(SRect{0, 0, 400, 250});
    parameter.WriteToEvent(event);
  }
  QVView::Pointer parent = QVView::Create();
  std::vector<std::shared_ptr<CountingView>> children;
  std::shared_ptr<RecordingGraphicContext> context = std::make_shared<RecordingGraphicContext>();
  QVEvent event;
};

void DrawChildren_QVView(benchmark::State& state) {
  DrawScene scene;
  for (auto _ : state) scene.parent->OnDraw(scene.event);
  benchmark::DoNotOptimize(scene.children[0]->draws);
}

void DrawChildren_Baseline(benchmark::State& state) {
  DrawScene scene;
  for (auto _ : state) {
    for (const auto& child : scene.children) child->OnDraw(scene.event);
  }
  benchmark::DoNotOptimize(scene.children[0]->draws);
}

}  // namespace

BENCHMARK(CommandBubbling_Baseline)->Name("CommandBubbling/Baseline/levels:10");
BENCHMARK(CommandBubbling_QVView)->Name("CommandBubbling/QVView/levels:10");
BENCHMARK(DrawChildren_Baseline)->Name("DrawChildren/Baseline/children:1000");
BENCHMARK(DrawChildren_QVView)->Name("DrawChildren/QVView/children:1000");
