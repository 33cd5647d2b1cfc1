#include <gtest/gtest.h>

#include "raster/brush/QVBrushPlot.h"
#include "raster/brush/QVBrushStyleManager.h"

namespace Quivane {
namespace {

TEST(QVBrushStyleManagerTest, RegisteringReusesEquivalentStylesAndNumbersNewOnes) {
  QVBrushStyleManager manager;
  auto style = std::make_shared<QVBrushStyle>();
  style->SetAngle(15);
  const auto registered = manager.RegisterBrushStyle(style);
  ASSERT_TRUE(registered);
  EXPECT_NE(registered, style);  // a registered copy
  EXPECT_EQ(registered->GetElementId(), 1);
  EXPECT_EQ(manager.RegisterBrushStyle(registered), registered);
  EXPECT_EQ(manager.RegisterBrushStyle(style->Clone()), registered);
  const auto fill = manager.RegisterFillStyle(std::make_shared<QVFillStyle>());
  EXPECT_EQ(fill->GetElementId(), 2);  // one numbering for both kinds
  EXPECT_EQ(manager.FindBrushStyle(1), registered);
  EXPECT_EQ(manager.FindFillStyle(2), fill);
  EXPECT_FALSE(manager.FindBrushStyle(2));
  EXPECT_FALSE(manager.FindFillStyle(0));
  EXPECT_FALSE(manager.RegisterBrushStyle(nullptr));

  // A style of another class is never taken for an equal one.
  class OtherBrush : public QVBrushStyle {
   public:
    std::shared_ptr<QVBrushStyle> Clone() const override { return std::make_shared<OtherBrush>(*this); }
  };
  auto other = std::make_shared<OtherBrush>();
  other->SetAngle(15);
  const auto otherRegistered = manager.RegisterBrushStyle(other);
  EXPECT_NE(otherRegistered, registered);
  EXPECT_NE(dynamic_cast<OtherBrush*>(otherRegistered.get()), nullptr);

  const auto scaled = manager.RegisterScaledStyle(*registered, 2, 30);
  EXPECT_EQ(scaled->GetScale(), 2);
  EXPECT_EQ(scaled->GetAngle(), 45);
  EXPECT_EQ(scaled->GetElementId(), 4);
  EXPECT_EQ(registered->GetScale(), 1);
}

TEST(QVBrushStyleManagerTest, TidyDropsStylesNobodyHolds) {
  QVBrushStyleManager manager;
  int changes = 0;
  manager.GetChangeSignal().connect([&changes] { ++changes; });
  auto kept = manager.RegisterBrushStyle(std::make_shared<QVBrushStyle>());
  manager.RegisterFillStyle(std::make_shared<QVFillStyle>());  // dropped at once
  manager.Tidy();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager.GetStyles(QVBrushStyleManager::kBrushList).size(), 1u);
  EXPECT_FALSE(manager.FindFillStyle(2));
  manager.Tidy();
  EXPECT_EQ(changes, 1);
}

TEST(QVBrushStyleTest, RoundBrushAnswers) {
  QVBrushStyle style;
  style.SetScale(2);
  SVectorPointData record;
  record.size = 0.75;
  EXPECT_DOUBLE_EQ(style.EffectiveSize(record, 4), 8);
  EXPECT_DOUBLE_EQ(style.FootprintRadius(record, 4, true), 3);
  record.flags = SVectorPointData::kSizeAbsolute;
  EXPECT_DOUBLE_EQ(style.EffectiveSize(record, 4), 4);
  EXPECT_DOUBLE_EQ(style.FootprintRadius(record, 0.5, false), 1);  // at least 1
  const SPointD offset = style.OutlineOffset(record, 4, SPointD{1, 0});
  EXPECT_DOUBLE_EQ(offset.x, 0);
  EXPECT_DOUBLE_EQ(offset.y, 1.5);
}

TEST(QVBrushPlotTest, EveryDabAdvancesTheStateAlike) {
  QVBrushPlot plot;
  plot.SetSpacing(0);
  EXPECT_GT(plot.GetSpacing(), 0);  // a walk always advances
  plot.SetSpacing(2.5);
  SPlotState a{7, 0, 0};
  SPlotState b{7, 0, 0};
  plot.PlotDab(SVectorPointData{}, true, a);
  plot.PlotDab(SVectorPointData{}, false, b);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_NE(a.seed, 7);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.distance, 2.5);
}

}  // namespace
}  // namespace Quivane
