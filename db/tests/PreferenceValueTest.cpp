#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "db/PreferenceValue.h"
#include "db/QVPreference.h"
#include "db/QVPreferenceManager.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;
using Rationals = std::vector<QVRational>;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();

class PreferenceValueTest : public ::testing::Test {
 protected:
  void SetUp() override { FromSystemPath(path, file); }

  std::shared_ptr<QVPreference> OpenPrivate() { return std::make_shared<QVPreference>(path, false); }
  std::string Shell(const std::string& sql) { return RunSQLiteShell(file, sql); }
  void WriteRaw(QVPreference& prefs, const std::string& key, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(prefs.WriteBinary(Q("Numbers"), Q(key), bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
  }

  DBTestFolder folder;
  std::string file = folder.File("Numbers.sqlite");
  QVString path;
};

struct SRationalCase {
  const char* key;
  int64_t numerator;
  int64_t denominator;
  const char* blob;
};

TEST_F(PreferenceValueTest, RationalsRoundTripThroughTheFileAsBigEndianPairs) {
  const SRationalCase cases[] = {
      {"Half", 1, 2, "00000000000000010000000000000002"},
      {"Negative", -5, 7, "FFFFFFFFFFFFFFFB0000000000000007"},
      {"Zero", 0, 1, "00000000000000000000000000000001"},
      {"Huge", kHighest, 3, "7FFFFFFFFFFFFFFF0000000000000003"},
      {"Lowest", kLowest, 1, "80000000000000000000000000000001"},
  };
  {
    auto prefs = OpenPrivate();
    for (const SRationalCase& c : cases) {
      EXPECT_EQ(WritePreferenceValue(*prefs, Q("Numbers"), Q(c.key), QVRational(c.numerator, c.denominator)),
                1);
    }
  }  // released: committed to the file
  for (const SRationalCase& c : cases) {
    EXPECT_EQ(Shell(std::string("SELECT hex(") + c.key + ") FROM Numbers;"), std::string(c.blob) + "\n");
  }
  auto reopened = OpenPrivate();
  for (const SRationalCase& c : cases) {
    SCOPED_TRACE(c.key);
    QVRational value(99, 100);
    EXPECT_EQ(ReadPreferenceValue(*reopened, Q("Numbers"), Q(c.key), value), 1);
    EXPECT_EQ(value.numerator(), c.numerator);
    EXPECT_EQ(value.denominator(), c.denominator);
  }
}

TEST_F(PreferenceValueTest, StoredFractionsAreNormalisedOnReading) {
  auto prefs = OpenPrivate();
  WriteRaw(*prefs, "Unreduced",
           {0, 0, 0, 0, 0, 0, 0, 6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7});  // 6/-9
  QVRational value;
  EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Numbers"), Q("Unreduced"), value), 1);
  EXPECT_EQ(value, QVRational(-2, 3));
  EXPECT_EQ(value.denominator(), 3);
}

TEST_F(PreferenceValueTest, ListsRoundTripAndTheTwoReadersReplaceOrAppend) {
  const Rationals list = {QVRational(1, 2), QVRational(-3), QVRational(kHighest, 2)};
  {
    auto prefs = OpenPrivate();
    EXPECT_EQ(WritePreferenceValue(*prefs, Q("Numbers"), Q("List"), list), 1);
    EXPECT_EQ(WritePreferenceValue(*prefs, Q("Numbers"), Q("Empty"), Rationals()), 1);
  }
  EXPECT_EQ(Shell("SELECT hex(List) FROM Numbers;"),
            "00000003"
            "00000000000000010000000000000002"
            "FFFFFFFFFFFFFFFD0000000000000001"
            "7FFFFFFFFFFFFFFF0000000000000002\n");
  EXPECT_EQ(Shell("SELECT hex(Empty) FROM Numbers;"), "00000000\n");

  auto prefs = OpenPrivate();
  Rationals replaced = {QVRational(9)};
  EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Numbers"), Q("List"), replaced), 1);
  EXPECT_EQ(replaced, list);

  Rationals appended = {QVRational(9)};
  EXPECT_EQ(AppendPreferenceValue(*prefs, Q("Numbers"), Q("List"), appended), 1);
  EXPECT_EQ(appended, (Rationals{QVRational(9), QVRational(1, 2), QVRational(-3), QVRational(kHighest, 2)}));

  Rationals emptied = {QVRational(9)};
  EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Numbers"), Q("Empty"), emptied), 1);
  EXPECT_TRUE(emptied.empty());
  EXPECT_EQ(AppendPreferenceValue(*prefs, Q("Numbers"), Q("Empty"), appended), 1);
  EXPECT_EQ(appended.size(), 4u);
}

// Each damaged or foreign value reads as absent and leaves every output as it was.
TEST_F(PreferenceValueTest, DamagedOrForeignValuesReadAsAbsent) {
  auto prefs = OpenPrivate();
  const std::vector<uint8_t> half = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2};
  std::vector<uint8_t> longer = half;
  longer.push_back(0);
  const std::vector<uint8_t> shorter(half.begin(), half.end() - 1);
  const std::vector<uint8_t> zeroDenominator = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> lowestOverMinusOne = {0x80, 0,    0,    0,    0,    0,    0,    0,
                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  WriteRaw(*prefs, "Shorter", shorter);
  WriteRaw(*prefs, "Longer", longer);
  WriteRaw(*prefs, "ZeroDenominator", zeroDenominator);
  WriteRaw(*prefs, "LowestOverMinusOne", lowestOverMinusOne);
  EXPECT_EQ(prefs->Write(Q("Numbers"), Q("Number"), QVDBVariant(12)), 1);

  for (const char* key :
       {"Shorter", "Longer", "ZeroDenominator", "LowestOverMinusOne", "Number", "Missing"}) {
    SCOPED_TRACE(key);
    QVRational value(5, 6);
    EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Numbers"), Q(key), value), 0);
    EXPECT_EQ(value, QVRational(5, 6));
  }

  std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0xFF};
  hugeCount.insert(hugeCount.end(), half.begin(), half.end());
  std::vector<uint8_t> countTooSmall = {0, 0, 0, 0};
  countTooSmall.insert(countTooSmall.end(), half.begin(), half.end());
  std::vector<uint8_t> badElement = {0, 0, 0, 2};
  badElement.insert(badElement.end(), half.begin(), half.end());
  badElement.insert(badElement.end(), zeroDenominator.begin(), zeroDenominator.end());
  WriteRaw(*prefs, "HugeCount", hugeCount);
  WriteRaw(*prefs, "CountTooSmall", countTooSmall);
  WriteRaw(*prefs, "BadElement", badElement);
  WriteRaw(*prefs, "NoCount", {0, 0, 1});

  for (const char* key : {"HugeCount", "CountTooSmall", "BadElement", "NoCount", "Number", "Missing"}) {
    SCOPED_TRACE(key);
    Rationals values = {QVRational(4)};
    EXPECT_EQ(ReadPreferenceValue(*prefs, Q("Numbers"), Q(key), values), 0);
    EXPECT_EQ(AppendPreferenceValue(*prefs, Q("Numbers"), Q(key), values), 0);
    EXPECT_EQ(values, Rationals{QVRational(4)});
  }
}

TEST_F(PreferenceValueTest, DefaultsServeUnsetKeysAndNeedADefaultsDatabase) {
  QVPreferenceManager::Initialize();
  {
    auto managed = std::make_shared<QVPreference>(path, true);
    WriteDefaultPreferenceValue(*managed, Q("Numbers"), Q("Ratio"), QVRational(16, 9));
    WriteDefaultPreferenceValue(*managed, Q("Numbers"), Q("Steps"),
                                Rationals{QVRational(1, 4), QVRational(3)});
    QVRational ratio;
    Rationals steps = {QVRational(8)};
    EXPECT_EQ(ReadPreferenceValue(*managed, Q("Numbers"), Q("Ratio"), ratio), 1);
    EXPECT_EQ(AppendPreferenceValue(*managed, Q("Numbers"), Q("Steps"), steps), 1);
    EXPECT_EQ(ratio, QVRational(16, 9));
    EXPECT_EQ(steps, (Rationals{QVRational(8), QVRational(1, 4), QVRational(3)}));

    // A stored value wins over the default.
    EXPECT_EQ(WritePreferenceValue(*managed, Q("Numbers"), Q("Ratio"), QVRational(4, 3)), 1);
    EXPECT_EQ(ReadPreferenceValue(*managed, Q("Numbers"), Q("Ratio"), ratio), 1);
    EXPECT_EQ(ratio, QVRational(4, 3));
  }
  QVPreferenceManager::Terminate();

  auto priv = OpenPrivate();
  int16_t code = -1;
  try {
    WriteDefaultPreferenceValue(*priv, Q("Numbers"), Q("Ratio"), QVRational(1));
  } catch (const QVException& e) {
    code = e.GetCode();
  }
  EXPECT_EQ(code, 3);
}

}  // namespace
}  // namespace Quivane
