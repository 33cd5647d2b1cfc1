// Vector paths and objects beside plain code doing the same work: pooled nodes against new
// and delete of the same class, the binary records of a long stroke against a bare big-endian
// encode and decode of the same fields, and a partial redraw of one node against the full
// pass over the whole stroke. Smoothing a noisy stroke of ten times the nodes is set beside the
// same stroke shape at a tenth of the length, to show the work grows linearly.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "raster/brush/QVBrushStyle.h"
#include "raster/brush/QVBrushStyleManager.h"
#include "vector/QVVectorBezierCurve.h"
#include "vector/QVVectorMemoryManager.h"
#include "vector/QVVectorOwner.h"
#include "vector/QVVectorSmooth.h"
#include "vector/QVVectorStroke.h"

namespace {

using namespace Quivane;

constexpr int kNodes = 1000000;
constexpr int kStoredNodes = 100000;
constexpr int kStrokeNodes = 10000;

// The holder of one stroke list.
class BenchOwner : public QVVectorOwner {
 public:
  BenchOwner() : m_styles(std::make_shared<QVBrushStyleManager>()), m_list(m_pools.GetStrokePool()) {}
  QVVectorMemoryManager& GetMemoryManager() override { return m_pools; }
  std::shared_ptr<QVBrushStyleManager> GetBrushStyleManager() const override { return m_styles; }
  int32_t GetKind() const override { return 0; }
  QVVectorObject* InsertObject(uint32_t flags, QVVectorObject* before) override {
    QVVectorObject* object = m_list.Insert(before);
    object->Initialize(this, flags | QVVectorObject::kStroke);
    return object;
  }
  void RemoveObject(QVVectorObject* object) override { m_list.Remove(object); }
  QVVectorList<QVVectorObject>& List() { return m_list; }

 private:
  std::shared_ptr<QVBrushStyleManager> m_styles;
  QVVectorMemoryManager m_pools;
  QVVectorList<QVVectorObject> m_list;
};

QVVectorStroke* BezierStroke(BenchOwner& owner, int nodes, double step) {
  auto* stroke = static_cast<QVVectorStroke*>(owner.InsertObject(QVVectorObject::kBezier, nullptr));
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  stroke->SetWidth(3);
  for (int i = 0; i < nodes; ++i) {
    QVVectorCurve* node = stroke->AppendCurve();
    node->x = i * step;
    node->y = (i % 2) * step;
    node->SetControlPoint(SPointD{i * step + step / 2, (i % 3) * step}, 0);
    node->pressure = 0.5f;
  }
  SRect changed;
  stroke->UpdateBounds(changed);
  return stroke;
}

void NodePool_Baseline(benchmark::State& state) {
  std::vector<QVVectorBezierCurve*> nodes(kNodes);
  for (auto _ : state) {
    for (auto*& node : nodes) node = new QVVectorBezierCurve();
    benchmark::DoNotOptimize(nodes.data());
    for (auto* node : nodes) delete node;
  }
}

void NodePool_Pool(benchmark::State& state) {
  QVVectorPool<QVVectorBezierCurve, QVVectorCurve> pool(256);
  std::vector<QVVectorCurve*> nodes(kNodes);
  for (auto _ : state) {
    for (auto*& node : nodes) node = pool.Create();
    benchmark::DoNotOptimize(nodes.data());
    for (auto* node : nodes) pool.Release(node);
  }
}

// The node fields and the control point, each written and read as big-endian bytes.
struct SNodeFields {
  double x, y;
  int32_t bounds[4];
  uint32_t flags;
  float values[11];
  int32_t seed, count;
  double cx, cy;
};

template <class T>
uint8_t* Put(uint8_t* out, T value) {
  auto bits = std::bit_cast<std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>>(value);
  if constexpr (sizeof(T) == 8) {
    bits = __builtin_bswap64(bits);
  } else {
    bits = __builtin_bswap32(bits);
  }
  std::memcpy(out, &bits, sizeof bits);
  return out + sizeof bits;
}

template <class T>
const uint8_t* Get(const uint8_t* in, T& value) {
  std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t> bits;
  std::memcpy(&bits, in, sizeof bits);
  if constexpr (sizeof(T) == 8) {
    bits = __builtin_bswap64(bits);
  } else {
    bits = __builtin_bswap32(bits);
  }
  value = std::bit_cast<T>(bits);
  return in + sizeof bits;
}

void Storage_Baseline(benchmark::State& state) {
  std::vector<SNodeFields> nodes(kStoredNodes);
  for (int i = 0; i < kStoredNodes; ++i)
    nodes[i] = SNodeFields{i * 1.0, 2.0, {0, 0, 4, 4}, 0, {}, 1, 0, 0.5, 1.5};
  std::vector<SNodeFields> read(kStoredNodes);
  for (auto _ : state) {
    std::vector<uint8_t> bytes(static_cast<size_t>(kStoredNodes) * 104);
    uint8_t* out = bytes.data();
    for (const SNodeFields& n : nodes) {
      out = Put(Put(out, n.x), n.y);
      for (int32_t b : n.bounds) out = Put(out, b);
      out = Put(out, n.flags);
      for (float v : n.values) out = Put(out, v);
      out = Put(Put(Put(Put(out, n.seed), n.count), n.cx), n.cy);
    }
    const uint8_t* in = bytes.data();
    for (SNodeFields& n : read) {
      in = Get(Get(in, n.x), n.y);
      for (int32_t& b : n.bounds) in = Get(in, b);
      in = Get(in, n.flags);
      for (float& v : n.values) in = Get(in, v);
      in = Get(Get(Get(Get(in, n.seed), n.count), n.cx), n.cy);
    }
    benchmark::DoNotOptimize(read.data());
  }
}

void Storage_SerializeAndLoad(benchmark::State& state) {
  BenchOwner owner;
  BezierStroke(owner, kStoredNodes, 1.0);
  BenchOwner reader;
  for (auto _ : state) {
    const auto data = QVVectorObject::SerializeObjects(owner.List());
    QVVectorObject::LoadObjects(*data, &reader, reader.List());
    benchmark::DoNotOptimize(reader.List().GetFirst());
    state.PauseTiming();
    reader.List().Clear();
    state.ResumeTiming();
  }
}

void Render_Baseline(benchmark::State& state) {
  BenchOwner owner;
  QVVectorStroke* stroke = BezierStroke(owner, kStrokeNodes, 3.0);
  QVBrushPlot plot;
  for (auto _ : state) {
    stroke->SetChanged(true);  // a full pass
    stroke->Render(plot);
  }
}

void Render_PartialOneNode(benchmark::State& state) {
  BenchOwner owner;
  QVVectorStroke* stroke = BezierStroke(owner, kStrokeNodes, 3.0);
  QVBrushPlot plot;
  stroke->Render(plot);  // the full pass that stores every node's state
  const QVVectorCurve* middle = stroke->GetFirstCurve();
  for (int i = 0; i < kStrokeNodes / 2; ++i) middle = middle->next;
  const int32_t x = (middle->bounds.left + middle->bounds.right) / 2;
  plot.SetUpdateRect(SRect{x, middle->bounds.top, x + 1, middle->bounds.bottom});
  for (auto _ : state) stroke->Render(plot);
}

// A wavy hand-drawn line with jitter, one node every half unit.
void NoisyStroke(BenchOwner& owner, int nodes) {
  QVVectorObject* stroke = owner.InsertObject(QVVectorObject::kStraight, nullptr);
  uint32_t seed = 12345;
  for (int i = 0; i < nodes; ++i) {
    seed = seed * 1103515245u + 12345u;
    QVVectorCurve* node = stroke->AppendCurve();
    node->x = i * 0.5;
    node->y = 40 * std::sin(i * 0.004) + ((seed >> 16) % 1000) / 1000.0 * 0.6 - 0.3;
  }
}

void SmoothNoisy(benchmark::State& state, int nodes) {
  BenchOwner owner;
  for (auto _ : state) {
    state.PauseTiming();
    owner.List().Clear();
    NoisyStroke(owner, nodes);
    state.ResumeTiming();
    benchmark::DoNotOptimize(QVVectorSmooth().SmoothObject(owner.List().GetFirst(), 5, 2.5, false));
  }
}

// The baseline: the same stroke shape with a tenth of the nodes.
void Smooth_Baseline(benchmark::State& state) { SmoothNoisy(state, 1000); }
void Smooth_TenTimesLonger(benchmark::State& state) { SmoothNoisy(state, 10000); }

}  // namespace

BENCHMARK(Smooth_Baseline)->Name("SmoothNoisyStroke/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(Smooth_TenTimesLonger)->Name("SmoothNoisyStroke/Nodes1e4")->Unit(benchmark::kMillisecond);
BENCHMARK(NodePool_Baseline)->Name("BezierNodes1e6/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(NodePool_Pool)->Name("BezierNodes1e6/PoolCreateRelease")->Unit(benchmark::kMillisecond);
BENCHMARK(Storage_Baseline)->Name("StoreQuadNodes1e5/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(Storage_SerializeAndLoad)
    ->Name("StoreQuadNodes1e5/SerializeAndLoad")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Render_Baseline)->Name("RenderStroke1e4/Baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(Render_PartialOneNode)->Name("RenderStroke1e4/PartialOneNode")->Unit(benchmark::kMicrosecond);
