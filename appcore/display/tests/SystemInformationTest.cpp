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
