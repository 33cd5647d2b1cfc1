#include <gtest/gtest.h>

#include "appcore/display/SystemInformation.h"

namespace Quivane {
namespace {

TEST(SystemInformationTest, LanguagesNameTheirResourceFolders) {
  const struct {
    int32_t language;
    const char* folder;
  } cases[] = {{1, "japanese"}, {2, "english"}, {3, "chinese_sc"}, {4, "chinese_tc"},
               {5, "other"},    {7, "other"},   {0, "other"},      {-1, "other"}};
  for (const auto& item : cases) {
    EXPECT_EQ(QVString(item.folder), GetLanguageFolderName(item.language)) << item.language;
  }
}

TEST(SystemInformationTest, LocalesWithoutAFolderOfTheirOwnAreOther) {
  const struct {
    int32_t locale;
    int32_t language;
  } cases[] = {{1041, 1}, {1033, 2}, {2052, 3}, {1028, 4}, {2057, 5}, {1031, 5}, {0, 5}, {-1033, 5}};
  for (const auto& item : cases) EXPECT_EQ(item.language, GetLanguageForLocale(item.locale)) << item.locale;
}

int32_t Japanese() { return kUserLanguageJapanese; }

TEST(SystemInformationTest, LanguageIsOtherUntilThePlatformAnswers) {
  EXPECT_EQ(kUserLanguageOther, GetUserLanguage());
  SetUserLanguageProbe(Japanese);
  EXPECT_EQ(kUserLanguageJapanese, GetUserLanguage());
  SetUserLanguageProbe(nullptr);
  EXPECT_EQ(kUserLanguageOther, GetUserLanguage());
}

}  // namespace
}  // namespace Quivane
