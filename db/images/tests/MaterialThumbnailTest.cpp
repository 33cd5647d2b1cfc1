#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/QVDB.h"
#include "db/images/QVMaterialThumbnail.h"
#include "db/images/tests/StoredImageTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using Testing::RunSQLiteShell;

class MaterialThumbnailTest : public Testing::StoredImageTest {
 protected:
  void SetUp() override {
    StoredImageTest::SetUp();
    m_path = m_folder.File("materials.sqlite");
  }

  void Write(QVMaterialThumbnail& thumbnail) {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, QVString(m_path.c_str()), false);
    thumbnail.Write(db);
    db.Close();
  }
  std::string Query(const std::string& sql) const { return RunSQLiteShell(m_path, sql); }

  std::string m_path;
};

TEST_F(MaterialThumbnailTest, TheRowHoldsTheImageEncodedByTheExtension) {
  const auto thumbnail = QVMaterialThumbnail::Create(nullptr, nullptr, 4);
  EXPECT_EQ(QVString(u"png"), thumbnail->GetExtension());
  thumbnail->SetBaseImage(MakePattern(120, 80, 0));
  Write(*thumbnail);
  EXPECT_EQ(
      "4|120|80|png\n",
      Query("SELECT MainId, ThumbnailWidth, ThumbnailHeight, ThumbnailExtention FROM MaterialThumbnail;"));
  EXPECT_EQ("integer|integer|text|blob\n",
            Query("SELECT typeof(ThumbnailWidth), typeof(ThumbnailHeight), typeof(ThumbnailExtention), "
                  "typeof(ThumbnailImage) FROM MaterialThumbnail;"));
  std::string pixels;
  EXPECT_EQ("RGBA 120 80\n", DecodeStoredPng(m_path, "SELECT ThumbnailImage FROM MaterialThumbnail", pixels));
  EXPECT_TRUE(pixels == PatternBytes(120, 80, 0));
}

TEST_F(MaterialThumbnailTest, ASecondWriteUpdatesTheRow) {
  const auto thumbnail = QVMaterialThumbnail::Create(nullptr, nullptr, 4);
  thumbnail->SetBaseImage(MakePattern(120, 80, 0));
  Write(*thumbnail);
  thumbnail->SetBaseImage(MakePattern(60, 40, 1));
  Write(*thumbnail);
  EXPECT_EQ("1|4|60|40\n",
            Query("SELECT _QV_ID, MainId, ThumbnailWidth, ThumbnailHeight FROM MaterialThumbnail;"));
  std::string pixels;
  EXPECT_EQ("RGBA 60 40\n", DecodeStoredPng(m_path, "SELECT ThumbnailImage FROM MaterialThumbnail", pixels));
  EXPECT_TRUE(pixels == PatternBytes(60, 40, 1));
}

// Neither a missing image nor one that no codec encodes leaves a row, not even an empty one.
TEST_F(MaterialThumbnailTest, NoRowWithoutAnImageThatEncodes) {
  const auto thumbnail = QVMaterialThumbnail::Create(nullptr, nullptr, 4);
  Write(*thumbnail);
  EXPECT_EQ("0\n", Query("SELECT count(*) FROM MaterialThumbnail;"));
  thumbnail->SetBaseImage(MakePattern(10, 10, 0));
  thumbnail->SetExtension(QVString(u"xyz"));
  Write(*thumbnail);
  EXPECT_EQ("0\n", Query("SELECT count(*) FROM MaterialThumbnail;"));
}

TEST_F(MaterialThumbnailTest, MakingAnImageGivesAnUnusedCopyFittedIntoTheBox) {
  auto source = QVVOffscreen::CreateShared();
  source->SetupFourChannel(200, 100, 1);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x) PokePixel(*source, x, y, 255, {10, 20, 30, 0});
  std::shared_ptr<QVMaterialThumbnail::SThumbnailCash> made;
  QVMaterialThumbnail::MakeImage(made, 100, 100, 0, source);
  ASSERT_TRUE(made);
  EXPECT_EQ(0, made->useCount);
  ASSERT_TRUE(made->image);
  EXPECT_NE(source, made->image);
  EXPECT_EQ(100u, made->image->GetWidth());
  EXPECT_EQ(100u, made->image->GetHeight());
  PixelProbe probe(*made->image);
  EXPECT_EQ(0u, probe.Alpha(50, 24));
  EXPECT_EQ(255u, probe.Alpha(50, 25));
  EXPECT_EQ(30u, probe.Image(50, 50, 2));
  EXPECT_EQ(255u, probe.Alpha(50, 74));
  EXPECT_EQ(0u, probe.Alpha(50, 75));
}

}  // namespace
}  // namespace Quivane
