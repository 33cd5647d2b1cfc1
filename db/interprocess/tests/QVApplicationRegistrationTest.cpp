#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "db/interprocess/QVApplicationRegistration.h"
#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

void Parse(QVApplicationRegistration& registration, const std::string& bytes) {
  registration.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct ParseCase {
  const char* name;
  std::string bytes;
  bool rejected;
  Pairs expected;
};

TEST(QVApplicationRegistrationTest, ParsesOrRejectsEachSyntax) {
  const std::vector<ParseCase> cases = {
      {"plain pairs",
       "AppPath=C:\\x;AppName=Tamsel;",
       false,
       {{u"AppPath", u"C:\\x"}, {u"AppName", u"Tamsel"}}},
      {"byte-order mark skipped",
       "\xEF\xBB\xBF"
       "AppName=A;",
       false,
       {{u"AppName", u"A"}}},
      {"EF without the whole mark",
       "\xEF\xBB"
       "AppName=A;",
       true,
       {}},
      {"EF alone", "\xEF", true, {}},
      {"quoted value keeps separators", "AppName=\"a;b=c\r\nd\";", false, {{u"AppName", u"a;b=c\r\nd"}}},
      {"quoted key", "\"A;B\"=1;", false, {{u"A;B", u"1"}}},
      {"line breaks between pairs", "A=1;\r\nB=2;\n", false, {{u"A", u"1"}, {u"B", u"2"}}},
      {"line break inside unquoted value", "A=1\r\n2;", false, {{u"A", u"12"}}},
      {"second equals sign", "A=1=2;", true, {}},
      {"semicolon in key", "A;", true, {}},
      {"empty pair after a good one", "A=1;;", true, {}},
      {"last pair without semicolon dropped", "A=1;B=2", false, {{u"A", u"1"}}},
      {"unterminated quote dropped", "A=1;B=\"2;", false, {{u"A", u"1"}}},
      {"first occurrence wins", "A=1;A=2;", false, {{u"A", u"1"}}},
      {"keys are case-sensitive", "a=1;A=2;", false, {{u"a", u"1"}, {u"A", u"2"}}},
      {"UTF-8 text", "N=\xE3\x81\x82;", false, {{u"N", u"\u3042"}}},
      {"bytes that are not UTF-8", "A=1;N=\xFF;", true, {}},
      {"not UTF-8 in a dropped pair", "A=1;N=\xFF", false, {{u"A", u"1"}}},
      {"empty file", "", false, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    QVApplicationRegistration registration;
    Parse(registration, "Old=1;");
    if (c.rejected) {
      try {
        Parse(registration, c.bytes);
        ADD_FAILURE() << "accepted";
      } catch (const QVException& e) {
        EXPECT_EQ(e.GetCode(), 1);
      }
      EXPECT_EQ(registration.GetPairCount(), 0u);
      continue;
    }
    Parse(registration, c.bytes);
    EXPECT_EQ(registration.GetPairCount(), c.expected.size());
    for (const auto& [key, value] : c.expected) {
      QVString found;
      ASSERT_TRUE(registration.GetValue(found, QVString(key))) << std::string(key.begin(), key.end());
      EXPECT_EQ(found.ToU16String(), value);
    }
  }
}

TEST(QVApplicationRegistrationTest, RejectsOversizedInput) {
  std::string bytes(QVApplicationRegistration::kMaxFileBytes + 1, 'x');
  QVApplicationRegistration registration;
  try {
    Parse(registration, bytes);
    ADD_FAILURE() << "accepted";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

TEST(QVApplicationRegistrationTest, SortPositionIsTheTruncatedIntegerPart) {
  const int32_t unsorted = QVApplicationRegistration::kUnsortedPosition;
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"Sort=12.9;", 12},
      {"Sort=-3.5;", -3},
      {"Sort=7;", 7},
      {"Sort=twelve;", unsorted},
      {"Sort=;", unsorted},
      {"AppName=x;", unsorted},
      {"Sort=99999999999;", std::numeric_limits<int32_t>::max()},
      {"Sort=-99999999999;", std::numeric_limits<int32_t>::min()},
  };
  for (const auto& [bytes, expected] : cases) {
    SCOPED_TRACE(bytes);
    QVApplicationRegistration registration;
    Parse(registration, bytes);
    EXPECT_EQ(registration.GetSortPosition(), expected);
  }
}

class QVApplicationRegistrationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-appregistration-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  QVString ProgramPath(const std::string& name) {
    QVString path;
    FromSystemPath(path, m_folder + "/" + name);
    return path;
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(m_folder + "/" + name, std::ios::binary) << bytes;
  }

  std::string m_folder;
};

TEST_F(QVApplicationRegistrationFileTest, ReadsAFileWhole) {
  WriteFile("tamsel.txt",
            "\xEF\xBB\xBF"
            "AppPath=\\opt\\tamsel;\r\nSort=3;\r\n");
  QVApplicationRegistration registration;
  registration.ReadFile(ProgramPath("tamsel.txt"));
  QVString value;
  ASSERT_TRUE(registration.GetValue(value, QVString("AppPath")));
  EXPECT_EQ(value.ToU16String(), u"\\opt\\tamsel");
  EXPECT_EQ(registration.GetSortPosition(), 3);
}

TEST_F(QVApplicationRegistrationFileTest, RefusesWhatIsNotARegistrationFile) {
  std::filesystem::create_directory(m_folder + "/folder.txt");
  WriteFile("large.txt", std::string(QVApplicationRegistration::kMaxFileBytes + 1, 'x'));
  WriteFile("good.txt", "A=1;");
  const std::vector<std::pair<std::string, int16_t>> cases = {
      {"folder.txt", 103}, {"missing.txt", 103}, {"large.txt", 1}};
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    QVApplicationRegistration registration;
    registration.ReadFile(ProgramPath("good.txt"));
    ASSERT_EQ(registration.GetPairCount(), 1u);
    try {
      registration.ReadFile(ProgramPath(name));
      ADD_FAILURE() << "read";
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), code);
    }
    EXPECT_EQ(registration.GetPairCount(), 0u);
  }
}

}  // namespace
}  // namespace Quivane
