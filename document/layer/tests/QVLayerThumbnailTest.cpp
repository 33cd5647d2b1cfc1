#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "document/layer/QVLayerThumbnail.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

// A thumbnail that records what its layer asked of it.
class FakeThumbnail : public QVLayerThumbnail {
 public:
  explicit FakeThumbnail(int32_t index) : index(index) {}
  void Bind(const std::shared_ptr<QVMipmap>& m, const std::shared_ptr<QVLayer>& l) override {
    mipmap = m;
    layer = l;
  }
  void Invalidate(int32_t kind) override { invalidations.push_back(kind); }
  void SetCanvasSize(int32_t w, int32_t h) override {
    width = w;
    height = h;
  }
  int32_t GetCanvasWidth() const override { return width; }
  int32_t GetCanvasHeight() const override { return height; }
  void SetColorType(const SLayerColorType& t) override { type = t; }
  void SetColorSwitch(int32_t on) override { colorSwitch = on; }
  void SetFirstColor(const QVRGBColor& c) override { first = c; }
  void SetSecondColor(const QVRGBColor&) override {}
  int32_t GetElementIndex() const override { return index; }
  void Write(QVDB&, bool) override { ++writes; }

  int32_t index;
  std::shared_ptr<QVMipmap> mipmap;
  std::weak_ptr<QVLayer> layer;
  std::vector<int32_t> invalidations;
  int32_t width = 0, height = 0, colorSwitch = -1, writes = 0;
  SLayerColorType type;
  QVRGBColor first;
};

int32_t g_nextIndex = 100;
std::map<int32_t, std::shared_ptr<FakeThumbnail>> g_stored;

QVLayerThumbnail::Pointer Make(QVLayer&) {
  auto thumbnail = std::make_shared<FakeThumbnail>(g_nextIndex++);
  g_stored[thumbnail->index] = thumbnail;
  return thumbnail;
}

QVLayerThumbnail::Pointer Read(QVDB&, QVLayer&, int32_t index) {
  const auto found = g_stored.find(index);
  return found == g_stored.end() ? nullptr : std::make_shared<FakeThumbnail>(index);
}

class QVLayerThumbnailTest : public Testing::LayerDocumentTest {
 protected:
  void SetUp() override {
    LayerDocumentTest::SetUp();
    QVLayerThumbnail::InstallMakers({&Make, &Read});
  }
  void TearDown() override {
    QVLayerThumbnail::InstallMakers({});
    g_stored.clear();
    LayerDocumentTest::TearDown();
  }
  static FakeThumbnail& Fake(const QVLayerThumbnail::Pointer& thumbnail) {
    return dynamic_cast<FakeThumbnail&>(*thumbnail);
  }
};

TEST_F(QVLayerThumbnailTest, ARasterLayerGetsABoundThumbnailOfTheCanvasSize) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 10, 10, {1, 1, 1}, 1, 800, 600);
  FakeThumbnail& thumbnail = Fake(layer->GetRenderThumbnail());
  EXPECT_EQ(thumbnail.mipmap, layer->GetRenderMipmap());
  EXPECT_EQ(thumbnail.layer.lock(), layer);
  EXPECT_EQ(thumbnail.invalidations, std::vector<int32_t>{-1});
  EXPECT_EQ(thumbnail.width, 800);
  EXPECT_EQ(thumbnail.height, 600);
  EXPECT_EQ(thumbnail.type, (SLayerColorType{1, 1, 1}));
  EXPECT_FALSE(layer->GetMaskThumbnail());
  layer->SetRenderOffscreen(nullptr, 0);
  EXPECT_FALSE(layer->GetRenderThumbnail());
}

TEST_F(QVLayerThumbnailTest, WithoutMakersThereAreNoThumbnails) {
  QVLayerThumbnail::InstallMakers({});
  EXPECT_FALSE(QVLayer::CreateRasterLayer(canvas, 10, 10, {0, 1, 1}, 1, 80, 60)->GetRenderThumbnail());
}

int g_hookCalls = 0;
void CountSetup(QVLayer&) { ++g_hookCalls; }

TEST_F(QVLayerThumbnailTest, AKindsHookTakesTheSetupOver) {
  const QVLayer::Pointer layer = QVLayer::Create(canvas);
  layer->SetParameter<QVLayer::ThumbnailSetupHook>(QVLayer::kHookSetupRenderThumbnail, &CountSetup);
  g_hookCalls = 0;
  auto pixels = layer->NewOffscreen();
  pixels->Create(4, 4, 1, 0x21);
  layer->SetRenderOffscreen(pixels, 1);
  EXPECT_EQ(g_hookCalls, 1);
  EXPECT_FALSE(layer->GetRenderThumbnail());
}

TEST_F(QVLayerThumbnailTest, TheRowLinksTheThumbnailAndLoadingReadsItBack) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 10, 10, {0, 1, 1}, 1, 80, 60);
  layer->SetParameter<int32_t>(QVLayer::kParamThumbnailColorSwitch, 1);
  layer->SetParameter(QVLayer::kParamThumbnailColor1, QVRGBColor::From8(1, 2, 3));
  DBTestFolder folder;
  const std::string path = folder.File("page.vqd");
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false);
  QVDBTable table;
  table.Bind(db, QVString("Layer"));
  layer->Save(db, table, 0, 0, 0);
  const int32_t stored = Fake(layer->GetRenderThumbnail()).index;
  EXPECT_EQ(Fake(layer->GetRenderThumbnail()).writes, 1);
  uint32_t next = 0, first = 0;
  const QVLayer::Pointer read =
      QVLayer::CreateFromRow(db, table, canvas, layerScheme, layer->GetIndex(), next, first, 40, 30);
  db.Close();
  EXPECT_EQ(RunSQLiteShell(path, "SELECT LayerRenderThumbnail, LayerLayerMaskThumbnail FROM Layer;"),
            std::to_string(stored) + "|0\n");
  FakeThumbnail& thumbnail = Fake(read->GetRenderThumbnail());
  EXPECT_EQ(thumbnail.index, stored);
  EXPECT_EQ(thumbnail.mipmap, read->GetRenderMipmap());
  EXPECT_EQ(thumbnail.width, 40);
  EXPECT_EQ(thumbnail.colorSwitch, -1);  // the kind's parameters are not read here
}

TEST_F(QVLayerThumbnailTest, ColoursGoToTheRenderThumbnail) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 10, 10, {1, 1, 0}, 1);
  layer->SetParameter<int32_t>(QVLayer::kParamThumbnailColorSwitch, 1);
  layer->SetParameter(QVLayer::kParamThumbnailColor1, QVRGBColor::From8(1, 2, 3));
  layer->ApplyThumbnailColors();
  FakeThumbnail& thumbnail = Fake(layer->GetRenderThumbnail());
  EXPECT_EQ(thumbnail.colorSwitch, 1);
  EXPECT_EQ(thumbnail.first.GetBlue8(), 3);
}

}  // namespace
}  // namespace Quivane
