#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tone/QVToneDraw.h"
#include "raster/tone/QVToneRenderer.h"
#include "raster/tone/SToneDrawParameter.h"
#include "raster/tone/SToneExtra.h"
#include "raster/tone/SToneTransform.h"

namespace Quivane {
namespace {

struct SDrawCall {
  SRect block;
  SRect sourceRect;
  const QVToneWorkData* workData;
  int32_t markBefore;
  double cellSize;
  SToneDrawParameter parameter;
  int32_t screeningType;
};

// Draws with the tone drawing and records each block, then marks its top-left pixel so that
// what was drawn can be read back from the destination.
class RecordingToneDraw : public QVToneDraw {
 public:
  explicit RecordingToneDraw(std::vector<SDrawCall>& calls) : m_calls(calls) {}

  int32_t Draw(QVVOffscreenAccessor& source, QVVOffscreenAccessor& destination,
               const SToneDrawParameter& parameter, const QVTone& tone, QVToneWorkData* workData,
               int32_t* statistics) override {
    const int32_t markBefore = workData->rebuildMark;
    const int32_t drawn = QVToneDraw::Draw(source, destination, parameter, tone, workData, nullptr);
    m_calls.push_back({parameter.blockRect, source.GetRect(), workData, markBefore, workData->cellSize,
                       parameter, tone.screeningType});
    if (destination.MoveTo(parameter.blockRect.left, parameter.blockRect.top) == 1) destination.SetAlpha(200);
    if (statistics != nullptr) ++statistics[0];
    return drawn;
  }

 private:
  std::vector<SDrawCall>& m_calls;
};

// The snapped cell of a 45-degree screen: the diagonal of the whole-pixel edge.
double SnappedCell45(double cell) {
  const double q = std::round(cell * std::cos(std::numbers::pi / 4));
  return std::sqrt(2 * q * q);
}

class QVToneRendererTest : public SwapMemoryTest {
 protected:
  QVToneRenderer MakeRenderer() {
    return QVToneRenderer([this] { return std::make_unique<RecordingToneDraw>(m_calls); });
  }
  static QVVOffscreen::Pointer MakeImage(int32_t code, uint32_t width, uint32_t height) {
    auto image = QVVOffscreen::CreateShared();
    image->Create(width, height, 1, code);
    return image;
  }
  static int32_t AlphaAt(QVVOffscreen& image, int32_t x, int32_t y) {
    QVVOffscreenAccessor reader(&image);
    if (reader.BeginRect(0, SRect{x, y, x + 1, y + 1}) == 0 || reader.MoveTo(x, y) == 0) return -1;
    return reader.GetAlpha() == nullptr ? -1 : *reader.GetAlpha();
  }
  static void SetDefaults(QVToneRenderer& renderer, int32_t opacity) {
    renderer.SetParameters(1, 1, 1, 1, 600.0, 30, opacity, 0, 60.0, 45, 100, 0);
  }
  static std::vector<int32_t> Marks(QVToneRenderer& renderer) {
    std::vector<int32_t> marks;
    for (int32_t i = 0; i < QVToneRenderer::kWorkDataCount; ++i)
      marks.push_back(renderer.GetWorkData(i).rebuildMark);
    return marks;
  }
  static void ClearMarks(QVToneRenderer& renderer) {
    for (int32_t i = 0; i < QVToneRenderer::kWorkDataCount; ++i) renderer.GetWorkData(i).rebuildMark = 0;
  }

  std::vector<SDrawCall> m_calls;
};

TEST(GetToneCacheSlotTest, PowersOfTwoDownToOneThirtySecond) {
  const struct {
    double scale;
    int32_t slot;
  } cases[] = {{1.0, 0},     {2.0, 0},         {std::numeric_limits<double>::quiet_NaN(), 0},
               {0.5, -1},    {0.25, -2},       {0.125, -3},
               {0.0625, -4}, {0.03125, -5},    {0.015625, -99},
               {0.3, -99},   {0.5000001, -99}, {0.0, -99},
               {-0.5, -99},  {0.999999, -99}};
  for (const auto& c : cases) EXPECT_EQ(c.slot, GetToneCacheSlot(c.scale)) << c.scale;
}

TEST_F(QVToneRendererTest, SetParametersClampsAndMarksOnlyOnChange) {
  QVToneRenderer renderer = MakeRenderer();
  EXPECT_EQ(std::vector<int32_t>(6, 1), Marks(renderer));
  ClearMarks(renderer);
  renderer.SetParameters(3, 1, 2, 0, 300.0, 150, 300, 1, 100.0, 400, 5, 2000);
  const QVTone& tone = renderer.GetTone();
  EXPECT_EQ(100, tone.density);
  EXPECT_EQ(256, tone.opacity);
  EXPECT_EQ(85.0, tone.lineFrequency);
  EXPECT_EQ(359, tone.angle);
  EXPECT_EQ(10, tone.noiseSize);
  EXPECT_EQ(1000, tone.noiseDW);
  EXPECT_EQ(3, tone.sourceKind);
  EXPECT_EQ(0, tone.scaleWithView);
  EXPECT_EQ(300.0, tone.resolution);
  EXPECT_EQ(std::vector<int32_t>(6, 1), Marks(renderer));

  ClearMarks(renderer);
  renderer.SetParameters(3, 1, 2, 0, 300.0, 150, 300, 1, 100.0, 400, 5, 2000);
  EXPECT_EQ(std::vector<int32_t>(6, 0), Marks(renderer));
  renderer.SetParameters(3, 1, 2, 0, 300.0, -4, 300, 1, 1.0, -1, 5000, -3);
  EXPECT_EQ(0, renderer.GetTone().density);
  EXPECT_EQ(5.0, renderer.GetTone().lineFrequency);
  EXPECT_EQ(0, renderer.GetTone().angle);
  EXPECT_EQ(1000, renderer.GetTone().noiseSize);
  EXPECT_EQ(0, renderer.GetTone().noiseDW);
  EXPECT_EQ(std::vector<int32_t>(6, 1), Marks(renderer));
}

TEST_F(QVToneRendererTest, NanResolutionAlwaysCountsAsChange) {
  QVToneRenderer renderer = MakeRenderer();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  renderer.SetParameters(1, 1, 1, 1, nan, 30, 256, 0, 60.0, 45, 100, 0);
  ClearMarks(renderer);
  renderer.SetParameters(1, 1, 1, 1, nan, 30, 256, 0, 60.0, 45, 100, 0);
  EXPECT_EQ(std::vector<int32_t>(6, 1), Marks(renderer));
}

TEST_F(QVToneRendererTest, CachedSlotsDrawEveryBlockWithTheirWorkData) {
  QVToneRenderer renderer = MakeRenderer();
  SetDefaults(renderer, 256);
  auto destination = MakeImage(QVVOffscreen::kFourChannel, 600, 300);
  QVToneRenderer::SRenderRequest request;
  request.scale = 0.25;
  request.originX = 7;
  request.originY = -3;
  request.edgeSwitch = 5;
  request.outputMode = 2;
  request.ditherSwitch = 1;
  request.kindCode = 200;
  SToneExtra extra;
  extra.header = {4, 5, 6};
  extra.entries = {{1, 2, 64, 1028}};
  request.extra = &extra;
  int32_t statistics[2] = {0, 0};
  request.statistics = statistics;
  renderer.Render(nullptr, destination.get(), SRect{100, 10, 520, 270}, request);

  // Blocks of 256: three columns, two rows, each cut to the rectangle.
  const std::vector<SRect> expected = {{100, 10, 256, 256},  {256, 10, 512, 256},  {512, 10, 520, 256},
                                       {100, 256, 256, 270}, {256, 256, 512, 270}, {512, 256, 520, 270}};
  ASSERT_EQ(expected.size(), m_calls.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i], m_calls[i].block);
    EXPECT_EQ(&renderer.GetWorkData(2), m_calls[i].workData);
  }
  const SToneDrawParameter& p = m_calls.front().parameter;
  EXPECT_EQ(2, p.kindCode);
  EXPECT_EQ(7.0, p.originX);
  EXPECT_EQ(-3.0, p.originY);
  EXPECT_EQ(25.0, p.scalePercent);
  EXPECT_EQ(2, p.outputMode);
  EXPECT_EQ(2, p.edgeMode);
  EXPECT_EQ(1, p.dither);
  EXPECT_EQ(1, p.hasExtraList);
  EXPECT_EQ((std::array<int32_t, 3>{4, 5, 6}), p.extraHeader);
  EXPECT_EQ(extra.entries, p.extraEntries);
  EXPECT_EQ(6, statistics[0]);
  // 25 % of 600 / 60 dots; the first block rebuilt the marked work data, later ones not.
  EXPECT_DOUBLE_EQ(SnappedCell45(2.5), m_calls.front().cellSize);
  EXPECT_EQ(1, m_calls.front().markBefore);
  EXPECT_EQ(0, m_calls.back().markBefore);
  EXPECT_EQ((std::vector<int32_t>{1, 1, 0, 1, 1, 1}), Marks(renderer));
  EXPECT_EQ(200, AlphaAt(*destination, 512, 256));
}

TEST_F(QVToneRendererTest, ScaleTwoUsesSlotZeroAndUnknownKindCodeIsZero) {
  QVToneRenderer renderer = MakeRenderer();
  SetDefaults(renderer, 256);
  auto destination = MakeImage(QVVOffscreen::kFourChannel, 100, 100);
  QVToneRenderer::SRenderRequest request;
  request.scale = 2.0;
  request.kindCode = 150;
  renderer.Render(nullptr, destination.get(), SRect{0, 0, 100, 100}, request);
  ASSERT_EQ(1u, m_calls.size());
  EXPECT_EQ(&renderer.GetWorkData(0), m_calls[0].workData);
  EXPECT_EQ(0, m_calls[0].parameter.kindCode);
  EXPECT_EQ(0, m_calls[0].parameter.edgeMode);
  EXPECT_EQ(0, m_calls[0].parameter.hasExtraList);
  EXPECT_DOUBLE_EQ(SnappedCell45(20.0), m_calls[0].cellSize);
}

TEST_F(QVToneRendererTest, ScreenAtFullSizeWhenNotFollowingTheView) {
  QVToneRenderer renderer = MakeRenderer();
  renderer.SetParameters(1, 1, 4, 0, 600.0, 30, 256, 0, 60.0, 45, 100, 0);
  auto destination = MakeImage(QVVOffscreen::kFourChannel, 10, 10);
  QVToneRenderer::SRenderRequest request;
  request.scale = 0.5;
  renderer.Render(nullptr, destination.get(), SRect{0, 0, 10, 10}, request);
  ASSERT_EQ(1u, m_calls.size());
  EXPECT_DOUBLE_EQ(SnappedCell45(10.0), m_calls[0].cellSize);
  EXPECT_EQ(4, m_calls[0].screeningType);
}

TEST_F(QVToneRendererTest, UnlistedScaleRendersUncachedAndLeavesTheCacheAlone) {
  QVToneRenderer renderer = MakeRenderer();
  SetDefaults(renderer, 256);
  auto destination = MakeImage(QVVOffscreen::kFourChannel, 600, 100);
  QVToneRenderer::SRenderRequest request;
  request.scale = 0.3;
  renderer.Render(nullptr, destination.get(), SRect{10, 0, 300, 50}, request);
  ASSERT_EQ(2u, m_calls.size());
  EXPECT_EQ((SRect{10, 0, 256, 50}), m_calls[0].block);
  EXPECT_EQ((SRect{256, 0, 300, 50}), m_calls[1].block);
  EXPECT_EQ(m_calls[0].workData, m_calls[1].workData);
  for (int32_t i = 0; i < QVToneRenderer::kWorkDataCount; ++i) {
    EXPECT_NE(&renderer.GetWorkData(i), m_calls[0].workData);
    EXPECT_EQ(1, renderer.GetWorkData(i).rebuildMark);
  }
  EXPECT_EQ(std::vector<int32_t>(6, 1), Marks(renderer));
  EXPECT_DOUBLE_EQ(SnappedCell45(3.0), m_calls[0].cellSize);
  // The render's colour is made from (0, 0, 0, 0): all black.
  EXPECT_EQ(65535, m_calls[0].parameter.color.black16);
}

TEST_F(QVToneRendererTest, OneChannelDestinationAtUnlistedScaleDrawsNothing) {
  QVToneRenderer renderer = MakeRenderer();
  SetDefaults(renderer, 256);
  auto destination = MakeImage(QVVOffscreen::kSingleChannel, 300, 300);
  QVToneRenderer::SRenderRequest request;
  request.scale = 0.3;
  renderer.Render(nullptr, destination.get(), SRect{0, 0, 300, 300}, request);
  EXPECT_TRUE(m_calls.empty());
  request.scale = 1.0;
  renderer.Render(nullptr, destination.get(), SRect{0, 0, 300, 300}, request);
  EXPECT_EQ(4u, m_calls.size());
}

TEST_F(QVToneRendererTest, SourceRectangleComesFromTheTransform) {
  QVToneRenderer renderer = MakeRenderer();
  SetDefaults(renderer, 256);
  auto destination = MakeImage(QVVOffscreen::kFourChannel, 300, 20);
  auto source = MakeImage(QVVOffscreen::kSingleChannel, 1000, 100);
  SToneTransform transform;
  transform.mapRect = [](const SRect& d, SRect& s, void* user) {
    const int32_t shift = *static_cast<int32_t*>(user);
    s = SRect{d.left + shift, d.top, d.right + shift, d.bottom};
  };
  int32_t shift = 400;
  transform.userData = &shift;
  QVToneRenderer::SRenderRequest request;
  request.transform = &transform;
  renderer.Render(source.get(), destination.get(), SRect{0, 0, 300, 20}, request);
  ASSERT_EQ(2u, m_calls.size());
  EXPECT_EQ((SRect{400, 0, 656, 20}), m_calls[0].sourceRect);
  EXPECT_EQ((SRect{656, 0, 700, 20}), m_calls[1].sourceRect);
  EXPECT_EQ(&transform, m_calls[0].parameter.transform);

  m_calls.clear();
  transform.mapRect = nullptr;
  renderer.Render(source.get(), destination.get(), SRect{0, 0, 300, 20}, request);
  ASSERT_EQ(2u, m_calls.size());
  EXPECT_EQ((SRect{256, 0, 300, 20}), m_calls[1].sourceRect);
}

TEST_F(QVToneRendererTest, RefusedBlockStopsTheLoopAndKeepsEarlierBlocks) {
  QVToneRenderer renderer = MakeRenderer();
  SetDefaults(renderer, 256);
  auto destination = MakeImage(QVVOffscreen::kFourChannel, 768, 10);
  QVVOffscreenAccessor other(destination.get());
  ASSERT_EQ(1, other.BeginRect(1, SRect{300, 0, 310, 10}));
  QVToneRenderer::SRenderRequest request;
  std::thread([&] { renderer.Render(nullptr, destination.get(), SRect{0, 0, 768, 10}, request); }).join();
  other.End();
  ASSERT_EQ(1u, m_calls.size());
  EXPECT_EQ((SRect{0, 0, 256, 10}), m_calls[0].block);
  EXPECT_EQ(200, AlphaAt(*destination, 0, 0));
  EXPECT_NE(200, AlphaAt(*destination, 512, 0));
}

TEST_F(QVToneRendererTest, DrawNeedsAWorkData) {
  QVToneDraw draw;
  QVVOffscreenAccessor none(nullptr);
  SToneDrawParameter parameter;
  QVTone tone;
  EXPECT_EQ(0, draw.Draw(none, none, parameter, tone, nullptr, nullptr));
}

TEST(QVToneWorkDataTest, SameDrawParamMeansSameOutputModeAndExactZoom) {
  QVToneWorkData workData;
  SToneDrawParameter parameter;
  QVTone tone;
  ASSERT_TRUE(workData.Setup(tone, parameter));
  EXPECT_TRUE(workData.IsSameDrawParam(parameter));
  parameter.blockRect = SRect{256, 0, 512, 256};
  parameter.originX = 40.0;
  EXPECT_TRUE(workData.IsSameDrawParam(parameter));
  parameter.scalePercent = 100.0000001;
  EXPECT_FALSE(workData.IsSameDrawParam(parameter));
  parameter.scalePercent = 100.0;
  parameter.edgeMode = 2;
  EXPECT_FALSE(workData.IsSameDrawParam(parameter));
  parameter.edgeMode = 0;
  workData.Dispose();
  EXPECT_EQ(1, workData.rebuildMark);
  EXPECT_EQ(0, workData.kind);
  EXPECT_EQ(1, workData.supercell);
  EXPECT_EQ(100.0, workData.drawParameter.scalePercent);
}

TEST(QVToneTest, ResetGivesTheDefaults) {
  QVTone tone;
  tone.density = 80;
  tone.densityCurve[3] = 0;
  tone.Reset();
  EXPECT_EQ(30, tone.density);
  EXPECT_EQ(60.0, tone.lineFrequency);
  EXPECT_EQ(45, tone.angle);
  EXPECT_EQ(256, tone.opacity);
  EXPECT_EQ(100, tone.noiseSize);
  EXPECT_EQ((std::array<int32_t, 5>{1, 0, 255, 255, 0}), tone.furtherValues);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(i, tone.densityCurve[i]);
  EXPECT_EQ(600.0, tone.resolution);
}

}  // namespace
}  // namespace Quivane
