#include <gtest/gtest.h>

#include <string>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "foundation/QVException.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

class QVLayerStorageTest : public Testing::LayerDocumentTest {
 protected:
  void SetUp() override {
    LayerDocumentTest::SetUp();
    a = QVLayer::CreateRasterLayer(canvas, 300, 20, {0, 1, 1}, 1);
    PokePixel(*a->GetRenderOffscreen(), 280, 7, 200, {10, 20, 30});
    b = QVLayer::CreateRasterLayer(canvas, 16, 16, {1, 1, 1}, 1);
    PokePixel(*b->GetRenderOffscreen(), 3, 4, 90, {77});
    c = QVLayer::CreateRasterLayer(canvas, 16, 16, {1, 0, 0}, 1);
    f = Folder({b, c});
    root = Folder({a, f});
    loose = QVLayer::CreateRasterLayer(canvas, 40, 8, {2, 0, 0}, 1);
    a->SetName(QVString("Ink"));
    a->SetPaletteColor(QVRGBColor::From8(255, 0, 1));
    a->SetUsePaletteColor(1);
    a->SetOffset({-7, 12});
    a->SetRenderOffscreenOffset({3, -4});
    a->SetMaskOffset({5, 6});
    a->SetMaskOffscreenOffset({-1, -2});
    a->SetOpacity(128);
    a->SetComposite(9);
    a->SetLockFlag10(1);
    c->SetLockFlag10(1);
    a->SetSelectedFlag(1);
  }

  void Open(QVDB& db) { db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false); }
  std::string Sql(const std::string& sql) const { return RunSQLiteShell(path, sql); }
  static std::string Id(const QVLayer::Pointer& layer) { return std::to_string(layer->GetIndex()); }

  // Saves a tree depth first, as the layer manager does.
  static void SaveTree(QVDB& db, QVDBTable& table, const QVLayer::Pointer& layer, uint32_t next,
                       int32_t keep) {
    const uint32_t first =
        layer->GetChildCount() > 0 ? static_cast<uint32_t>(layer->GetChild(0)->GetIndex()) : 0;
    layer->Save(db, table, keep, next, first);
    for (int32_t i = 0; i < layer->GetChildCount(); ++i) {
      const uint32_t after =
          i + 1 < layer->GetChildCount() ? static_cast<uint32_t>(layer->GetChild(i + 1)->GetIndex()) : 0;
      SaveTree(db, table, layer->GetChild(i), after, keep);
    }
  }

  void SaveAll(int32_t keep = 0) {
    QVDB db;
    Open(db);
    schemes->SaveSchemes(db);
    QVDBTable table;
    table.Bind(db, QVString("Layer"));
    SaveTree(db, table, root, 0, keep);
    SaveTree(db, table, loose, 0, keep);
    db.Close();
  }

  QVLayer::Pointer Load(const QVLayer::Pointer& layer) {
    QVDB db;
    Open(db);
    QVDBTable table;
    table.Bind(db, QVString("Layer"));
    schemes->LoadSchemes(db);
    uint32_t next = 99, first = 99;
    QVLayer::Pointer loaded =
        QVLayer::CreateFromRow(db, table, canvas, layerScheme, layer->GetIndex(), next, first);
    db.Close();
    return loaded;
  }

  DBTestFolder folder;
  std::string path = folder.File("page.vqd");
  QVLayer::Pointer a, b, c, f, root, loose;
};

TEST_F(QVLayerStorageTest, TheTreeIsStoredAsLinksBetweenRows) {
  SaveAll();
  EXPECT_EQ(Sql("SELECT LayerFirstChildIndex, LayerNextIndex FROM Layer WHERE MainId = " + Id(root) + ";"),
            Id(a) + "|0\n");
  EXPECT_EQ(Sql("SELECT LayerNextIndex FROM Layer WHERE MainId = " + Id(a) + ";"), Id(f) + "\n");
  EXPECT_EQ(Sql("SELECT LayerFirstChildIndex, LayerNextIndex FROM Layer WHERE MainId = " + Id(f) + ";"),
            Id(b) + "|0\n");
  EXPECT_EQ(Sql("SELECT LayerNextIndex FROM Layer WHERE MainId = " + Id(b) + ";"), Id(c) + "\n");
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM Layer WHERE CanvasId = 1;"), "6\n");
  EXPECT_EQ(Sql("SELECT LayerPaletteRed, LayerPaletteGreen, LayerPaletteBlue FROM Layer WHERE MainId = " +
                Id(a) + ";"),
            "4294967295|0|16843009\n");
  // Every link names an existing mip-map row; a folder without pixels links nothing.
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM Layer l JOIN Mipmap m ON m.MainId = l.LayerRenderMipmap;"), "4\n");
  EXPECT_EQ(Sql("SELECT LayerRenderMipmap, LayerLayerMaskMipmap, LayerRenderThumbnail, "
                "LayerLayerMaskThumbnail FROM Layer WHERE MainId = " +
                Id(f) + ";"),
            "0|0|0|0\n");
}

TEST_F(QVLayerStorageTest, TheColumnsAreDeclaredInTheSchemeTable) {
  SaveAll();
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM ParamScheme WHERE TableName = 'Layer' AND OwnerType = 0;"), "28\n");
  const std::string expected =
      "LayerName|3|0|0|0\nLayerType|1|0|1|0\nLayerOpacity|1|0|0|0\nLayerVisibility|1|0|0|0\n"
      "LayerNextIndex|1|6|4|2\nLayerFirstChildIndex|1|6|4|2\nLayerRenderMipmap|1|0|1|0\n";
  EXPECT_EQ(
      Sql("SELECT LabelName, DataType, Flag, LockType, LockSpecified FROM ParamScheme WHERE TableName = "
          "'Layer' AND LabelName IN ('LayerName', 'LayerType', 'LayerOpacity', 'LayerVisibility', "
          "'LayerNextIndex', 'LayerFirstChildIndex', 'LayerRenderMipmap') ORDER BY _QV_ID;"),
      expected);
  EXPECT_EQ(Sql("SELECT LinkTable FROM ParamScheme WHERE TableName = 'Layer' AND LabelName IN "
                "('LayerLayerMaskMipmap', 'LayerRenderThumbnail') ORDER BY _QV_ID;"),
            "Mipmap\nLayerThumbnail\n");
  EXPECT_EQ(Sql("SELECT typeof(LayerName), typeof(LayerType) FROM Layer WHERE MainId = " + Id(a) + ";"),
            "text|integer\n");
}

TEST_F(QVLayerStorageTest, EveryLayerReadsBackWithItsPropertiesAndPixels) {
  SaveAll();
  const QVLayer::Pointer readA = Load(a);
  ASSERT_TRUE(readA);
  EXPECT_EQ(readA->GetName(), QVString("Ink"));
  EXPECT_EQ(readA->GetOffset(), (SPoint{-7, 12}));
  EXPECT_EQ(readA->GetRenderOffscreenOffset(), (SPoint{3, -4}));
  EXPECT_EQ(readA->GetMaskOffset(), (SPoint{5, 6}));
  EXPECT_EQ(readA->GetMaskOffscreenOffset(), (SPoint{-1, -2}));
  EXPECT_EQ(readA->GetOpacity(), 128);
  EXPECT_EQ(readA->GetComposite(), 9);
  EXPECT_EQ(readA->GetPaletteColor().GetRed8(), 255);
  EXPECT_EQ(readA->GetPaletteColor().GetBlue8(), 1);
  EXPECT_EQ(readA->GetUsePaletteColor(), 1u);
  EXPECT_EQ(readA->GetSelectFlags(), a->GetSelectFlags());
  EXPECT_NE(readA->IsLockFlag10(), 0u);  // colour pixels keep the alpha lock
  EXPECT_EQ(readA->GetChangeCount(), 0);
  ASSERT_TRUE(readA->GetRenderOffscreen());
  EXPECT_EQ(readA->GetRenderOffscreen(), readA->GetRenderMipmap()->GetBaseOffscreen());
  EXPECT_EQ(readA->GetPixelFormat(), 0x21);
  EXPECT_EQ(PixelProbe(*readA->GetRenderOffscreen()).Alpha(280, 7), 200u);
  EXPECT_EQ(PixelProbe(*readA->GetRenderOffscreen()).Image(280, 7, 2), 30u);

  const QVLayer::Pointer readB = Load(b);
  EXPECT_EQ(readB->GetPixelFormat(), 0x11);
  EXPECT_EQ(PixelProbe(*readB->GetRenderOffscreen()).Image(3, 4, 0), 77u);
  const QVLayer::Pointer readC = Load(c);
  EXPECT_EQ(readC->GetPixelFormat(), 0x01);
  EXPECT_EQ(readC->IsLockFlag10(), 0u);  // one channel: the alpha lock does not survive
  const QVLayer::Pointer readLoose = Load(loose);
  EXPECT_TRUE(readLoose->GetRenderOffscreen()->IsBitPacked());
  EXPECT_EQ(readLoose->GetColorType().kind, 2);
  EXPECT_NE(Load(f)->IsFolder(), 0u);
}

TEST_F(QVLayerStorageTest, AStoredFolderReadsWithoutTheContentBit) {
  SaveAll();
  Sql("UPDATE Layer SET LayerType = 1 WHERE MainId = " + Id(f) + ";");
  EXPECT_EQ(Load(f)->TestLayerType(0x1), 0u);
}

TEST_F(QVLayerStorageTest, AMissingRowGivesNoLayer) {
  SaveAll();
  QVDB db;
  Open(db);
  QVDBTable table;
  table.Bind(db, QVString("Layer"));
  uint32_t next = 0, first = 0;
  EXPECT_FALSE(QVLayer::CreateFromRow(db, table, canvas, layerScheme, 9999, next, first));
}

// The program's SQLite connection runs no triggers (a hostile file could carry some), so
// the columns a save leaves alone are seen by their stored values.
TEST_F(QVLayerStorageTest, AnUnchangedLayerWritesOnlyTheAlwaysWrittenColumns) {
  SaveAll();
  Sql("UPDATE Layer SET LayerName = 'Renamed', LayerOpacity = 7 WHERE MainId = " + Id(a) + ";");
  a->SetVisible(0);
  SaveAll();
  EXPECT_EQ(Sql("SELECT LayerName, LayerOpacity, LayerVisibility FROM Layer WHERE MainId = " + Id(a) + ";"),
            "Renamed|7|0\n");
  // A change makes the next save write the properties again.
  a->NotifyModified();
  SaveAll();
  EXPECT_EQ(Sql("SELECT LayerName FROM Layer WHERE MainId = " + Id(a) + ";"), "Ink\n");
}

TEST_F(QVLayerStorageTest, TheKeepFlagDecidesWhetherTheChangeCountResets) {
  a->NotifyModified();
  a->NotifyModified();
  SaveAll(1);
  EXPECT_EQ(a->GetChangeCount(), 2);
  SaveAll(0);
  EXPECT_EQ(a->GetChangeCount(), 0);
}

TEST_F(QVLayerStorageTest, UnknownColumnsSurviveALoadAndAFullSave) {
  SaveAll();
  Sql("ALTER TABLE Layer ADD COLUMN FutureColumn INTEGER; UPDATE Layer SET FutureColumn = 4242 WHERE MainId "
      "= " +
      Id(b) +
      "; INSERT INTO ParamScheme(TableName, LabelName, DataType, Flag, OwnerType, LockType, LockSpecified, "
      "LinkTable) VALUES('Layer', 'FutureColumn', 1, 0, 0, 0, 0, '');");
  const QVLayer::Pointer read = Load(b);
  ASSERT_FALSE(read->GetUnknownData().empty());
  EXPECT_FALSE(QVLayer::CreateCopy(canvas, read, 1)->GetUnknownData().empty());
  EXPECT_TRUE(QVLayer::CreateCopy(canvas, read, 0)->GetUnknownData().empty());
  EXPECT_FALSE(QVLayer::CreateBlankCopy(canvas, read, 1, 1)->GetUnknownData().empty());
  Sql("DELETE FROM Layer WHERE MainId = " + Id(b) + ";");
  QVDB db;
  Open(db);
  QVDBTable table;
  table.Bind(db, QVString("Layer"));
  read->Save(db, table, 0, 0, 0);
  db.Close();
  EXPECT_EQ(Sql("SELECT FutureColumn FROM Layer WHERE MainId = " + Id(b) + ";"), "4242\n");
}

TEST_F(QVLayerStorageTest, AnUnknownColumnWhoseRuleLocksLayersLocksTheLoadedLayer) {
  SaveAll();
  Sql("ALTER TABLE Layer ADD COLUMN Guard INTEGER; UPDATE Layer SET Guard = 1 WHERE MainId = " + Id(f) +
      "; INSERT INTO ParamScheme(TableName, LabelName, DataType, Flag, OwnerType, LockType, LockSpecified, "
      "LinkTable) VALUES('Layer', 'Guard', 1, 0, 0, 3, 4, '');");
  const QVLayer::Pointer guarded = Load(f);
  EXPECT_NE(guarded->TestStatusFlags(QVLayer::kStatusDetached), 0u);
  EXPECT_EQ(guarded->AddChild(Leaf()), 0);
  EXPECT_EQ(Load(b)->TestStatusFlags(QVLayer::kStatusDetached), 0u);
}

TEST_F(QVLayerStorageTest, ModelDataIsOneBigEndianBlobReadBackInOrder) {
  const auto three = std::make_shared<QVData>("\xAB\xCD\xEF", 3);
  const auto empty = std::make_shared<QVData>();
  QVDB db;
  Open(db);
  a->WriteModelData(db, {three, empty});
  db.Close();
  EXPECT_EQ(Sql("SELECT hex(Layer3DModelData) FROM ModelData3D;"), "0000000200000003ABCDEF00000000\n");
  Open(db);
  std::vector<std::shared_ptr<QVData>> list{three};
  QVLayer::ReadModelData(*a, db, list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]->GetSize(), 3);
  EXPECT_EQ(list[1]->At(2), 0xEF);
  EXPECT_EQ(list[2]->GetSize(), 0);
  a->WriteModelData(db, {});
  db.Close();
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM ModelData3D;"), "0\n");
}

TEST_F(QVLayerStorageTest, DamagedModelDataKeepsTheEntriesReadBeforeTheDamage) {
  const struct {
    const char* hex;
    size_t entries;
    bool throws;
  } cases[] = {
      {"FFFFFFFF", 0, false},                   // a negative count reads nothing
      {"00000002000000010A7FFFFFFF", 1, true},  // a length beyond the blob is refused
      {"0000000100000001", 0, true},            // bytes missing
      {"000000", 0, true},                      // no count
  };
  {
    QVDB db;
    Open(db);
    a->WriteModelData(db, {std::make_shared<QVData>("x", 1)});
    db.Close();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    Sql(std::string("UPDATE ModelData3D SET Layer3DModelData = x'") + c.hex + "';");
    QVDB db;
    Open(db);
    std::vector<std::shared_ptr<QVData>> list;
    if (c.throws) {
      try {
        QVLayer::ReadModelData(*a, db, list);
        ADD_FAILURE() << "no exception";
      } catch (const QVException& e) {
        EXPECT_EQ(e.GetCode(), 1);
      }
    } else {
      QVLayer::ReadModelData(*a, db, list);
    }
    EXPECT_EQ(list.size(), c.entries);
  }
}

TEST_F(QVLayerStorageTest, NoModelTableLeavesTheListAlone) {
  QVDB db;
  Open(db);
  std::vector<std::shared_ptr<QVData>> list{std::make_shared<QVData>()};
  QVLayer::ReadModelData(*a, db, list);
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace Quivane
