#include "appcore/display/SystemInformation.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVString.h"
#include "raster/layertransfer/LayerContentTransfer.h"
#include "raster/layertransfer/QVMipmapLayer.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

QVMipmap::Pointer MipmapOver(uint32_t size, uint32_t alphaAtTen) {
  QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  base->SetupSingleChannel(size, size, 1);
  QVMipmap::Pointer mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(base);
  if (alphaAtTen != 0) PokePixel(*base, 10, 10, alphaAtTen, {});
  mipmap->BuildLevels(0, 0, 0);
  return mipmap;
}

class FakeLayer : public QVMipmapLayer {
 public:
  std::shared_ptr<QVMipmap> GetRenderMipmap() const override { return render; }
  std::shared_ptr<QVMipmap> GetMaskMipmap() const override { return mask; }
  SPoint GetOffset() const override { return offset; }
  void SetOffset(const SPoint& p) override { offset = p; }
  SPoint GetRenderOffscreenOffset() const override { return renderOffset; }
  void SetRenderOffscreenOffset(const SPoint& p) override { renderOffset = p; }
  SPoint GetMaskOffset() const override { return maskOffset; }
  void SetMaskOffset(const SPoint& p) override { maskOffset = p; }
  SPoint GetMaskOffscreenOffset() const override { return maskOffscreenOffset; }
  void SetMaskOffscreenOffset(const SPoint& p) override { maskOffscreenOffset = p; }

  std::shared_ptr<QVMipmap> render;
  std::shared_ptr<QVMipmap> mask;
  SPoint offset;
  SPoint renderOffset;
  SPoint maskOffset;
  SPoint maskOffscreenOffset;
};

class LayerContentTransferTest : public SwapMemoryTest {
 protected:
  static std::shared_ptr<FakeLayer> Layer(uint32_t pixelAlpha, uint32_t maskAlpha, int32_t at) {
    auto layer = std::make_shared<FakeLayer>();
    layer->render = MipmapOver(512, pixelAlpha);
    layer->mask = MipmapOver(512, maskAlpha);
    layer->offset = SPoint{at, at + 1};
    layer->renderOffset = SPoint{at + 2, at + 3};
    layer->maskOffset = SPoint{at + 4, at + 5};
    layer->maskOffscreenOffset = SPoint{at + 6, at + 7};
    return layer;
  }
  static uint32_t PixelAt10(const std::shared_ptr<QVMipmap>& mipmap) {
    return PixelProbe(*mipmap->GetBaseOffscreen()).Alpha(10, 10);
  }
};

TEST_F(LayerContentTransferTest, CopiesPixelsAndMaskWithTheirOffsets) {
  auto source = Layer(90, 40, 100);
  auto target = Layer(0, 0, 0);
  CopyLayerContent(target, source, true, true);
  EXPECT_EQ(90u, PixelAt10(target->render));
  EXPECT_EQ(90u / 4, PixelProbe(*target->render->GetLevelOffscreen(1)).Alpha(5, 5));
  EXPECT_EQ(40u, PixelAt10(target->mask));
  EXPECT_EQ((SPoint{100, 101}), target->offset);
  EXPECT_EQ((SPoint{102, 103}), target->renderOffset);
  EXPECT_EQ((SPoint{104, 105}), target->maskOffset);
  EXPECT_EQ((SPoint{106, 107}), target->maskOffscreenOffset);
  EXPECT_EQ(90u, PixelAt10(source->render)) << "the source keeps its content";
}

TEST_F(LayerContentTransferTest, MaskOnlyLeavesPixelsAndLayerOffsetsAlone) {
  auto source = Layer(90, 40, 100);
  auto target = Layer(7, 0, 0);
  CopyLayerContent(target, source, false, true);
  EXPECT_EQ(7u, PixelAt10(target->render));
  EXPECT_EQ((SPoint{0, 1}), target->offset);
  EXPECT_EQ((SPoint{2, 3}), target->renderOffset);
  EXPECT_EQ(40u, PixelAt10(target->mask));
  EXPECT_EQ((SPoint{104, 105}), target->maskOffset);
}

TEST_F(LayerContentTransferTest, MissingMipmapsOrLayersChangeNothing) {
  auto source = Layer(90, 40, 100);
  auto target = Layer(0, 5, 0);
  target->render.reset();
  source->mask.reset();
  CopyLayerContent(target, source, true, true);
  EXPECT_EQ((SPoint{0, 1}), target->offset);
  EXPECT_EQ((SPoint{2, 3}), target->renderOffset);
  EXPECT_EQ(5u, PixelAt10(target->mask));
  EXPECT_EQ((SPoint{4, 5}), target->maskOffset);
  EXPECT_EQ((SPoint{6, 7}), target->maskOffscreenOffset);

  auto whole = Layer(3, 3, 0);
  CopyLayerContent(whole, nullptr, true, true);
  CopyLayerContent(nullptr, whole, true, true);
  EXPECT_EQ(3u, PixelAt10(whole->render));
}

TEST(GetKindNameTest, NamesKindsOneToTwentyFourFromTheFrameworkStrings) {
  QVString folder;
  FromSystemPath(folder, QV_PROGRAM_RESOURCE_FOLDER);
  QVResourceManager manager(folder, [] { return int32_t{kUserLanguageEnglish}; });
  const std::shared_ptr<QVResource> framework = manager.GetResource(QVString(kFrameworkResourceKey));
  QVString name(u"kept");
  GetKindName(name, 1, framework);
  EXPECT_EQ(u"Layer", name.ToU16String());
  GetKindName(name, 24, framework);
  EXPECT_EQ(u"Ruler", name.ToU16String());
  for (int32_t kind = 1; kind <= 24; ++kind) {
    QVString text;
    GetKindName(text, kind, framework);
    EXPECT_GT(text.GetLength(), 0) << kind;
  }
  for (int32_t kind : {0, 25, -1}) {
    QVString kept(u"kept");
    GetKindName(kept, kind, framework);
    GetKindName(kept, kind);
    EXPECT_EQ(u"kept", kept.ToU16String()) << kind;
  }
}

}  // namespace
}  // namespace Quivane
