#include <gtest/gtest.h>

#include <string>

#include "db/QVDB.h"
#include "db/QVElementScheme.h"
#include "db/tests/ElementTestDocument.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::DeclaredDocument;
using Testing::RunSQLiteShell;
using Testing::TestElement;

class QVMipmapStorageTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVVOffscreenStorage::DefineSchemes(*doc.schemes);
    QVMipmap::RegisterScheme(doc.schemes);
    canvas = TestElement::Create(doc.canvas, nullptr, 1);
    layer = TestElement::Create(doc.layer, canvas, 2);
  }

  // Three levels: 256 x 256 with a mark at (100, 60), 128 x 128 and 64 x 64.
  QVMipmap::Pointer Written() {
    QVMipmap::Pointer mipmap = QVMipmap::Create(layer);
    QVVOffscreen::Pointer base = QVVOffscreen::CreateShared(doc.offscreen, layer, 0);
    base->SetupSingleChannel(256, 256, 1);
    PokePixel(*base, 100, 60, 240, {});
    mipmap->SetBaseOffscreen(base);
    mipmap->BuildLevels(0, 0, 0);
    QVDB db;
    Open(db);
    mipmap->Write(db, false);
    db.Close();
    return mipmap;
  }

  QVMipmap::Pointer ReadBack(int32_t index) {
    QVDB db;
    Open(db);
    QVMipmap::Pointer mipmap = QVMipmap::Read(db, layer, index);
    db.Close();
    return mipmap;
  }

  void Open(QVDB& db) { db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false); }
  std::string Sql(const std::string& sql) const { return RunSQLiteShell(path, sql); }

  DBTestFolder folder;
  std::string path = folder.File("page.vqd");
  DeclaredDocument doc;
  std::shared_ptr<TestElement> canvas, layer;
};

TEST_F(QVMipmapStorageTest, ThreeLevelsWriteAChainAndReadBack) {
  const QVMipmap::Pointer mipmap = Written();
  ASSERT_EQ(mipmap->GetLevelCount(), 3);
  const std::string base = std::to_string(mipmap->GetLevel(0)->GetIndex());
  EXPECT_EQ(Sql("SELECT MipmapCount || ' ' || BaseMipmapInfo FROM Mipmap WHERE MainId = " +
                std::to_string(mipmap->GetIndex()) + " AND CanvasId = 1 AND LayerId = 2;"),
            "3 " + base + "\n");
  // Following the chain from the base row with plain SQL visits every level once and ends in 0.
  EXPECT_EQ(
      Sql("WITH RECURSIVE chain(id, scale, depth) AS (SELECT MainId, ThisScale, 0 FROM MipmapInfo WHERE "
          "MainId = " +
          base +
          " UNION ALL SELECT m.NextIndex, m2.ThisScale, depth + 1 FROM chain JOIN MipmapInfo m ON m.MainId = "
          "chain.id JOIN MipmapInfo m2 ON m2.MainId = m.NextIndex) SELECT scale FROM chain ORDER BY depth;"),
      "100.0\n50.0\n25.0\n");
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM MipmapInfo WHERE NextIndex = 0;"), "1\n");
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM Offscreen o JOIN MipmapInfo m ON m.Offscreen = o.MainId;"), "3\n");

  const QVMipmap::Pointer read = ReadBack(mipmap->GetIndex());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetLevelCount(), 3);
  for (int32_t level = 0; level < 3; ++level) {
    EXPECT_DOUBLE_EQ(read->GetLevel(level)->GetScale(), mipmap->GetLevel(level)->GetScale());
    EXPECT_EQ(read->GetLevelOffscreen(level)->GetWidth(), 256u >> level);
  }
  EXPECT_EQ(PixelProbe(*read->GetBaseOffscreen()).Alpha(100, 60), 240u);
  EXPECT_EQ(PixelProbe(*read->GetLevelOffscreen(1)).Alpha(50, 30), 60u);
  EXPECT_FALSE(ReadBack(mipmap->GetIndex() + 1));
}

TEST_F(QVMipmapStorageTest, AnUntrustworthyChainKeepsTheLevelsThatHold) {
  const QVMipmap::Pointer mipmap = Written();
  const std::string id = std::to_string(mipmap->GetIndex());
  const std::string l0 = std::to_string(mipmap->GetLevel(0)->GetIndex());
  const std::string l1 = std::to_string(mipmap->GetLevel(1)->GetIndex());
  const std::string l2 = std::to_string(mipmap->GetLevel(2)->GetIndex());
  const std::string baseImage = std::to_string(mipmap->GetBaseOffscreen()->GetIndex());
  const struct {
    std::string sql;
    int32_t levels;
  } cases[] = {
      {"UPDATE Mipmap SET MipmapCount = 1000;", 3},
      {"UPDATE Mipmap SET MipmapCount = 2;", 2},
      {"UPDATE MipmapInfo SET NextIndex = " + l0 + " WHERE MainId = " + l1 + ";", 2},
      {"UPDATE MipmapInfo SET NextIndex = " + l1 + " WHERE MainId = " + l1 + ";", 2},
      {"DELETE FROM MipmapInfo WHERE MainId = " + l1 + ";", 1},
      {"UPDATE MipmapInfo SET Offscreen = " + baseImage + " WHERE MainId = " + l2 + ";", 2},
      {"UPDATE MipmapInfo SET Offscreen = 999 WHERE MainId = " + l1 + ";", 1},
      {"UPDATE Mipmap SET BaseMipmapInfo = 999;", 0},
      {"UPDATE Mipmap SET MipmapCount = -5;", 0},
  };
  const std::string pristine = folder.File("pristine.vqd");
  ASSERT_EQ(Sql(".backup '" + pristine + "'"), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    ASSERT_EQ(RunSQLiteShell(pristine, ".backup '" + path + "'"), "");
    ASSERT_EQ(Sql(c.sql), "");
    const QVMipmap::Pointer read = ReadBack(mipmap->GetIndex());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetLevelCount(), c.levels);
    for (int32_t level = 0; level < read->GetLevelCount(); ++level)
      EXPECT_EQ(read->GetLevelOffscreen(level)->GetWidth(), 256u >> level);
  }
}

TEST_F(QVMipmapStorageTest, RemovedLevelsAreQueuedWithTheirImages) {
  const QVMipmap::Pointer mipmap = Written();
  const auto levelScheme = doc.schemes->Find(QVString(u"MipmapInfo"));
  mipmap->AllocateLevels(200, 200, 0);
  ASSERT_EQ(mipmap->GetLevelCount(), 2);
  EXPECT_EQ(levelScheme->GetDeletions().size(), 1u);
  EXPECT_EQ(doc.offscreen->GetDeletions().size(), 1u);
  mipmap->RecordDeletion();
  EXPECT_EQ(levelScheme->GetDeletions().size(), 3u);
  EXPECT_EQ(doc.schemes->Find(QVString(u"Mipmap"))->GetDeletions().size(), 1u);
  mipmap->CancelDeletion();
  EXPECT_EQ(levelScheme->GetDeletions().size(), 1u);
}

}  // namespace
}  // namespace Quivane
