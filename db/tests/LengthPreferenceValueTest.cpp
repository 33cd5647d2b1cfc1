#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/LengthPreferenceValue.h"
#include "db/QVPreference.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

class LengthPreferenceValueTest : public ::testing::Test {
 protected:
  void SetUp() override { FromSystemPath(path, file); }
  std::shared_ptr<QVPreference> OpenPrivate() { return std::make_shared<QVPreference>(path, false); }

  DBTestFolder folder;
  std::string file = folder.File("Units.sqlite");
  QVString path;
};

TEST_F(LengthPreferenceValueTest, LengthsRoundTripAsBigEndianDoubleThenUnit) {
  struct Case {
    const char* key;
    SLength length;
    const char* blob;
  };
  const Case cases[] = {
      {"Margin", {1.5, 2}, "3FF800000000000000000002"},
      {"Gutter",
       {-0.25, 5},
       "BFD0000000000000"
       "00000005"},
      {"Bleed",
       {300.0, 0},
       "4072C00000000000"
       "00000000"},
  };
  {
    auto prefs = OpenPrivate();
    for (const Case& c : cases) EXPECT_EQ(WritePreferenceValue(*prefs, Q("Page"), Q(c.key), c.length), 1);
  }
  for (const Case& c : cases)
    EXPECT_EQ(RunSQLiteShell(file, std::string("SELECT hex(") + c.key + ") FROM Page;"),
              std::string(c.blob) + "\n");
  auto reopened = OpenPrivate();
  for (const Case& c : cases) {
    SLength read{9.0, 9};
    EXPECT_EQ(ReadPreferenceValue(*reopened, Q("Page"), Q(c.key), read), 1) << c.key;
    EXPECT_EQ(read.value, c.length.value);
    EXPECT_EQ(read.unit, c.length.unit);
  }
}

TEST_F(LengthPreferenceValueTest, DamagedOrMissingLengthsLeaveTheOutput) {
  auto prefs = OpenPrivate();
  const std::vector<uint8_t> eleven(11, 0x40);
  ASSERT_EQ(prefs->WriteBinary(Q("Page"), Q("Short"), eleven.data(), 11), 1);
  ASSERT_EQ(prefs->Write(Q("Page"), Q("Number"), QVDBVariant(7)), 1);
  for (const char* key : {"Short", "Number", "Missing"}) {
    SLength read{9.0, 9};
    EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Page"), Q(key), read), 0) << key;
    EXPECT_EQ(read.value, 9.0);
    EXPECT_EQ(read.unit, 9);
  }
}

}  // namespace
}  // namespace Quivane
