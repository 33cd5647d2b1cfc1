#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/services/ProcessorFeatures.h"
#include "raster/render/DisplaySettings.h"
#include "raster/render/QVRender.h"
#include "raster/render/tests/RenderTestDoubles.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

// A document without a canvas whose own mip-map the renderer draws.
class OwnMipmapDocument : public QVRenderDocument {
 public:
  explicit OwnMipmapDocument(QVMipmap::Pointer mipmap) : m_mipmap(std::move(mipmap)) {}
  std::shared_ptr<QVRenderCanvas> GetCanvas() const override { return nullptr; }
  QVMipmap::Pointer GetOwnMipmap() const override { return m_mipmap; }
  QVMipmap::Pointer GetRenderMipmap() const override { return m_mipmap; }
  std::shared_ptr<QVColorManagement> GetColorSettings() const override { return nullptr; }

 private:
  QVMipmap::Pointer m_mipmap;
};

class QVRenderTransformTest : public SwapMemoryTest {
 protected:
  // Levels as the size asks for, or two coarse ones for a small canvas.
  static QVMipmap::Pointer Canvas(uint32_t width, uint32_t height) {
    QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
    base->SetupFourChannel(width, height, 1);
    QVMipmap::Pointer mipmap = QVMipmap::Create(nullptr);
    mipmap->SetBaseOffscreen(base);
    mipmap->AllocateLevels(0, 0, width < 128 && height < 128 ? 1 : 0);
    return mipmap;
  }

  void Bind(QVRender& render, uint32_t width, uint32_t height) {
    render.SetTarget(OwnMipmapDocument(Canvas(width, height)));
  }
};

struct STransformCase {
  uint32_t width, height;
  double zoom, angle;
  int32_t mirrorH, mirrorV, rounded;
  int32_t level;
  double scale;
  SRenderSize size;
};

TEST_F(QVRenderTransformTest, ZoomAngleAndMirrorsChooseLevelScaleAndSize) {
  const STransformCase cases[] = {
      {300, 200, 100, 0, 0, 0, 0, 0, 1.0, {300, 200}},   {300, 200, 75, 0, 0, 0, 0, 0, 0.75, {225, 150}},
      {256, 256, 50, 0, 0, 0, 0, 1, 1.0, {128, 128}},    {256, 256, 25, 0, 0, 0, 0, 2, 1.0, {64, 64}},
      {256, 256, 30, 0, 0, 0, 0, 1, 0.6, {77, 77}},      {300, 200, 200, 0, 0, 0, 0, 0, 2.0, {600, 400}},
      {300, 200, 100, 90, 0, 0, 0, 0, 1.0, {200, 300}},  {101, 101, 50, 0, 0, 0, 0, 1, 1.0, {50, 50}},
      {101, 101, 50, 30, 0, 0, 0, 1, 1.0, {69, 69}},     {101, 101, 50, 30, 0, 0, 1, 1, 1.0, {68, 68}},
      {300, 200, 100, 180, 1, 1, 0, 0, 1.0, {300, 200}},
  };
  for (const STransformCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " zoom " << c.zoom << " angle "
                                    << c.angle << " rounded " << c.rounded);
    QVRender render;
    Bind(render, c.width, c.height);
    render.SetRoundedSizing(c.rounded);
    render.SetView(c.zoom, c.angle, c.mirrorH, c.mirrorV);
    EXPECT_EQ(render.GetLevel(), c.level);
    EXPECT_DOUBLE_EQ(render.GetScale(), c.scale);
    EXPECT_EQ(render.GetRenderSize(), c.size);
    // Every corner of the level lands inside the picture, and the two matrices are inverse.
    const QVVOffscreen::Pointer level = render.GetSourceMipmap()->GetLevelOffscreen(c.level);
    const SRectD bounds = SAffineMatrix::TransformBounds(
        SRectD{SPointD{0, 0}, SPointD{double(level->GetWidth()), double(level->GetHeight())}},
        render.GetLevelToRenderMatrix());
    EXPECT_NEAR(bounds.leftTop.x, 0, 1e-7);
    EXPECT_NEAR(bounds.leftTop.y, 0, 1e-7);
    const SPointD there = render.GetLevelToRenderMatrix().Apply(SPointD{7, 3});
    const SPointD back = render.GetRenderToLevelMatrix().Apply(there);
    EXPECT_NEAR(back.x, 7, 1e-5);
    EXPECT_NEAR(back.y, 3, 1e-5);
  }
}

TEST_F(QVRenderTransformTest, QuarterTurnAndMirrorPlaceTheLevelCorners) {
  QVRender render;
  Bind(render, 300, 200);
  render.SetView(100, 90, 0, 0);
  const SPointD origin = render.CanvasToRender(SPointD{0, 0});
  EXPECT_NEAR(origin.x, 200, 1e-9);
  EXPECT_NEAR(origin.y, 0, 1e-9);
  render.SetView(100, 0, 1, 0);
  for (const double x : {0.0, 17.0, 300.0})
    EXPECT_NEAR(render.CanvasToRender(SPointD{x, 5}).x, 300 - x, 1e-9);
  render.SetView(100, 0, 0, 0);
  EXPECT_EQ(render.GetLevelToRenderMatrix(), SAffineMatrix{});
  EXPECT_EQ(render.GetRenderToLevelMatrix(), SAffineMatrix{});
}

TEST_F(QVRenderTransformTest, CanvasLevelAndRenderConversionsAgree) {
  QVRender render;
  Bind(render, 1000, 800);
  render.SetView(37.5, 17, 0, 1);
  ASSERT_EQ(render.GetLevel(), 1);
  const SPointD canvas{123.25, 456.5};
  const SPointD rendered = render.CanvasToRender(canvas);
  const SPointD back = render.RenderToCanvas(rendered);
  // Both matrices are rounded to eight decimals: a few millionths at these distances.
  EXPECT_NEAR(back.x, canvas.x, 1e-4);
  EXPECT_NEAR(back.y, canvas.y, 1e-4);
  const SPointD level = render.RenderToLevel(rendered);
  EXPECT_NEAR(level.x, canvas.x / 2, 1e-4);
  EXPECT_NEAR(level.y, canvas.y / 2, 1e-4);
  const SAffineMatrix direct = render.GetCanvasToRenderMatrix(37.5, 17, 0, 1);
  EXPECT_NEAR(direct.Apply(canvas).x, rendered.x, 1e-4);
  EXPECT_NEAR(direct.Apply(canvas).y, rendered.y, 1e-4);
  const SRenderSize size = render.GetRenderSizeFor(1000, 800, 37.5, 17, 0, 1);
  EXPECT_NEAR(size.width, render.GetRenderSize().width, 1);
  EXPECT_NEAR(size.height, render.GetRenderSize().height, 1);
  const SRect box = render.CanvasRectToRenderInt(SRect{100, 100, 200, 150});
  for (const SPointD corner : {SPointD{100, 100}, SPointD{200, 100}, SPointD{200, 150}, SPointD{100, 150}}) {
    const SPointD p = render.CanvasToRender(corner);
    EXPECT_GE(p.x, box.left);
    EXPECT_LE(p.x, box.right);
    EXPECT_GE(p.y, box.top);
    EXPECT_LE(p.y, box.bottom);
  }
  double levelScale = 0;
  SAffineMatrix matrix;
  ASSERT_EQ(render.GetLevelTransform(levelScale, matrix), 1);
  EXPECT_DOUBLE_EQ(levelScale, 0.5);
  EXPECT_EQ(matrix, render.GetLevelToRenderMatrix());
}

TEST_F(QVRenderTransformTest, ALayerIsAskedForTheLevelRectangleUnderARenderRectangle) {
  QVRender render;
  Bind(render, 1000, 800);
  render.SetView(37.5, 17, 0, 1);
  ASSERT_EQ(render.GetLevel(), 1);
  const auto layer = std::make_shared<TestRootLayer>(nullptr);
  const SRect rect{40, 60, 300, 200};
  render.PrepareLayerMipmap(rect, layer);
  render.PrepareLayerMipmap(rect, nullptr);
  ASSERT_EQ(layer->updates.size(), 1u);
  EXPECT_DOUBLE_EQ(layer->updates[0].zoomPercent, 50.0);
  // The enclosing rectangle of the render rectangle's corners in level coordinates.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (const SPointD corner : {SPointD{40, 60}, SPointD{300, 60}, SPointD{300, 200}, SPointD{40, 200}}) {
    const SPointD p = render.GetRenderToLevelMatrix().Apply(corner);
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_EQ(layer->updates[0].levelRect,
            (SRect{static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
                   static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::ceil(bottom))}));
}

TEST_F(QVRenderTransformTest, ThePictureIsCentredInTheViewAndScrolled) {
  QVRender render;
  Bind(render, 300, 200);
  render.SetView(100, 0, 0, 0);
  const SRect view{0, 0, 501, 400};
  // Centres are integer halves: (250, 200) and (150, 100).
  EXPECT_EQ(render.GetRenderToViewOffset(view), (SPoint{100, 100}));
  EXPECT_EQ(render.RenderPointToView(view, SPoint{0, 0}), (SPoint{100, 100}));
  render.SetScrollOffset(SPoint{30, -20});
  EXPECT_EQ(render.RenderPointToView(view, SPoint{0, 0}), (SPoint{130, 80}));
  const SPointD q = render.ViewPointToRenderD(view, SPointD{130.5, 80.25});
  EXPECT_DOUBLE_EQ(q.x, 0.5);
  EXPECT_DOUBLE_EQ(q.y, 0.25);
  EXPECT_EQ(render.RenderRectToView(view, SRect{0, 0, 10, 10}), (SRect{130, 80, 140, 90}));
  EXPECT_EQ(render.ViewRectToRender(view, SRect{130, 80, 140, 90}), (SRect{0, 0, 10, 10}));
  EXPECT_EQ(render.ViewRectToRenderBounded(view, SRect{0, 0, 140, 90}), (SRect{0, 0, 10, 10}));
  EXPECT_EQ(render.ViewRectToRenderBounded(view, SRect{0, 0, 20, 20}), (SRect{}));
}

TEST_F(QVRenderTransformTest, WithoutASourceMipmapInputsComeBackUnchanged) {
  QVRender render;
  render.SetView(50, 30, 1, 0);
  EXPECT_EQ(render.GetLevel(), 0);
  EXPECT_FALSE(render.GetViewCache());
  EXPECT_EQ(render.GetRenderSize(), (SRenderSize{0, 0}));
  const SPointD p{3.5, -2};
  EXPECT_EQ(render.CanvasToRender(p).x, 3.5);
  EXPECT_EQ(render.RenderToCanvas(p).y, -2);
  EXPECT_EQ(render.RenderRectToLevel(SRect{1, 2, 3, 4}), (SRect{1, 2, 3, 4}));
  EXPECT_EQ(render.CanvasRectToRenderInt(SRect{1, 2, 3, 4}), (SRect{1, 2, 3, 4}));
  double levelScale = 7;
  SAffineMatrix matrix{2, 2, 2, 2, 2, 2};
  EXPECT_EQ(render.GetLevelTransform(levelScale, matrix), 0);
  EXPECT_EQ(levelScale, 7);
  // An empty mip-map gives no level: identity and scale 1.
  render.SetTarget(OwnMipmapDocument(QVMipmap::Create(nullptr)));
  const SRenderTransform none = render.ComputeTransform(50, 30, 0, 0);
  EXPECT_EQ(none.level, -1);
  EXPECT_EQ(none.matrix, SAffineMatrix{});
}

TEST_F(QVRenderTransformTest, TheMaximumLevelCapsTheChoice) {
  QVRender render;
  Bind(render, 1024, 1024);
  render.SetMaxLevel(0);
  render.SetView(25, 0, 0, 0);
  EXPECT_EQ(render.GetLevel(), 0);
  EXPECT_DOUBLE_EQ(render.GetScale(), 0.25);
  EXPECT_EQ(render.GetRenderSize(), (SRenderSize{256, 256}));
}

TEST(DisplaySettingsTest, TheThreadCountIsCappedAtTen) {
  SetDisplayThreadCount(64);
  EXPECT_EQ(GetDisplayThreadCount(), 10);
  SetDisplayThreadCount(3);
  EXPECT_EQ(GetDisplayThreadCount(), 3);
  QVRender render;
  EXPECT_EQ(render.GetThreadLimit(), 3);
  SetDisplayThreadCount(0);
  EXPECT_GE(GetDisplayThreadCount(), 1);
  SetSimdSamplingEnabled(1);
  EXPECT_EQ(IsSimdSamplingEnabled(), 1);
  SetSimdSamplingEnabled(0);
  // The switch follows what the processor reports.
  InitializeSimdSampling();
  EXPECT_EQ(IsSimdSamplingEnabled(), IsSSE2Available());
  SetSimdSamplingEnabled(0);
}

TEST(RenderGeometryTest, TheCheckerBackgroundTakesEachColoursTopBytes) {
  SRenderBackground background;
  background.cellShift = 3;
  background.first = QVRGBColor::From16(0x1234, 0x5678, 0x9ABC);
  const SCheckerBackground checker = MakeCheckerBackground(background);
  EXPECT_EQ(checker.first[0], 0x9A);
  EXPECT_EQ(checker.first[1], 0x56);
  EXPECT_EQ(checker.first[2], 0x12);
  EXPECT_EQ(checker.first[3], 0);
  EXPECT_EQ(checker.second[0], 204);
  EXPECT_EQ(checker.outside[2], 200);
  EXPECT_EQ(checker.cellShift, 3);
}

TEST(RenderGeometryTest, AxisAlignedMatricesAndRoundedSizes) {
  EXPECT_TRUE(IsAxisAlignedMatrix(SAffineMatrix{-1, 0, 40, 0, 1, 3}));
  EXPECT_TRUE(IsAxisAlignedMatrix(SAffineMatrix{0, 1.000000005, 0, -1, 0, 0}));
  EXPECT_FALSE(IsAxisAlignedMatrix(SAffineMatrix{1.5, 0, 0, 0, 1.5, 0}));
  EXPECT_FALSE(IsAxisAlignedMatrix(SAffineMatrix{1, 0.001, 0, 0, 1, 0}));
  const SRectD bounds{SPointD{0.2, 0}, SPointD{68.5, 68.4}};
  EXPECT_EQ(GetRoundedSize(bounds, true), (SRenderSize{69, 69}));
  EXPECT_EQ(GetRoundedSize(bounds, false), (SRenderSize{68, 68}));
}

}  // namespace
}  // namespace Quivane
