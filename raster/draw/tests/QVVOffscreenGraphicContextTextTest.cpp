#include <gtest/gtest.h>

#include <vector>

#include "raster/draw/QVFont.h"
#include "raster/draw/tests/RecordingFontSeam.h"
#include "raster/draw/tests/SoftwareContextTestSupport.h"

namespace Quivane {
namespace {

class QVVOffscreenGraphicContextTextTest : public SoftwareContextTest {
 protected:
  void SetUp() override {
    SoftwareContextTest::SetUp();
    gc.SetOrigin({3, 4});
    gc.SetClipRect({0, 0, 40, 30});
  }

  std::vector<std::string> RequestNames() const {
    std::vector<std::string> names;
    for (const auto& request : seam.requests) names.push_back(request.name);
    return names;
  }

  RecordingFontSeam seam;
  QVFont font{QVString("Sans"), 9.0, 0};
  const QVString text{"Caption"};
  const QVChannel alpha = QVChannel::From8(180);
};

TEST_F(QVVOffscreenGraphicContextTextTest, TextIsDrawnByTheFontAtTheMovedPlaceInsideTheMovedClip) {
  gc.DrawText(5, 6, text, font, ink, alpha);
  ASSERT_EQ(1u, seam.requests.size());
  const auto& request = seam.requests[0];
  EXPECT_EQ("DrawTextOnImage", request.name);
  EXPECT_EQ(target.get(), request.image);
  EXPECT_EQ((std::vector<float>{8.0f, 10.0f}), request.place);
  EXPECT_EQ((SRect{3, 4, 43, 34}), request.limit);
  EXPECT_EQ(30, request.red);
  EXPECT_EQ(180, request.alpha);
}

TEST_F(QVVOffscreenGraphicContextTextTest, TextInRectPassesTheMovedRectangleAlignmentAndFlags) {
  gc.DrawTextInRect(1, 2, 21, 12, text, font, 2 + 8, 0x41, ink, alpha);
  ASSERT_EQ(1u, seam.requests.size());
  const auto& request = seam.requests[0];
  EXPECT_EQ("DrawTextInRect", request.name);
  EXPECT_EQ((std::vector<float>{4.0f, 6.0f, 24.0f, 16.0f}), request.place);
  EXPECT_EQ(10, request.alignment);
  EXPECT_EQ(0x41, request.flags);
  EXPECT_EQ((SRect{3, 4, 43, 34}), request.limit);
}

TEST_F(QVVOffscreenGraphicContextTextTest, FittedTextThatFitsDrawsAsTextInRect) {
  seam.measuredF = {19.5f, 7.0f};
  gc.DrawTextInRectFitted(1, 2, 21, 12, text, font, 0, 0, ink, alpha);
  ASSERT_EQ("DrawTextInRect", RequestNames().back());
  EXPECT_EQ((std::vector<float>{4.0f, 6.0f, 24.0f, 16.0f}), seam.requests.back().place);
  EXPECT_TRUE(Inked().empty());
}

TEST_F(QVVOffscreenGraphicContextTextTest, FittedTextWiderThanItsRectangleFadesItsCutEnd) {
  seam.measuredF = {50.0f, 6.0f};
  seam.coverage = [](int32_t, int32_t) -> uint8_t { return 255; };
  gc.DrawTextInRectFitted(1, 2, 41, 8, text, font, 0, 0, ink, opaque);
  const std::vector<std::string> names = RequestNames();
  EXPECT_EQ(0, std::count(names.begin(), names.end(), "DrawTextInRect"));
  ASSERT_EQ(1, std::count(names.begin(), names.end(), "RenderTextCoverage"));
  // The rectangle in target pixels is (4, 6)-(44, 12), cut by the clip at x = 43.
  EXPECT_EQ(Rect({4, 6, 43, 12}), Inked());
  EXPECT_EQ(inkBgr, At(4, 8));  // the start is not cut
  // Toward the cut end the text gets lighter, and the last column is well short of full.
  for (int32_t x = 5; x < 43; ++x) EXPECT_GE(At(x, 8).red, At(x - 1, 8).red) << x;
  EXPECT_GT(At(42, 8).red, 30u + (255u - 30u) / 4);
}

TEST_F(QVVOffscreenGraphicContextTextTest, FittedTextWhoseInkFitsIsDrawnWhole) {
  seam.measuredF = {50.0f, 6.0f};
  seam.coverage = [](int32_t x, int32_t) -> uint8_t { return x < 12 ? 255 : 0; };
  gc.DrawTextInRectFitted(1, 2, 21, 8, text, font, 0, 0, ink, alpha);
  ASSERT_EQ("DrawTextInRect", RequestNames().back());
  // The right edge moves out to the measured width.
  EXPECT_EQ((std::vector<float>{4.0f, 6.0f, 54.0f, 12.0f}), seam.requests.back().place);
  EXPECT_TRUE(Inked().empty());
}

TEST_F(QVVOffscreenGraphicContextTextTest, NoTextWithoutATarget) {
  gc.SetTarget(nullptr);
  gc.DrawText(5, 6, text, font, ink, alpha);
  gc.DrawTextInRect(1, 2, 21, 12, text, font, 0, 0, ink, alpha);
  gc.DrawTextInRectFitted(1, 2, 21, 12, text, font, 0, 0, ink, alpha);
  EXPECT_TRUE(seam.requests.empty());
}

}  // namespace
}  // namespace Quivane
