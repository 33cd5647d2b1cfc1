#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/display/SystemInformation.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVFilePath.h"
#include "raster/QVProgress.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/tests/SelectionFakes.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

class QVSelectAreaTest : public SwapMemoryTest {};

struct AreaFixture {
  explicit AreaFixture(int32_t w = 300, int32_t h = 200, int32_t bytes = 1)
      : canvas(std::make_shared<FakeCanvas>(w, h, bytes)), area(QVSelectArea::Create(canvas)) {}
  QVVOffscreen& Mask() { return *canvas->layer->image; }

  std::shared_ptr<FakeCanvas> canvas;
  QVSelectArea::Pointer area;
};

TEST_F(QVSelectAreaTest, CreatesAOneChannelSelectionLayerOfTheCanvasWidth) {
  AreaFixture f(40, 30, 2);
  EXPECT_EQ(QVSelectionMaskLayer::kSelectionLayerFlag, f.canvas->layer->flags);
  EXPECT_EQ(QVVOffscreen::kSingleChannel, f.Mask().GetPixelFormat());
  EXPECT_EQ(2, f.Mask().GetChannelBytes());
  EXPECT_EQ(40u, f.Mask().GetWidth());
  EXPECT_FALSE(f.area->IsValid());
  EXPECT_EQ(SRect{}, f.area->GetBounds());
}

TEST_F(QVSelectAreaTest, HitThresholdIsExclusiveAtEveryWidth) {
  const struct {
    int32_t bytes;
    uint32_t threshold;
  } cases[] = {{1, 128}, {2, 32768}, {4, 2147483648u}};
  for (const auto& c : cases) {
    AreaFixture f(20, 20, c.bytes);
    PutValue(f.Mask(), 3, 4, c.threshold);
    PutValue(f.Mask(), 5, 4, c.threshold + 1);
    ASSERT_EQ(1, f.area->UpdateBounds());
    EXPECT_EQ(0, f.area->Contains(SPoint{3, 4})) << c.bytes;
    EXPECT_EQ(1, f.area->Contains(SPoint{5, 4})) << c.bytes;
    EXPECT_EQ((SRect{3, 4, 6, 5}), f.area->GetBounds());
    // Every canvas point is the mask point plus the render origin.
    f.canvas->layer->offset = SPoint{10, 1};
    EXPECT_EQ(1, f.area->Contains(SPoint{15, 5})) << c.bytes;
    EXPECT_EQ(0, f.area->Contains(SPoint{5, 4})) << c.bytes;
  }
}

TEST_F(QVSelectAreaTest, SelectAllCoversTheCanvasAndABoundsUpdateMakesItState1) {
  AreaFixture f(300, 200);
  f.area->SelectAll(300, 200);
  EXPECT_EQ(2, f.area->GetState());
  EXPECT_EQ(1, f.area->Contains(SPoint{0, 0}));
  EXPECT_EQ(1, f.area->Contains(SPoint{299, 199}));
  EXPECT_EQ(0, f.area->Contains(SPoint{300, 0}));
  EXPECT_EQ(255u, GetValue(f.Mask(), 299, 199));
  EXPECT_EQ(1, f.area->UpdateBounds());
  EXPECT_EQ(1, f.area->GetState());
  EXPECT_EQ((SRect{0, 0, 300, 200}), f.area->GetBounds());
}

TEST_F(QVSelectAreaTest, InvertLeavesAnEmptyAreaAndEmptiesAFullOne) {
  AreaFixture f(300, 200);
  f.area->Invert(300, 200);
  EXPECT_EQ(0, f.area->GetState());
  EXPECT_FALSE(f.Mask().HasBlockMemoryAt(0, 0));
  f.area->SelectAll(300, 200);
  f.area->Invert(300, 200);
  EXPECT_EQ(0, f.area->GetState());
  EXPECT_EQ(SRect{}, f.area->GetBounds());
}

TEST_F(QVSelectAreaTest, InvertComplementsPartialValuesAndFillsEmptyBlocks) {
  AreaFixture f(600, 300);
  PutValue(f.Mask(), 1, 1, 100);
  f.area->UpdateBounds();
  f.area->Invert(600, 300);
  EXPECT_EQ(155u, GetValue(f.Mask(), 1, 1));
  EXPECT_EQ(255u, GetValue(f.Mask(), 0, 0));
  EXPECT_EQ(255u, GetValue(f.Mask(), 550, 290));
  EXPECT_EQ((SRect{0, 0, 600, 300}), f.area->GetBounds());
}

class RecordingProgress : public QVProgress {
 public:
  int32_t GetLimit() const override { return limit; }
  void SetLimit(int32_t value) override { limit = value; }
  int32_t GetPosition() const override { return position; }
  void SetPosition(int32_t value) override { position = value; }
  bool IsStopRequested() const override { return false; }
  void SetText(const QVString& value) override { text = value.ToU16String(); }
  int32_t limit = -1;
  int32_t position = -1;
  std::u16string text;
};

TEST_F(QVSelectAreaTest, GrowExpandsAndShrinksWithTheFrameworkProgressTexts) {
  std::vector<uint32_t> asked;
  auto progress = std::make_shared<RecordingProgress>();
  QVSelectArea::SetProgressServices([&](int32_t, int32_t) { return progress; },
                                    [&](QVString& out, uint32_t id) {
                                      asked.push_back(id);
                                      out = QVString(id == 3932161 ? u"grow" : u"shrink");
                                    });
  AreaFixture f(100, 100);
  EXPECT_EQ(0, f.area->Grow(100, 100, 3, 0, 0));  // nothing selected
  for (int32_t y = 40; y < 50; ++y)
    for (int32_t x = 40; x < 50; ++x) PutValue(f.Mask(), x, y, 255);
  f.area->UpdateBounds();
  EXPECT_EQ(0, f.area->Grow(100, 100, 0, 0, 0));
  EXPECT_TRUE(asked.empty());

  EXPECT_EQ(1, f.area->Grow(100, 100, 2, 0, 0));
  EXPECT_EQ((SRect{38, 38, 52, 52}), f.area->GetBounds());
  EXPECT_EQ(u"grow", progress->text);
  // The limit counts the one mask block; the work advanced the position from 0 to it.
  EXPECT_EQ(1, progress->limit);
  EXPECT_EQ(1, progress->position);
  EXPECT_EQ(1, f.area->Grow(100, 100, -4, 0, 0));
  EXPECT_EQ((SRect{42, 42, 48, 48}), f.area->GetBounds());
  EXPECT_EQ(u"shrink", progress->text);
  EXPECT_EQ((std::vector<uint32_t>{3932161, 3932162}), asked);
  QVSelectArea::SetProgressServices(nullptr, nullptr);
}

TEST_F(QVSelectAreaTest, FrameworkResourcesHoldTheGrowTexts) {
  QVString folder;
  FromSystemPath(folder, QV_PROGRAM_RESOURCE_FOLDER);
  QVResourceManager manager(folder, [] { return int32_t{kUserLanguageEnglish}; });
  const auto framework = manager.GetResource(QVString(kFrameworkResourceKey));
  for (uint32_t id : {QVSelectArea::kExpandTextId, QVSelectArea::kShrinkTextId}) {
    QVString text;
    QVResource::GetString(text, id, framework);
    EXPECT_GT(text.GetLength(), 0) << id;
  }
}

TEST_F(QVSelectAreaTest, NormalizeOfASelectionWhollyOutsideTheCanvasGivesState0) {
  AreaFixture f(100, 100);
  PutValue(f.Mask(), 5, 5, 255);
  f.area->UpdateBounds();
  f.canvas->layer->offset = SPoint{200, 0};
  f.area->Normalize(100, 100);
  EXPECT_EQ(0, f.area->GetState());
  EXPECT_EQ(SPoint{}, f.canvas->layer->GetRenderOrigin());
}

TEST_F(QVSelectAreaTest, NormalizeMovesTheMaskToTheOrigin) {
  AreaFixture f(100, 100);
  PutValue(f.Mask(), 5, 6, 200);
  f.area->UpdateBounds();
  f.canvas->layer->offset = SPoint{7, 3};
  f.area->Normalize(100, 100);
  EXPECT_EQ(1, f.area->GetState());
  EXPECT_EQ((SRect{12, 9, 13, 10}), f.area->GetBounds());
  EXPECT_EQ(200u, GetValue(f.Mask(), 12, 9));
  EXPECT_EQ(0u, GetValue(f.Mask(), 5, 6));
}

TEST_F(QVSelectAreaTest, AssignPlacesSourcePixelsAtTheirOffset) {
  AreaFixture f(100, 100);
  auto source = MakeMask(20, 20, 1);
  PutValue(*source, 3, 4, 77);
  f.area->Assign(source, SRect{0, 0, 20, 20}, SPoint{0, 0}, 100, 100);
  EXPECT_EQ(77u, GetValue(f.Mask(), 3, 4));
  f.area->Assign(source, SRect{0, 0, 20, 20}, SPoint{30, 40}, 100, 100);
  EXPECT_EQ(77u, GetValue(f.Mask(), 33, 44));
  EXPECT_EQ(0u, GetValue(f.Mask(), 3, 4));
  EXPECT_EQ((SRect{33, 44, 34, 45}), f.area->GetBounds());
}

}  // namespace
}  // namespace Quivane
