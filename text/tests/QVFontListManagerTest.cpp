#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVTextEncoding.h"
#include "text/QVFontListManager.h"
#include "text/TextCharacterClass.h"

using namespace Quivane;

namespace {

std::shared_ptr<QVResource> FrameworkResources() {
  static QVResourceManager manager = [] {
    QVString folder;
    FromSystemPath(folder, QV_PROGRAM_RESOURCE_FOLDER);
    return QVResourceManager(folder, [] { return 0; });
  }();
  return manager.GetResource(QVString(kFrameworkResourceKey));
}

SInstalledFont Family(const char16_t* name) { return {QVString(name), 0.0, 0}; }

SFontListEntry Mixed(const char16_t* displayName) {
  auto font = std::make_shared<QVMixedFont>();
  font->SetDisplayName(std::make_shared<QVString>(displayName));
  font->SetBaseFont(Family(u"Base"));
  font->SetClassFont(QVMixedFont::ClassKey(kCharClassKana), Family(u"Kana"), 100.0);
  return {font, 1};
}

class QVFontListManagerTest : public ::testing::Test {
 protected:
  // The mixed fonts number their keys while the fixture's list is built.
  static void SetUpTestSuite() { QVIdentifierRegistry::Create(); }

  QVFontListManager list{{Family(u"ALPHA"), Family(u"Beta"), Family(u"\uFF21\uFF42")}, FrameworkResources};
};

}  // namespace

TEST_F(QVFontListManagerTest, KeysAreTriedBeforeDisplayNames) {
  const SFontListEntry mixed = Mixed(u"Beta");
  list.AddEntry(mixed);
  const SFontListEntry other = Mixed(u"Gamma");
  list.AddEntry(other);
  // The installed family's key is its name: it wins over the mixed font shown under that name.
  EXPECT_EQ(list.FindFontIndex(QVString(u"Beta")), 1);
  EXPECT_EQ(list.FindFontIndex(*mixed.font->GetKey()), 3);
  // A name that is only a mixed font's display name finds it.
  EXPECT_EQ(list.FindFontIndex(QVString(u"gamma")), 4);
  EXPECT_EQ(list.FindFont(QVString(u"Gamma")), other.font);
  EXPECT_TRUE(list.IsMixedFont(QVString(u"Gamma")));
  EXPECT_FALSE(list.IsMixedFont(QVString(u"Beta")));
  EXPECT_EQ(*list.GetFontNameOfKey(other.font->GetKey()), QVString(u"Gamma"));
  EXPECT_EQ(list.GetFontNameOfKey(std::make_shared<QVString>(u"Gamma")), nullptr);
  EXPECT_EQ(list.GetFontNameOfKey(nullptr), nullptr);
  EXPECT_EQ(list.FindFontIndex(QVString(u"Delta")), -1);
  EXPECT_EQ(list.FindFont(QVString(u"Delta")), nullptr);
}

TEST_F(QVFontListManagerTest, CaseIsIgnoredForLatinAndFullWidthLetters) {
  EXPECT_EQ(list.FindFontIndex(QVString(u"alpha")), 0);
  EXPECT_EQ(list.FindFontIndex(QVString(u"\uFF41\uFF22")), 2);
  EXPECT_TRUE(list.HasFontName(QVString(u"BETA")));
  EXPECT_FALSE(list.HasFontName(QVString(u"Bet")));
}

TEST_F(QVFontListManagerTest, IndexesOutsideTheListGiveEmptyAnswers) {
  EXPECT_EQ(list.GetFontName(-1), nullptr);
  EXPECT_EQ(list.GetFontName(list.GetEntryCount()), nullptr);
  EXPECT_EQ(list.GetFontKey(3), nullptr);
  EXPECT_FALSE(list.IsMixedFontAt(7));
  EXPECT_FALSE(list.IsAvailableAt(-1));
  EXPECT_TRUE(list.IsAvailableAt(0));
  EXPECT_EQ(*list.GetFontKey(0), QVString(u"ALPHA"));
}

TEST_F(QVFontListManagerTest, RemovingMixedFontsKeepsInstalledFamilies) {
  list.RemoveMixedFonts();
  EXPECT_EQ(list.GetEntryCount(), 3);
  list.RemoveMixedFont(std::make_shared<QVString>(u"Beta"));
  EXPECT_EQ(list.GetEntryCount(), 3);
  list.AddEntry(Mixed(u"One"));
  list.AddEntry(Mixed(u"Two"));
  list.RemoveMixedFont(std::make_shared<QVString>(u"One"));
  ASSERT_EQ(list.GetEntryCount(), 4);
  EXPECT_EQ(*list.GetFontName(3), QVString(u"Two"));
  list.AddEntry(Mixed(u"Three"));
  list.RemoveMixedFonts();
  EXPECT_EQ(list.GetEntryCount(), 3);
  EXPECT_EQ(*list.GetFontName(2), QVString(u"\uFF21\uFF42"));
  list.RemoveAt(3);
  EXPECT_EQ(list.GetEntryCount(), 3);
  list.RemoveAt(0);
  EXPECT_EQ(*list.GetFontName(0), QVString(u"Beta"));
}

TEST_F(QVFontListManagerTest, DefaultFamilyIsDecidedOnce) {
  EXPECT_EQ(*list.GetPreferredDefaultFamilyName(), QVString(u"IPAGothic"));
  EXPECT_EQ(*list.GetFallbackDefaultFamilyName(), QVString(u"DejaVu Sans"));
  // An entry without a display name is passed over.
  list.AddEntry({std::make_shared<QVMixedFont>(), 1});
  EXPECT_EQ(*list.GetDefaultFamilyName(), QVString(u"DejaVu Sans"));
  QVFontListManager withPreferred({Family(u"ipagothic")}, FrameworkResources);
  EXPECT_EQ(*withPreferred.GetDefaultFamilyName(), QVString(u"IPAGothic"));
  // A family added later does not change the answer.
  auto font = std::make_shared<QVMixedFont>();
  font->SetDisplayName(std::make_shared<QVString>(u"IPAGothic"));
  list.AddEntry({font, 1});
  EXPECT_FALSE(list.IsPreferredDefaultInstalled());
}

TEST_F(QVFontListManagerTest, TheInstanceMustBeMadeFirst) {
  DestroyFontListManager();
  try {
    GetFontListManager();
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

// The installed families as fontconfig lists them, each once, and the application's list made
// from them.
TEST_F(QVFontListManagerTest, InstalledFamiliesAreListedOncePerFamily) {
  std::set<std::string> listed;
  FILE* pipe = popen("fc-list --format '%{family[0]}\\n'", "r");
  ASSERT_NE(pipe, nullptr);
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    std::string name(line);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    if (!name.empty() && name[0] != '@') listed.insert(name);
  }
  pclose(pipe);
  const std::vector<SInstalledFont> records = EnumerateInstalledFontFamilyRecords();
  std::set<std::string> families;
  for (const SInstalledFont& record : records) {
    QVData utf8;
    QVTextEncoding::ToUTF8(utf8, record.family);
    const std::string name(reinterpret_cast<const char*>(utf8.GetBuffer()),
                           static_cast<size_t>(utf8.GetSize()));
    EXPECT_TRUE(families.insert(name).second) << name << " listed twice";
  }
  EXPECT_EQ(families, listed);
  EXPECT_TRUE(families.count("IPAGothic"));
  CreateFontListManager();
  EXPECT_EQ(GetFontListManager().GetEntryCount(), static_cast<int32_t>(records.size()));
  EXPECT_GE(GetFontListManager().FindFontIndex(QVString(u"dejavu sans")), 0);
  DestroyFontListManager();
}
