#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "color/QVColorManagement.h"
#include "color/QVColorTranslationTable.h"
#include "color/tests/ColorTestSupport.h"
#include "foundation/QVFilePath.h"

using namespace Quivane;

namespace {

class QVColorTranslationTableTest : public ColorTestFixture {
 protected:
  std::string FilePath(const char* name) const { return workFolder + "/" + name; }

  // Reads word number R x 65536 + G x 256 + B of a table file, little-endian.
  static uint32_t WordInFile(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>((r * 65536 + g * 256 + b) * 4));
    unsigned char bytes[4] = {};
    in.read(reinterpret_cast<char*>(bytes), 4);
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
  }
};

TEST_F(QVColorTranslationTableTest, EachTableHasItsOwnFileOfEveryColoursWord) {
  auto first = std::make_unique<QVColorTranslationTable>(QVColorTranslationTable::kRGBToRGB, 1);
  auto second = std::make_unique<QVColorTranslationTable>(QVColorTranslationTable::kRGBToRGB, 1);
  ASSERT_EQ(1, first->OpenDefault());
  ASSERT_EQ(1, second->OpenDefault());
  const std::string firstPath = FilePath("iccColorTranslation_0.table");
  const std::string secondPath = FilePath("iccColorTranslation_1.table");
  std::string reported;
  ASSERT_TRUE(ToSystemPath(reported, first->GetFilePath()));
  EXPECT_EQ(firstPath, reported);
  EXPECT_EQ(uint64_t{1} << 26, std::filesystem::file_size(firstPath));
  EXPECT_EQ(uint64_t{1} << 26, std::filesystem::file_size(secondPath));

  EXPECT_EQ(1, first->StoreRGB(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(1, first->StoreRGB(1, 2, 3, 10, 20, 30));
  EXPECT_EQ(1, first->StoreRGB(250, 128, 7, 255, 255, 255));
  EXPECT_EQ(0x01000000u, WordInFile(firstPath, 0, 0, 0));
  EXPECT_EQ(0x01010203u, WordInFile(firstPath, 10, 20, 30));
  EXPECT_EQ(0x01FA8007u, WordInFile(firstPath, 255, 255, 255));
  EXPECT_EQ(0u, WordInFile(firstPath, 30, 20, 10));
  EXPECT_EQ(0u, WordInFile(secondPath, 10, 20, 30));

  uint8_t r = 0, g = 0, b = 0;
  EXPECT_EQ(1, first->LookupRGB(&r, &g, &b));  // black is found again
  EXPECT_EQ(0, r + g + b);
  r = 10, g = 20, b = 30;
  EXPECT_EQ(1, first->LookupRGB(&r, &g, &b));
  EXPECT_EQ((std::array<int, 3>{1, 2, 3}), (std::array<int, 3>{r, g, b}));
  r = 30, g = 20, b = 10;
  EXPECT_EQ(0, first->LookupRGB(&r, &g, &b));
  EXPECT_EQ(30, r);

  first.reset();
  EXPECT_FALSE(std::filesystem::exists(firstPath));
  EXPECT_TRUE(std::filesystem::exists(secondPath));
  second.reset();
  EXPECT_EQ(0, CountWorkFiles());
}

TEST_F(QVColorTranslationTableTest, MemoryModeMakesNoFile) {
  {
    QVColorTranslationTable table(QVColorTranslationTable::kRGBToCMYK, 1);
    ASSERT_EQ(1, table.Open(1));
    EXPECT_EQ(1, table.Open(0));  // already open
    EXPECT_EQ(0, table.GetFilePath().GetLength());
    EXPECT_EQ(0, CountWorkFiles());
    EXPECT_EQ(1, table.StoreCMYK(1, 2, 3, 4, 9, 8, 7));
    uint8_t c = 0, m = 0, y = 0, k = 0;
    EXPECT_EQ(1, table.LookupCMYK(&c, &m, &y, &k, 9, 8, 7));
    EXPECT_EQ((std::array<int, 4>{1, 2, 3, 4}), (std::array<int, 4>{c, m, y, k}));
  }
  EXPECT_EQ(0, CountWorkFiles());
}

TEST_F(QVColorTranslationTableTest, ACmykResultOfNoInkIsNeverFound) {
  QVColorTranslationTable table(QVColorTranslationTable::kRGBToCMYK, 1);
  ASSERT_EQ(1, table.OpenDefault());
  EXPECT_EQ(1, table.StoreCMYK(0, 0, 0, 0, 255, 255, 255));
  uint8_t c = 9, m = 9, y = 9, k = 9;
  EXPECT_EQ(0, table.LookupCMYK(&c, &m, &y, &k, 255, 255, 255));
  EXPECT_EQ((std::array<int, 4>{9, 9, 9, 9}), (std::array<int, 4>{c, m, y, k}));
  EXPECT_EQ(1, table.StoreCMYK(0x11, 0x22, 0x33, 0x44, 1, 2, 3));
  std::string path;
  ToSystemPath(path, table.GetFilePath());
  EXPECT_EQ(0x11223344u, WordInFile(path, 1, 2, 3));
}

TEST_F(QVColorTranslationTableTest, WrongKindOrDepthTouchesNothing) {
  QVColorTranslationTable cmyk(QVColorTranslationTable::kRGBToCMYK, 1);
  ASSERT_EQ(1, cmyk.Open(1));
  uint8_t r = 5, g = 6, b = 7;
  EXPECT_EQ(0, cmyk.StoreRGB(1, 1, 1, 5, 6, 7));
  EXPECT_EQ(0, cmyk.LookupRGB(&r, &g, &b));
  EXPECT_EQ(5, r);
  uint8_t c = 0, m = 0, y = 0, k = 0;
  EXPECT_EQ(0, cmyk.LookupCMYK(&c, &m, &y, &k, 5, 6, 7));  // the RGB store wrote nothing

  QVColorTranslationTable rgb(QVColorTranslationTable::kRGBToRGB, 1);
  ASSERT_EQ(1, rgb.Open(1));
  EXPECT_EQ(0, rgb.StoreCMYK(1, 1, 1, 1, 5, 6, 7));
  EXPECT_EQ(0, rgb.LookupCMYK(&c, &m, &y, &k, 5, 6, 7));

  // Depth 2 has 2^30 bytes and opens, but neither looks up nor stores; depth 3 is too big.
  QVColorTranslationTable deep(QVColorTranslationTable::kRGBToRGB, 2);
  EXPECT_EQ(int64_t{1} << 30, deep.GetSize());
  EXPECT_EQ(0, deep.StoreRGB(1, 1, 1, 5, 6, 7));
  EXPECT_EQ(0, deep.LookupRGB(&r, &g, &b));
  QVColorTranslationTable huge(QVColorTranslationTable::kRGBToRGB, 3);
  EXPECT_EQ(0, huge.Open(1));
  EXPECT_EQ(0, CountWorkFiles());
}

}  // namespace

namespace {

using QVColorManagementCacheTest = ColorTestFixture;

TEST_F(QVColorManagementCacheTest, CachedCmykConversionsGoIntoATableFile) {
  QVColorManagement cm;
  cm.SetSourceProfile(profiles.srgb);
  cm.SetDestinationProfile(profiles.cmyk);
  EXPECT_TRUE(cm.IsCrossSpace());
  EXPECT_EQ(1, cm.IsEnabled());
  uint8_t c = 0, m = 0, y = 0, k = 0;
  cm.ConvertRGBToCMYK8(c, m, y, k, 200, 40, 90);
  uint8_t cc = 0, cm8 = 0, cy = 0, ck = 0;
  cm.ConvertRGBToCMYKCached(cc, cm8, cy, ck, 200, 40, 90);
  EXPECT_EQ((std::array<int, 4>{c, m, y, k}), (std::array<int, 4>{cc, cm8, cy, ck}));
  ASSERT_EQ(1, CountWorkFiles());
  std::ifstream in(workFolder + "/iccColorTranslation_0.table", std::ios::binary);
  in.seekg((200 * 65536 + 40 * 256 + 90) * 4);
  unsigned char bytes[4] = {};
  in.read(reinterpret_cast<char*>(bytes), 4);
  EXPECT_EQ((std::array<int, 4>{k, y, m, c}), (std::array<int, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}));
  // New settings drop the table and its file.
  cm.SetRenderingIntent(3);
  EXPECT_EQ(1, cm.IsEnabled());
  EXPECT_EQ(0, CountWorkFiles());
}

TEST_F(QVColorManagementCacheTest, UnreadableProfilesLeaveColourManagementOff) {
  QVColorManagement cm;
  EXPECT_EQ(0, cm.IsEnabled());
  cm.SetSourceProfile(profiles.srgb);
  cm.SetDestinationProfile(profiles.notProfile);
  EXPECT_EQ(0, cm.IsEnabled());
  QVChannel out[4];
  const QVChannel in[4] = {QVChannel::From8(1), QVChannel::From8(2), QVChannel::From8(3), QVChannel{}};
  EXPECT_EQ(1, cm.Convert(out, in));  // a module exists, it only cannot convert
  EXPECT_EQ(0u, out[0].GetRaw());
  cm.SetEngineKind(3);
  EXPECT_EQ(0, cm.Convert(out, in));
}

}  // namespace
