// The layer as the selection area and the plug-in host see it, through their own interfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "appcore/plugins/QVFilterLayerUtility.h"
#include "document/layer/QVLayer.h"
#include "document/layer/QVParameterRecordBlock.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/QVSelectionCanvas.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

// A canvas whose selection masks are layers of the document.
class SelectionCanvas : public QVSelectionCanvas {
 public:
  SelectionCanvas(std::shared_ptr<QVElement> owner, int32_t width, int32_t height)
      : m_owner(std::move(owner)), m_width(width), m_height(height) {}
  int32_t GetWidthPixels() const override { return m_width; }
  int32_t GetHeightPixels() const override { return m_height; }
  int32_t GetChannelBytes() const override { return 1; }
  std::shared_ptr<QVSelectionMaskLayer> CreateLayer(int32_t width, int32_t height, int32_t format,
                                                    int32_t channelBytes) override {
    EXPECT_EQ(format, QVVOffscreen::kSingleChannel);
    layer = QVLayer::CreateRasterLayer(m_owner, width, height, {1, 0, 0}, channelBytes);
    return layer;
  }
  std::shared_ptr<QVSelectArea> GetSelectArea() const override { return nullptr; }
  std::shared_ptr<QVResizableFloatingLayer> GetFloatingLayer() const override { return nullptr; }

  QVLayer::Pointer layer;

 private:
  std::shared_ptr<QVElement> m_owner;
  int32_t m_width;
  int32_t m_height;
};

// A kind's record block, as an adjustment layer holds one.
class RecordBlock : public QVParameterRecordBlock {
 public:
  explicit RecordBlock(int32_t first) : m_first(first) {}
  int32_t GetFirstValue() const override { return m_first; }
  void SetRecord(int32_t key, std::vector<uint8_t> record) override { records[key] = std::move(record); }

  std::map<int32_t, std::vector<uint8_t>> records;

 private:
  int32_t m_first;
};

// A layer of some other model, which a document folder cannot hold.
class ForeignLayer : public QVLayerInterface {
 public:
  std::shared_ptr<QVVOffscreen> GetRenderOffscreen() const override { return nullptr; }
  void SetStoreValue(int32_t, int32_t) override {}
  uint32_t IsFolder() const override { return 0; }
  bool AddChild(const std::shared_ptr<QVLayerInterface>&) override { return false; }
  bool InsertChild(const std::shared_ptr<QVLayerInterface>&, int32_t) override { return false; }
  void SetName(const QVString&) override {}
  std::optional<int32_t> GetParameterBlockValue(int32_t) const override { return std::nullopt; }
  void SetParameterBlockRecord(int32_t, int32_t, std::vector<uint8_t>) override {}
};

using QVLayerServicesTest = Testing::LayerDocumentTest;

TEST_F(QVLayerServicesTest, ASelectionMaskLayerIsTrimmedToTheCanvasWithItsPixelsInPlace) {
  const auto selectionCanvas = std::make_shared<SelectionCanvas>(canvas, 600, 600);
  const QVSelectArea::Pointer area = QVSelectArea::Create(selectionCanvas);
  const QVLayer::Pointer layer = selectionCanvas->layer;
  ASSERT_TRUE(layer);
  EXPECT_NE(layer->TestLayerType(QVSelectionMaskLayer::kSelectionLayerFlag), 0u);
  area->SelectAll(600, 600);
  // The canvas was cut down to 300 x 300 from (300, 280) of the old one.
  layer->SetRenderOffscreenOffset({-300, -280});
  const QVVOffscreen::Pointer mask = layer->GetRenderOffscreen();

  EXPECT_EQ(area->TrimToCanvas(300, 300), 1);
  // Whole blocks went on the left and top: the origin moved by one block each way.
  EXPECT_EQ(layer->GetRenderOffscreenOffset(), (SPoint{-44, -24}));
  EXPECT_EQ(layer->GetRenderOffscreen(), mask);
  EXPECT_EQ(layer->GetRenderMipmap()->GetBaseOffscreen(), mask);
  EXPECT_EQ(mask->GetWidth(), 344u);
  EXPECT_EQ(mask->GetHeight(), 324u);
  // Canvas (0, 0) and (299, 299) are still selected, through the new origin.
  const SPoint origin = layer->GetRenderOrigin();
  EXPECT_EQ(PixelProbe(*mask).Alpha(0 - origin.x, 0 - origin.y), 255u);
  EXPECT_EQ(PixelProbe(*mask).Alpha(299 - origin.x, 299 - origin.y), 255u);
  EXPECT_EQ(area->GetBounds(), (SRect{-256, -256, 344, 344}));

  // Nothing left to cut: no change reported.
  bool changed = true;
  layer->CropToCanvas(300, 300, changed);
  EXPECT_FALSE(changed);
}

TEST_F(QVLayerServicesTest, TrimmingGivesTheClipGroupBufferTheCanvasSizeOnlyWhenItDiffers) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 100, 100, {0, 0, 0}, 1);
  layer->CreateClipGroupOffscreen(200, 200, 1);
  const QVLayer::OffscreenPointer before = layer->GetClipGroupOffscreen();
  int32_t changed = 0;
  EXPECT_EQ(layer->TrimOffscreensToCanvas(200, 200, changed), 1);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(layer->GetClipGroupOffscreen(), before);
  EXPECT_EQ(layer->TrimOffscreensToCanvas(50, 60, changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(layer->GetClipGroupOffscreen()->GetWidth(), 50u);
  EXPECT_EQ(layer->GetClipGroupOffscreen()->GetHeight(), 60u);
  // The pixels lie in the first block, which stays: only the size shrinks.
  EXPECT_EQ(layer->GetRenderOffscreen()->GetWidth(), 50u);
  EXPECT_EQ(layer->GetRenderOffscreenOffset(), SPoint{});
}

TEST_F(QVLayerServicesTest, AMaskIsTrimmedFromItsOwnOrigin) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 100, 100, {0, 0, 0}, 1);
  layer->CreateLayerMask(600, 600, 1, 0, 1, 0, 0);
  layer->SetOffset({-10, 0});
  layer->SetMaskOffset({-200, 0});
  layer->SetMaskOffscreenOffset({-100, -300});  // the mask lies at (-310, -300)
  int32_t changed = 0;
  EXPECT_EQ(layer->TrimOffscreensToCanvas(100, 100, changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(layer->GetMaskOffscreenOffset(), (SPoint{156, -44}));
  // The canvas is (310, 300, 410, 400) of the mask.
  EXPECT_EQ(layer->GetMaskOffscreen()->GetWidth(), 410u - 256u);
  EXPECT_EQ(layer->GetMaskOffscreen()->GetHeight(), 400u - 256u);
}

TEST_F(QVLayerServicesTest, SelectionMovesLeaveFoldersInPlace) {
  const QVLayer::Pointer layer = Leaf();
  const QVLayer::Pointer folder = Folder({});
  for (const QVLayer::Pointer& each : {layer, folder}) {
    QVSelectionMaskLayer& moved = *each;
    moved.MoveBy({3, -4});
  }
  EXPECT_EQ(layer->GetOffset(), (SPoint{3, -4}));
  EXPECT_EQ(folder->GetOffset(), SPoint{});
}

TEST_F(QVLayerServicesTest, ThePlugInHostAddsOnlyLayersToUnlockedFolders) {
  const QVLayer::Pointer locked = Folder({Leaf()});
  locked->SetStatusFlags(QVLayer::kStatusLocked, 1);
  const QVLayer::Pointer open = Folder({Leaf()});
  const struct {
    const char* what;
    QVLayer::Pointer target;
    std::shared_ptr<QVLayerInterface> child;
    int32_t index;  // -1: AddChild
    bool added;
  } cases[] = {
      {"append", open, Leaf(), -1, true},
      {"insert at the count", open, Leaf(), 2, true},
      {"insert past the count", open, Leaf(), 4, false},
      {"locked folder", locked, Leaf(), -1, false},
      {"not a folder", Leaf(), Leaf(), 0, false},
      {"no layer of ours", open, std::make_shared<ForeignLayer>(), -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QVLayerInterface& host = *c.target;
    const int32_t before = c.target->GetChildCount();
    EXPECT_EQ(c.index < 0 ? host.AddChild(c.child) : host.InsertChild(c.child, c.index), c.added);
    EXPECT_EQ(c.target->GetChildCount(), before + (c.added ? 1 : 0));
    if (c.added) {
      EXPECT_EQ(c.target->IndexOfChild(dynamic_cast<QVLayer*>(c.child.get())), before);
    }
  }
  EXPECT_NE(static_cast<QVLayerInterface&>(*open).IsFolder(), 0u);
}

TEST_F(QVLayerServicesTest, AdjustmentSettingsReachOnlyASwitchedOnRecordBlockAndCountAsAnEdit) {
  const struct {
    const char* what;
    int32_t first;  // 0: no block
    bool stored;
  } cases[] = {{"switched on", 1, true}, {"switched off", 2, false}, {"no block", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QVLayer::Pointer layer = Leaf();
    const auto block = std::make_shared<RecordBlock>(c.first);
    if (c.first != 0) {
      layer->SetParameter<std::shared_ptr<QVParameterRecordBlock>>(
          QVFilterLayerUtility::kFilterParameterBlock, block);
    }
    QVFilterLayerUtility::SetBrightnessContrast(layer, 12, -7);
    EXPECT_EQ(layer->GetChangeCount(), c.stored ? 1 : 0);
    ASSERT_EQ(block->records.size(), c.stored ? 1u : 0u);
    if (!c.stored) continue;
    const std::vector<uint8_t>& record = block->records[QVFilterLayerUtility::kAdjustmentParameterKey];
    ASSERT_EQ(record.size(), 8u);
    int32_t values[2];
    std::memcpy(values, record.data(), sizeof(values));
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], -7);
  }
}

TEST_F(QVLayerServicesTest, ThePlugInHostStoresValuesAndNamesOnTheLayer) {
  const QVLayer::Pointer layer = Leaf();
  QVLayerInterface& host = *layer;
  host.SetStoreValue(10, 65);
  host.SetName(QVString("Imported"));
  ASSERT_NE(layer->FindParameter<int32_t>(10), nullptr);
  EXPECT_EQ(*layer->FindParameter<int32_t>(10), 65);
  EXPECT_EQ(layer->GetName(), QVString("Imported"));
  EXPECT_EQ(host.GetParameterBlockValue(10), std::nullopt);  // a plain value is no record block
}

}  // namespace
}  // namespace Quivane
