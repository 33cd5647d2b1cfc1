#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/QVPreference.h"
#include "db/QVPreferenceManager.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVFilePath.h"
#include "raster/ColorPreferenceValue.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

class ColorPreferenceValueTest : public ::testing::Test {
 protected:
  void SetUp() override { FromSystemPath(path, file); }

  std::shared_ptr<QVPreference> OpenPrivate() { return std::make_shared<QVPreference>(path, false); }

  DBTestFolder folder;
  std::string file = folder.File("Colors.sqlite");
  QVString path;
};

struct SColorCase {
  const char* key;
  QVRGBColor color;
  const char* blob;
};

TEST_F(ColorPreferenceValueTest, ColoursRoundTripThroughTheFileAsRawChannels) {
  const SColorCase cases[] = {
      {"Black", QVRGBColor(), "000000000000000000000000"},
      {"Bytes", QVRGBColor::From8(0xFF, 0x12, 0x80), "FFFFFFFF1212121280808080"},
      {"Words", QVRGBColor::From16(0x1234, 0x80FF, 0x0001),
       "12341234"
       "80FF80FF"
       "00010001"},
      {"Raw", QVRGBColor::FromRaw(0x89ABCDEF, 1, 0xFFFFFFFE), "89ABCDEF00000001FFFFFFFE"},
      {"TwelveBits", QVRGBColor(0xABC, 0, 0xFFF, 12), "ABCABCAB00000000FFFFFFFF"},
  };
  {
    auto prefs = OpenPrivate();
    for (const SColorCase& c : cases)
      EXPECT_EQ(WritePreferenceValue(*prefs, Q("Colors"), Q(c.key), c.color), 1);
  }
  for (const SColorCase& c : cases) {
    EXPECT_EQ(RunSQLiteShell(file, std::string("SELECT hex(") + c.key + ") FROM Colors;"),
              std::string(c.blob) + "\n");
  }
  auto reopened = OpenPrivate();
  for (const SColorCase& c : cases) {
    SCOPED_TRACE(c.key);
    QVRGBColor read = QVRGBColor::From8(1, 2, 3);
    EXPECT_EQ(ReadPreferenceValue(*reopened, Q("Colors"), Q(c.key), read), 1);
    EXPECT_TRUE(read.IsEqual(c.color));
  }
}

TEST_F(ColorPreferenceValueTest, DamagedOrMissingColoursLeaveTheOutput) {
  auto prefs = OpenPrivate();
  const std::vector<uint8_t> eleven(11, 0x40);
  const std::vector<uint8_t> thirteen(13, 0x40);
  ASSERT_EQ(prefs->WriteBinary(Q("Colors"), Q("Short"), eleven.data(), 11), 1);
  ASSERT_EQ(prefs->WriteBinary(Q("Colors"), Q("Long"), thirteen.data(), 13), 1);
  ASSERT_EQ(prefs->Write(Q("Colors"), Q("Number"), QVDBVariant(7)), 1);
  for (const char* key : {"Short", "Long", "Number", "Missing"}) {
    SCOPED_TRACE(key);
    QVRGBColor read = QVRGBColor::From8(1, 2, 3);
    EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Colors"), Q(key), read), 0);
    EXPECT_TRUE(read.IsEqual(QVRGBColor::From8(1, 2, 3)));
  }
}

TEST_F(ColorPreferenceValueTest, DefaultColourServesAnUnsetKey) {
  QVPreferenceManager::Initialize();
  {
    auto prefs = std::make_shared<QVPreference>(path, true);
    WriteDefaultPreferenceValue(*prefs, Q("Colors"), Q("Paper"), QVRGBColor::From16(0xFFFF, 0xFFF0, 0xEEEE));
    QVRGBColor read;
    EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Colors"), Q("Paper"), read), 1);
    EXPECT_TRUE(read.IsEqual(QVRGBColor::From16(0xFFFF, 0xFFF0, 0xEEEE)));
    EXPECT_EQ(WritePreferenceValue(*prefs, Q("Colors"), Q("Paper"), QVRGBColor::From8(1, 1, 1)), 1);
    EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Colors"), Q("Paper"), read), 1);
    EXPECT_TRUE(read.IsEqual(QVRGBColor::From8(1, 1, 1)));
  }
  QVPreferenceManager::Terminate();
}

}  // namespace
}  // namespace Quivane
