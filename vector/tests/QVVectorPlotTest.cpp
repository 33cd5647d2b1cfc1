#include <gtest/gtest.h>

#include <cmath>

#include "VectorTestSupport.h"

namespace Quivane {
namespace {

QVVectorStroke* Polyline(TestVectorOwner& owner, std::initializer_list<SPointD> points,
                         uint32_t styleFlags = 0) {
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  auto style = std::make_shared<QVBrushStyle>();
  style->SetFlags(styleFlags);
  stroke->SetBrushStyle(style);
  stroke->SetWidth(2);
  stroke->SetSeed(4242);
  AddPoints(*stroke, points);
  SRect changed;
  stroke->UpdateBounds(changed);
  return stroke;
}

// The full pass's dabs, and for each node the index of its first dab.
std::vector<SRecordedDab> FullPass(QVVectorStroke& stroke, std::vector<size_t>& starts, double spacing) {
  RecordingPlot plot;
  plot.SetSpacing(spacing);
  SPlotState state;
  stroke.InitPlotState(state);
  for (QVVectorCurve* node = stroke.GetFirstCurve(); node != nullptr; node = node->next) {
    starts.push_back(plot.dabs.size());
    node->PlotSegment(plot, false, false, false, state, true, false);
  }
  return plot.dabs;
}

TEST(QVVectorPlotTest, PartialRedrawRepeatsTheFullPassFromAnyNode) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {7.3, 0}, {13.1, 2}, {25, 2}, {31.7, 9}, {40, 9}});
  std::vector<size_t> starts;
  const std::vector<SRecordedDab> full = FullPass(*stroke, starts, 1.7);
  ASSERT_GT(full.size(), 20u);
  EXPECT_EQ(full[0].seed, 4242);
  for (size_t k = 0; k < starts.size(); ++k) {
    RecordingPlot plot;
    plot.SetSpacing(1.7);
    SPlotState state{999, 999, 9.9};  // overwritten by each node's stored state
    int index = 0;
    for (QVVectorCurve* node = stroke->GetFirstCurve(); node != nullptr; node = node->next, ++index) {
      if (index >= static_cast<int>(k)) node->PlotSegment(plot, false, false, false, state, false, false);
    }
    const std::vector<SRecordedDab> tail(full.begin() + static_cast<ptrdiff_t>(starts[k]), full.end());
    EXPECT_EQ(plot.dabs, tail) << "from node " << k;
  }
}

TEST(QVVectorPlotTest, RenderPlotsInFullWhenChangedAndPartlyFromStoredStates) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {7.3, 0}, {13.1, 2}, {25, 2}, {31.7, 9}, {40, 9}});
  ASSERT_TRUE(stroke->IsChanged());
  RecordingPlot full;
  full.SetSpacing(1.3);
  stroke->Render(full);
  EXPECT_FALSE(stroke->IsChanged());
  // The update rectangle meets the segments from the third node on.
  RecordingPlot partial;
  partial.SetSpacing(1.3);
  partial.SetUpdateRect(SRect{20, -10, 60, 20});
  stroke->Render(partial);
  QVVectorCurve* third = stroke->GetFirstCurve()->next->next;
  ASSERT_LT(third->bounds.left, 20);
  ASSERT_GT(third->bounds.right, 20);
  size_t skipped = 0;
  while (skipped < full.dabs.size() && full.dabs[skipped].count < third->plotCount) ++skipped;
  const std::vector<SRecordedDab> tail(full.dabs.begin() + static_cast<ptrdiff_t>(skipped), full.dabs.end());
  EXPECT_EQ(partial.dabs, tail);
  EXPECT_LT(partial.dabs.size(), full.dabs.size());
}

TEST(QVVectorPlotTest, ClosingEndStylesAlwaysDrawInFull) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {10, 0}}, QVBrushStyle::kDabAtClosingEnd);
  RecordingPlot first;
  stroke->Render(first);
  RecordingPlot second;
  second.SetUpdateRect(SRect{100, 100, 110, 110});  // meets nothing
  stroke->Render(second);
  EXPECT_EQ(second.dabs, first.dabs);
  EXPECT_FALSE(first.dabs.empty());
}

TEST(QVVectorPlotTest, RectangleTouchingBoundsAlongAnEdgePlotsNothing) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {10, 0}});
  RecordingPlot full;
  stroke->Render(full);
  const SRect b = stroke->GetFirstCurve()->bounds;
  for (const SRect& touching :
       {SRect{b.right, b.top, b.right + 5, b.bottom}, SRect{b.left - 5, b.top, b.left, b.bottom},
        SRect{b.left, b.bottom, b.right, b.bottom + 5}, SRect{b.left, b.top - 5, b.right, b.top}}) {
    RecordingPlot plot;
    plot.SetUpdateRect(touching);
    stroke->Render(plot);
    EXPECT_TRUE(plot.dabs.empty());
  }
  RecordingPlot overlapping;
  overlapping.SetUpdateRect(SRect{b.right - 2, b.top, b.right + 5, b.bottom});  // meets the end node too
  stroke->Render(overlapping);
  EXPECT_EQ(overlapping.dabs.size(), full.dabs.size());
}

TEST(QVVectorPlotTest, ShortSegmentGetsNoDabOrOneAtItsStart) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {0.5, 0}, {5, 0}});
  QVVectorCurve* node = stroke->GetFirstCurve();
  RecordingPlot plot;
  plot.SetSpacing(2);
  SPlotState state{5, 0, 1.0};
  node->PlotSegment(plot, false, false, false, state, true, false);
  EXPECT_TRUE(plot.dabs.empty());
  EXPECT_DOUBLE_EQ(state.distance, 0.5);  // the carry shrinks by the segment's length

  state = SPlotState{5, 0, 1.0};
  node->PlotSegment(plot, false, true, false, state, true, false);
  ASSERT_EQ(plot.dabs.size(), 1u);
  EXPECT_NEAR(plot.dabs[0].record.x, 0, 1e-7);
  EXPECT_EQ(plot.dabs[0].count, 0);
  EXPECT_EQ(state.count, 1);
}

TEST(QVVectorPlotTest, OpenPathEndGetsADabOnlyWithoutCarry) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {4, 0}});
  QVVectorCurve* last = stroke->GetLastCurve();
  RecordingPlot plot;
  SPlotState state{1, 3, 0.0};
  last->PlotSegment(plot, false, false, false, state, true, false);
  ASSERT_EQ(plot.dabs.size(), 1u);
  EXPECT_EQ(plot.dabs[0].record.x, 4);
  state = SPlotState{1, 3, 0.4};
  last->PlotSegment(plot, false, false, false, state, true, false);
  EXPECT_EQ(plot.dabs.size(), 1u);
  // With the direction wanted, only a one-node path plots it.
  state = SPlotState{1, 3, 0.0};
  last->PlotSegment(plot, true, false, false, state, true, false);
  EXPECT_EQ(plot.dabs.size(), 1u);
}

TEST(QVVectorPlotTest, FirstDabWithDirectionIsInvisibleAndLaterOnesFollowTheTangent) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {0, 5}});
  RecordingPlot plot;
  plot.SetSpacing(2);
  SPlotState state{1, 0, 0};
  stroke->GetFirstCurve()->PlotSegment(plot, true, false, false, state, true, false);
  ASSERT_EQ(plot.dabs.size(), 3u);
  EXPECT_FALSE(plot.dabs[0].visible);
  EXPECT_EQ(plot.dabs[0].record.direction, 0);
  EXPECT_TRUE(plot.dabs[1].visible);
  EXPECT_DOUBLE_EQ(plot.dabs[1].record.direction, 90);
}

TEST(QVVectorPlotTest, ExtensionNodesPassThroughThePlottersAdjustment) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {10, 0}});
  stroke->GetLastCurve()->flags |= QVVectorCurve::kEndExtension;
  stroke->GetFirstCurve()->size = 2;
  stroke->GetLastCurve()->size = 7;  // replaced by the adjusted start record
  RecordingPlot plot;
  plot.adjustFactor = 0.5;
  plot.SetSpacing(5);
  SPlotState state{1, 0, 0};
  stroke->GetFirstCurve()->PlotSegment(plot, false, false, false, state, true, false);
  EXPECT_EQ(plot.adjusted, 1);
  ASSERT_EQ(plot.dabs.size(), 2u);
  EXPECT_DOUBLE_EQ(plot.dabs[1].record.size, 0.5 * 2 + 0.5 * 1);  // end value 2 × 0.5
}

TEST(QVVectorPlotTest, CornerTipIsPlottedBeforeTheSegment) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {10, 0}});
  QVVectorCurve* node = stroke->GetFirstCurve();
  node->SetCornerTip(3, SPointD{0, -1});
  RecordingPlot plot;
  plot.SetSpacing(1);
  SPlotState state{1, 0, 0};
  node->PlotSegment(plot, false, false, false, state, true, false);
  ASSERT_GE(plot.dabs.size(), 3u);
  EXPECT_EQ(plot.dabs[0].record.y, 0);
  EXPECT_DOUBLE_EQ(plot.dabs[1].record.y, -1);
  EXPECT_DOUBLE_EQ(plot.dabs[2].record.y, -2);
  EXPECT_EQ(plot.dabs[3].record.y, 0);
  // The tip extends the node's bounds.
  node->UpdateBounds();
  EXPECT_LE(node->bounds.top, -3);
}

TEST(QVVectorPlotTest, ConvertSizeAndDensityToAbsolute) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {10, 0}});
  auto style = std::make_shared<QVBrushStyle>();
  style->SetScale(1.5);
  stroke->SetBrushStyle(style);
  QVVectorCurve* node = stroke->GetFirstCurve();
  node->size = 2;
  node->ConvertSizeToAbsolute();
  EXPECT_FLOAT_EQ(node->size, 3);
  EXPECT_TRUE(node->flags & QVVectorCurve::kSizeAbsolute);
  node->ConvertSizeToAbsolute();  // only once
  EXPECT_FLOAT_EQ(node->size, 3);
  // A zero width leaves the factor and its flag alone.
  QVVectorCurve* other = stroke->GetLastCurve();
  stroke->SetWidth(0);
  other->ConvertSizeToAbsolute();
  EXPECT_FALSE(other->flags & QVVectorCurve::kSizeAbsolute);
  other->ConvertDensityToAbsolute();
  EXPECT_TRUE(other->flags & QVVectorCurve::kDensityAbsolute);
}

// A brush whose base density is 0: densities cannot be made absolute against it.
class DensityFreeBrush : public QVBrushStyle {
 public:
  double GetBaseDensity() const override { return 0; }
  std::shared_ptr<QVBrushStyle> Clone() const override { return std::make_shared<DensityFreeBrush>(*this); }
};

TEST(QVVectorPlotTest, ZeroBaseDensityLeavesTheDensityRelative) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Polyline(owner, {{0, 0}, {10, 0}});
  stroke->SetBrushStyle(std::make_shared<DensityFreeBrush>());
  QVVectorCurve* node = stroke->GetFirstCurve();
  node->density = 0.5f;
  node->ConvertDensityToAbsolute();
  EXPECT_EQ(node->density, 0.5f);
  EXPECT_FALSE(node->flags & QVVectorCurve::kDensityAbsolute);
}

}  // namespace
}  // namespace Quivane
