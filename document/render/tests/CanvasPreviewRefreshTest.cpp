#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "document/render/CanvasBlockComposer.h"
#include "imagefile/RenderCanvasForExport.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 200;

class CanvasPreviewRefreshTest : public Testing::CanvasDocumentTest {
 protected:
  void SetUp() override {
    CanvasDocumentTest::SetUp();
    canvas = PixelCanvas(kWidth, kHeight);
    Stale(canvas->GetLayerManager()->GetRootFolder());
  }
  void TearDown() override {
    QVCanvas::SetBlockComposer(nullptr);
    SetCanvasExportRenderer(nullptr);
    CanvasDocumentTest::TearDown();
  }

  static void Stale(const QVLayer::Pointer& layer) {
    QVLayer::ResetMipmap(layer->GetRenderMipmap(), kWidth, kHeight);
    layer->GetRenderMipmap()->InvalidateAll(layer->TestLayerType(0x1) != 0);
  }
  // An opaque layer of one colour over the columns from 0 to `right`, transparent beyond. The
  // colour planes of a layer hold blue, green and red.
  void AddColourLayer(uint32_t red, uint32_t green, uint32_t blue, int32_t right) {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, kWidth, kHeight, {0, 0, 0}, 1);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        PokePixel(*layer->GetRenderOffscreen(), x, y, x < right ? 255 : 0, {blue, green, red});
    Stale(layer);
    canvas->GetLayerManager()->GetRootFolder()->AppendChild(layer);
  }
  // Records the scales the canvas asks to compose, composing nothing.
  void RecordScales() {
    scales.clear();
    QVCanvas::SetBlockComposer([this](QVLayerManager& /*manager*/, const SRect& /*block*/, double scale) {
      scales.push_back(scale);
    });
  }
  std::vector<double> LevelsAsked() const {
    std::vector<double> levels;
    for (const double scale : scales)
      if (levels.empty() || levels.back() != scale) levels.push_back(scale);
    return levels;
  }
  std::string ReadPreview(const std::string& points) const {
    const std::string command = "/usr/bin/python3 '" + std::string(QV_TEST_SOURCE_DIR) +
                                "/read_preview_pixels.py' '" + path + "' " +
                                std::to_string(canvas->GetIndex()) + " " + points + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
      EXPECT_EQ(0, pclose(pipe)) << output;
    }
    return output;
  }

  QVCanvas::Pointer canvas;
  std::vector<double> scales;
};

TEST_F(CanvasPreviewRefreshTest, TheRefreshedPreviewIsStoredWithTheComposedColours) {
  const uint32_t red[3] = {200, 30, 10};
  const uint32_t blue[3] = {20, 40, 230};
  AddColourLayer(red[0], red[1], red[2], kWidth);
  AddColourLayer(blue[0], blue[1], blue[2], kWidth / 2);
  InstallCanvasBlockComposer();
  canvas->RefreshPreview(1);
  // The preview row shows what the root's level 0 holds, so the refreshed pixels are what is stored.
  SetCanvasExportRenderer([](QVCanvasImageSource& source, int32_t, int32_t, int32_t) {
    return dynamic_cast<QVCanvas&>(source).GetRootMipmap()->GetLevelOffscreen(0);
  });
  Save(canvas);

  // Opaque blue over opaque red on the left half, red alone on the right.
  const auto opaque = [](const uint32_t(&colour)[3]) {
    return std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " " + std::to_string(colour[2]) +
           " 255\n";
  };
  const std::string expected = std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n" + opaque(blue) +
                               opaque(blue) + opaque(red) + opaque(red);
  EXPECT_EQ(expected, ReadPreview("0,0 149,199 150,0 299,199"));
}

TEST_F(CanvasPreviewRefreshTest, TheFlagRefreshesLevelZeroOnlyAndCurrentBlocksAreSkipped) {
  const int32_t levels = canvas->GetRootMipmap()->GetLevelCount();
  ASSERT_GT(levels, 1);
  RecordScales();
  canvas->RefreshPreview(1);
  EXPECT_EQ(std::vector<double>{100.0}, LevelsAsked());
  canvas->RefreshPreview(0);
  std::vector<double> all;
  for (int32_t level = 0; level < levels; ++level) all.push_back(100.0 / (1 << level));
  EXPECT_EQ(all, LevelsAsked());

  // Once composed, the blocks are current and nothing is composed again.
  InstallCanvasBlockComposer();
  canvas->RefreshPreview(0);
  RecordScales();
  canvas->RefreshPreview(0);
  EXPECT_TRUE(scales.empty());
}

TEST_F(CanvasPreviewRefreshTest, APreviewSizeRefreshesTheSmallestLevelAtLeastThatLargeAndBelow) {
  const int32_t levels = canvas->GetRootMipmap()->GetLevelCount();
  ASSERT_GE(levels, 3);
  // The shorter side is 200: level n is 200 / 2^n pixels high.
  const struct {
    int32_t size;
    int32_t first;
  } cases[] = {{400, 0}, {200, 0}, {101, 0}, {100, 1}, {51, 1}, {50, 2}, {1, levels - 1}, {0, levels - 1}};
  for (const auto& c : cases) {
    RecordScales();
    canvas->RefreshPreviewForSize(c.size);
    std::vector<double> expected;
    for (int32_t level = c.first; level < levels; ++level) expected.push_back(100.0 / (1 << level));
    EXPECT_EQ(expected, LevelsAsked()) << c.size;
  }
}

TEST_F(CanvasPreviewRefreshTest, WithoutALayerTreeNothingIsComposed) {
  const QVCanvas::Pointer empty = QVCanvas::Create(project, node);
  RecordScales();
  empty->RefreshPreview(0);
  empty->RefreshPreviewForSize(10);
  EXPECT_TRUE(scales.empty());
}

}  // namespace
}  // namespace Quivane
