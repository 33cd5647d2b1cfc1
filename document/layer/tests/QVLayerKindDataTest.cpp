#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVElementScheme.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "raster/QVProgress.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;

// A layer kind that records which layers the document model handed it.
class RecordingFactory : public QVProjectParameterFactory {
 public:
  void CopyLayerParameters(LayerPointer destination, LayerPointer source, uint32_t flag) override {
    copies.push_back(destination.get() != source.get() && flag == 0);
  }
  void WriteLayerParameters(LayerPointer layer, QVDB&, QVDBTableRow* row, int32_t extra) override {
    writes.push_back({layer.get(), row != nullptr, extra});
  }
  void ReadLayerParameters(LayerPointer layer, QVDB&, QVDBTableRow* row) override {
    reads.push_back(layer && row != nullptr);
  }
  int32_t GetLayerValue(LayerPointer) override { return 4; }
  void WriteLayerData(LayerPointer layer, void* writer, std::shared_ptr<QVProgress> progress) override {
    steps.push_back({"save", layer.get(), writer, progress.get()});
  }
  void ReadLayerData(LayerPointer layer, void* reader, std::shared_ptr<QVProgress> progress) override {
    steps.push_back({"load", layer.get(), reader, progress.get()});
  }
  void DefineLayerColumns(std::shared_ptr<QVElementScheme> scheme) override {
    columnsOf = scheme->GetTableName();
  }
  int32_t AcceptsLayer(LayerPointer) override { return accept; }

  struct SWrite {
    QVLayer* layer;
    bool hasRow;
    int32_t keep;
  };
  std::vector<bool> copies;
  struct SStep {
    std::string kind;
    QVLayer* layer;
    void* database;
    QVProgress* progress;
    bool operator==(const SStep&) const = default;
  };
  std::vector<SWrite> writes;
  std::vector<SStep> steps;
  std::vector<bool> reads;
  QVString columnsOf;
  int32_t accept = 1;
};

class QVLayerKindDataTest : public Testing::LayerDocumentTest {
 protected:
  void SetUp() override {
    LayerDocumentTest::SetUp();
    QVProjectParameterManager::Register(factory);
  }

  void Save(const QVLayer::Pointer& layer, int32_t keep) {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false);
    QVDBTable table;
    table.Bind(db, QVString("Layer"));
    layer->Save(db, table, keep, 0, 0);
    db.Close();
  }

  std::shared_ptr<RecordingFactory> factory = std::make_shared<RecordingFactory>();
  DBTestFolder folder;
  std::string path = folder.File("page.vqd");
};

TEST_F(QVLayerKindDataTest, KindsWriteTheirBlocksForNewAndChangedRowsOnly) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 4, 4, {0, 1, 1}, 1);
  Save(layer, 0);
  Save(layer, 0);
  layer->NotifyModified();
  Save(layer, 1);
  layer->SetParameter<int32_t>(QVLayer::kBlock3D, 1);
  Save(layer, 0);
  Save(layer, 0);
  ASSERT_EQ(factory->writes.size(), 4u);  // new, changed, changed (kept), 3D
  EXPECT_EQ(factory->writes[1].keep, 1);
  EXPECT_EQ(factory->writes[3].layer, layer.get());
  EXPECT_TRUE(factory->writes[0].hasRow);
}

TEST_F(QVLayerKindDataTest, KindsReadLoadedLayersAndCopyCopies) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 4, 4, {0, 1, 1}, 1);
  Save(layer, 0);
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false);
  QVDBTable table;
  table.Bind(db, QVString("Layer"));
  uint32_t next = 0, first = 0;
  ASSERT_TRUE(QVLayer::CreateFromRow(db, table, canvas, layerScheme, layer->GetIndex(), next, first));
  db.Close();
  EXPECT_EQ(factory->reads, std::vector<bool>{true});
  QVLayer::CreateCopy(canvas, layer, 0);
  QVLayer::CreateBlankCopy(canvas, layer, 0, 1);
  EXPECT_EQ(factory->copies, (std::vector<bool>{true, true}));
  EXPECT_EQ(layer->CountProgressSteps(), 5);
}

class IdleProgress : public QVProgress {
 public:
  int32_t GetLimit() const override { return 0; }
  void SetLimit(int32_t) override {}
  int32_t GetPosition() const override { return 0; }
  void SetPosition(int32_t) override {}
  bool IsStopRequested() const override { return false; }
};

TEST_F(QVLayerKindDataTest, KindsGetTheirOwnSaveAndLoadStepsWithTheDatabaseAndProgress) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 4, 4, {0, 1, 1}, 1);
  const QVLayer::Pointer other = QVLayer::Create(canvas);
  const auto progress = std::make_shared<IdleProgress>();
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false);
  layer->SaveKindData(db, progress);
  other->LoadKindData(db, nullptr);
  db.Close();
  const std::vector<RecordingFactory::SStep> expected{{"save", layer.get(), &db, progress.get()},
                                                      {"load", other.get(), &db, nullptr}};
  EXPECT_EQ(factory->steps, expected);
  EXPECT_EQ(progress.use_count(), 1);  // the kinds hold it for the call only
}

TEST_F(QVLayerKindDataTest, AKindCanRefuseBlendModes) {
  const QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 0, 0, 1);
  std::vector<int32_t> list{-1};
  folder->GetAvailableComposites(list);
  EXPECT_EQ(list.size(), 18u);
  EXPECT_EQ(list[1], 30);
  factory->accept = 0;
  list = {-1};
  folder->GetAvailableComposites(list);
  EXPECT_EQ(list, std::vector<int32_t>{-1});
}

TEST_F(QVLayerKindDataTest, KindsDeclareTheirColumnsInTheLayerScheme) {
  const auto fresh = QVElementSchemeArray::Create();
  QVVOffscreenStorage::DefineSchemes(*fresh);
  QVLayer::RegisterScheme(fresh);
  EXPECT_EQ(factory->columnsOf, QVString("Layer"));
}

}  // namespace
}  // namespace Quivane
