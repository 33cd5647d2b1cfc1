#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appcore/display/SystemInformation.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using namespace QuivaneResourceTests;
using Quivane::Testing::CodeOf;

namespace {

const char* const kKey = "0A24C606-7FC7-4694-930C-9ED7407B9A18";

class QVResourceManagerTest : public ::testing::Test {
 protected:
  // A resource folder with a module file for each named language folder, each holding the
  // folder's name as string 0x10001.
  void Install(std::initializer_list<const char*> languages, const std::string& key = kKey) {
    for (const char* language : languages) {
      std::filesystem::create_directories(m_folder.System(std::string("resource/") + language));
      m_folder.Write(std::string("resource/") + language + "/" + key,
                     WrittenBytes(std::string("group 1 { string 1 \"") + language + "\" }"));
    }
  }
  QVResourceManager Manager(int32_t language) {
    return QVResourceManager(m_folder.Path("resource"), [language] { return language; });
  }
  static std::u16string FolderOf(const std::shared_ptr<QVResource>& resource) {
    QVString text;
    QVResource::GetString(text, 0x10001, resource);
    return text.ToU16String();
  }

  QuivaneFileTests::FileTestFolder m_folder;
};

}  // namespace

TEST_F(QVResourceManagerTest, TakesTheUsersLanguageElseOther) {
  Install({"japanese", "english", "chinese_sc", "chinese_tc", "other"});
  struct Case {
    int32_t locale;
    const char16_t* folder;
  };
  for (Case c : {Case{1041, u"japanese"}, Case{1033, u"english"}, Case{2052, u"chinese_sc"},
                 Case{1028, u"chinese_tc"}, Case{2057, u"other"}, Case{1031, u"other"}}) {
    QVResourceManager manager = Manager(GetLanguageForLocale(c.locale));
    EXPECT_EQ(FolderOf(manager.GetResource(QVString(kKey))), c.folder) << c.locale;
  }
  Install({"german"});
  EXPECT_EQ(FolderOf(Manager(9).GetResource(QVString(kKey))), u"other");
}

TEST_F(QVResourceManagerTest, FallsBackToOtherForAMissingFileOrAFolderOfTheKeysName) {
  Install({"other"});
  EXPECT_EQ(FolderOf(Manager(kUserLanguageEnglish).GetResource(QVString(kKey))), u"other");
  std::filesystem::create_directories(m_folder.System(std::string("resource/english/") + kKey));
  EXPECT_EQ(FolderOf(Manager(kUserLanguageEnglish).GetResource(QVString(kKey))), u"other");
}

TEST_F(QVResourceManagerTest, MissingFilesGive201AndAMissingFolder301) {
  QVResourceManager noFolder = Manager(kUserLanguageOther);
  EXPECT_EQ(CodeOf([&] { noFolder.GetResource(QVString(kKey)); }), 301);
  m_folder.Write("resource", "a file, not a folder");
  EXPECT_EQ(CodeOf([&] { noFolder.GetResource(QVString(kKey)); }), 301);
  std::filesystem::remove(m_folder.System("resource"));
  Install({"english"});
  QVResourceManager other = Manager(kUserLanguageOther);
  EXPECT_EQ(CodeOf([&] { other.GetResource(QVString(kKey)); }), 201) << "other, then other again";
  QVResourceManager english = Manager(kUserLanguageEnglish);
  EXPECT_EQ(CodeOf([&] { english.GetResource(QVString("unknown")); }), 201);
}

TEST_F(QVResourceManagerTest, KeepsOneResourcePerExactKey) {
  Install({"other"});
  std::string lower = kKey;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Install({"other"}, lower);
  QVResourceManager manager = Manager(kUserLanguageOther);
  std::shared_ptr<QVResource> upper = manager.GetResource(QVString(kKey));
  EXPECT_EQ(manager.GetResource(QVString(kKey)), upper);
  std::shared_ptr<QVResource> folded = manager.GetResource(QVString(lower.c_str()));
  EXPECT_NE(folded, upper);
  // Kept: a removed file no longer matters for a key asked for before.
  std::filesystem::remove_all(m_folder.System("resource"));
  EXPECT_EQ(manager.GetResource(QVString(kKey)), upper);
}

TEST(QVResourceManagerSingletonTest, ExistsBetweenCreateAndDestroy) {
  DestroyResourceManager();
  EXPECT_EQ(CodeOf([] { GetResourceManager(); }), 1);
  EXPECT_EQ(CodeOf([] { GetResource(QVString(kKey)); }), 1);
  CreateResourceManager();
  QVResourceManager* first = &GetResourceManager();
  CreateResourceManager();
  EXPECT_EQ(&GetResourceManager(), first) << "a second create keeps the manager";
  DestroyResourceManager();
  DestroyResourceManager();
  EXPECT_EQ(CodeOf([] { GetResourceManager(); }), 1);
}

// The process-wide manager reads the folder beside the program, for the language the
// platform reports. The test writes a module of its own into that folder and removes it.
TEST(QVResourceManagerSingletonTest, TakesTheLanguageThePlatformReports) {
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "resource";
  const std::string key = "QVResourceManagerSingletonTest-module";
  struct Cleanup {
    std::filesystem::path folder;
    std::string key;
    bool keepFolder;
    ~Cleanup() {
      std::error_code ignored;
      if (!keepFolder) std::filesystem::remove_all(folder, ignored);
      for (const char* language : {"japanese", "other"})
        std::filesystem::remove(folder / language / key, ignored);
      SetUserLanguageProbe(nullptr);
      DestroyResourceManager();
    }
  } cleanup{folder, key, std::filesystem::exists(folder)};
  for (const char* language : {"japanese", "other"}) {
    std::filesystem::create_directories(folder / language);
    std::ofstream(folder / language / key, std::ios::binary)
        << WrittenBytes(std::string("group 1 { string 1 \"") + language + "\" }");
  }
  QVString text;
  DestroyResourceManager();
  SetUserLanguageProbe([] { return int32_t{kUserLanguageJapanese}; });
  CreateResourceManager();
  QVResource::GetString(text, 0x10001, GetResource(QVString(key.c_str())));
  EXPECT_EQ(text.ToU16String(), u"japanese");
  DestroyResourceManager();
  SetUserLanguageProbe(nullptr);
  CreateResourceManager();
  QVResource::GetString(text, 0x10001, GetResource(QVString(key.c_str())));
  EXPECT_EQ(text.ToU16String(), u"other");
}
