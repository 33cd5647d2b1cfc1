#include <gtest/gtest.h>

#include "document/layer/QVLayer.h"
#include "document/layer/SPreviewRenderColorType.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "document/render/QVLayerRender.h"
#include "document/render/RenderColorType.h"
#include "document/render/SColorTypeRecord.h"
#include "raster/QVRGBColor.h"

namespace Quivane {
namespace {

class RenderColorTypeTest : public Testing::LayerDocumentTest {
 protected:
  QVLayer::Pointer Raster(int32_t opacity) {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 8, 8, {0, 0, 0}, 1);
    layer->SetOpacity(opacity);
    return layer;
  }
  static void Monochrome(QVLayer& folder, int32_t opacityFlag) {
    SPreviewRenderColorType type;
    type.kind = 2;
    type.firstChannel = 100u * 0x01010101u;
    type.secondChannel = 90u * 0x01010101u;
    type.opacityFlag = opacityFlag;
    folder.SetParameter(QVLayer::kBlockPreviewColorType, type);
    folder.SetParameter<int32_t>(QVLayer::kParamPreviewColorTypeOn, 1);
  }
  struct Resolved {
    int32_t result;
    int32_t opacity;
    int32_t inherit;
    SColorTypeRecord record;
  };
  static Resolved Resolve(const QVLayer& layer, int32_t level = 0) {
    Resolved r{0, layer.GetOpacity(), 1, {}};
    r.result = ResolveRenderColorType(layer, level, r.record, r.opacity, r.inherit);
    return r;
  }
};

TEST_F(RenderColorTypeTest, AMonochromeFolderHandsItsTypeDownScaledByTheFoldersOpacities) {
  const QVLayer::Pointer layer = Raster(128);
  const QVLayer::Pointer middle = Folder({layer});
  middle->SetOpacity(192);
  const QVLayer::Pointer mono = Folder({middle});
  mono->SetOpacity(64);
  Monochrome(*mono, 1);
  const Resolved r = Resolve(*layer);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.inherit, 1);
  EXPECT_EQ(r.opacity, 24);
  EXPECT_EQ(r.record.Index, 2);
  EXPECT_EQ(r.record.ThresholdImage, 100u * 0x01010101u);
  EXPECT_EQ(r.record.MaskColorType, 1);
  EXPECT_EQ(r.record.ThresholdMask, 90u * 0x01010101u);
}

TEST_F(RenderColorTypeTest, AFolderInsideIsDrawnWholeOrNotAtAll) {
  for (const auto& [opacity, drawn] : {std::pair{128, 0}, std::pair{129, 256}, std::pair{40, 0}}) {
    const QVLayer::Pointer inner = Folder({});
    inner->SetOpacity(opacity);
    const QVLayer::Pointer mono = Folder({inner});
    Monochrome(*mono, 0);
    const Resolved r = Resolve(*inner);
    EXPECT_EQ(r.opacity, drawn) << opacity;
    // The folder's own record stays as prepared, only the mask cut is taken.
    EXPECT_EQ(r.record.Index, 0);
    EXPECT_EQ(r.record.ApplyOpacity, 1);
  }
}

TEST_F(RenderColorTypeTest, RenderClassTwoNeverInherits) {
  const QVLayer::Pointer layer = Raster(100);
  layer->SetParameter<int32_t>(QVLayerRender::kParamRenderClass, 2);
  const QVLayer::Pointer mono = Folder({layer});
  Monochrome(*mono, 1);
  const Resolved r = Resolve(*layer);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.inherit, 0);
  EXPECT_EQ(r.opacity, 100);
}

TEST_F(RenderColorTypeTest, AnOwnGrayTypeAppliesAtLevelZeroOrWithTheStatusBit) {
  const QVLayer::Pointer layer = Raster(256);
  SPreviewRenderColorType gray;
  gray.kind = 1;
  layer->SetParameter(QVLayer::kBlockPreviewColorType, gray);
  layer->SetParameter<int32_t>(QVLayer::kParamPreviewColorTypeOn, 1);
  EXPECT_EQ(Resolve(*layer, 0).result, 1);
  EXPECT_EQ(Resolve(*layer, 0).record.Index, 1);
  EXPECT_EQ(Resolve(*layer, 1).result, 0);
  layer->SetStatusFlags(kStatusColorTypeAtEveryLevel, 1);
  EXPECT_EQ(Resolve(*layer, 1).result, 1);
}

TEST_F(RenderColorTypeTest, ColoursTurnWhiteOrBlackByTheThreshold) {
  SColorTypeRecord record;
  record.Index = 2;
  const struct {
    int32_t kind;
    uint8_t in;
    uint8_t out;
  } cases[] = {{2, 200, 255}, {2, 100, 0}, {2, 128, 255}, {2, 127, 0}, {1, 100, 100}, {0, 37, 37}};
  for (const auto& c : cases) {
    record.Index = c.kind;
    QVRGBColor color = QVRGBColor::From8(c.in, c.in, c.in);
    record.ApplyToColor(color);
    EXPECT_EQ(color.GetRed8(), c.out) << c.kind << " " << int{c.in};
    EXPECT_EQ(color.GetBlue8(), c.out);
  }
  QVRGBColor first = QVRGBColor::From8(200, 200, 200), second = QVRGBColor::From8(200, 200, 200);
  record.Index = 2;
  record.ApplyToColors(first, second, 1, 0);
  EXPECT_EQ(first.GetGreen8(), 255);
  EXPECT_EQ(second.GetGreen8(), 200);
}

TEST_F(RenderColorTypeTest, TheMaskColourComesFromItsBlockOrFollowsTheMonochromeType) {
  const QVLayer::Pointer layer = Raster(256);
  EXPECT_EQ(GetLayerMaskColor(*layer).on, 0);
  layer->SetParameter(QVLayer::kBlockMaskColorType, SPreviewMaskColorType{1, 0x40404040u});
  EXPECT_EQ(GetLayerMaskColor(*layer).on, 0);
  layer->SetParameter<int32_t>(QVLayer::kParamMaskColorAllowed, 1);
  EXPECT_EQ(GetLayerMaskColor(*layer).channel, 0x40404040u);
  layer->SetParameter<int32_t>(QVLayer::kParamMaskColorAllowed, 0);
  Monochrome(*layer, 1);
  layer->SetParameter<int32_t>(QVLayer::kParamMaskFollowsColorType, 1);
  EXPECT_EQ(GetLayerMaskColor(*layer).on, 1);
  EXPECT_EQ(GetLayerMaskColor(*layer).channel, 90u * 0x01010101u);
}

}  // namespace
}  // namespace Quivane
