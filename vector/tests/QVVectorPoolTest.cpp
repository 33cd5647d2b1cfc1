#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "foundation/QVAllocException.h"
#include "vector/QVVectorBezierCurve.h"
#include "vector/QVVectorMemoryManager.h"
#include "vector/QVVectorPool.h"

namespace Quivane {
namespace {

// Blocks from the heap, counted, with a switch that refuses the next one.
struct SCountingSource {
  std::vector<int32_t> sizes;
  bool refuse = false;

  void AttachTo(QVChunkPool& chunks) {
    chunks.SetBlockSource(
        [this](int32_t bytes) -> void* {
          if (refuse) ThrowQVAllocException(400, bytes);
          sizes.push_back(bytes);
          return std::malloc(static_cast<size_t>(bytes));
        },
        [](void* block) { std::free(block); });
  }
};

using BezierPool = QVVectorPool<QVVectorBezierCurve, QVVectorCurve>;

TEST(QVVectorPoolTest, FirstBezierNodeTakesOneBlockOf256) {
  BezierPool pool(256);
  SCountingSource source;
  source.AttachTo(pool.GetChunks());
  std::vector<QVVectorCurve*> nodes;
  nodes.push_back(pool.Create());
  ASSERT_EQ(source.sizes.size(), 1u);
  EXPECT_GE(source.sizes[0], static_cast<int32_t>(256 * sizeof(QVVectorBezierCurve)));
  EXPECT_EQ(pool.GetChunks().GetChunkCount(), 256);
  // The whole block serves before another is taken; the next one is twice as large.
  for (int i = 1; i < 256; ++i) nodes.push_back(pool.Create());
  EXPECT_EQ(source.sizes.size(), 1u);
  nodes.push_back(pool.Create());
  ASSERT_EQ(source.sizes.size(), 2u);
  EXPECT_EQ(source.sizes[1], 2 * source.sizes[0]);
  for (QVVectorCurve* node : nodes) pool.Release(node);
}

TEST(QVVectorPoolTest, ReleasedChunkIsReusedFirstAndConstructedAfresh) {
  BezierPool pool(4);
  SCountingSource source;
  source.AttachTo(pool.GetChunks());
  QVVectorCurve* a = pool.Create();
  QVVectorCurve* b = pool.Create();
  a->x = 7;
  a->flags = 0x1000001;
  pool.Release(a);
  QVVectorCurve* c = pool.Create();
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->x, 0);
  EXPECT_EQ(c->flags, 0u);
  EXPECT_NE(dynamic_cast<QVVectorBezierCurve*>(c), nullptr);
  pool.Release(b);
  pool.Release(c);
}

TEST(QVVectorPoolTest, RefusedBlockRaises400AndLeavesThePoolUnchanged) {
  BezierPool pool(2);
  SCountingSource source;
  source.AttachTo(pool.GetChunks());
  QVVectorCurve* a = pool.Create();
  QVVectorCurve* b = pool.Create();
  source.refuse = true;
  try {
    pool.Create();
    FAIL() << "no exception";
  } catch (const QVAllocException& e) {
    EXPECT_EQ(e.GetCode(), 400);
  }
  EXPECT_EQ(pool.GetChunks().GetBlockCount(), 1);
  EXPECT_EQ(pool.GetChunks().GetChunkCount(), 2);
  // The pool still works: a released chunk comes back without a new block.
  pool.Release(b);
  EXPECT_EQ(pool.Create(), b);
  source.refuse = false;
  QVVectorCurve* c = pool.Create();
  EXPECT_EQ(pool.GetChunks().GetBlockCount(), 2);
  pool.Release(a);
  pool.Release(b);
  pool.Release(c);
}

TEST(QVVectorPoolTest, ManagerCreatesEachPoolOnceAndOfItsClass) {
  QVVectorMemoryManager manager;
  EXPECT_EQ(manager.GetBezierCurvePool(), manager.GetBezierCurvePool());
  EXPECT_NE(manager.GetBezierCurvePool(), manager.GetSplineCurvePool());
  EXPECT_EQ(manager.GetStrokePool(), manager.GetStrokePool());
  // Real framework blocks: the pools hand back their memory when the manager goes.
  QVVectorCurve* node = manager.GetCubicBezierCurvePool()->Create();
  SPointD control;
  EXPECT_TRUE(node->GetControlPoint(control, 7));  // a cubic node answers every index
  manager.GetCubicBezierCurvePool()->Release(node);
}

}  // namespace
}  // namespace Quivane
