#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "db/interprocess/QVApplicationRegistry.h"
#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"

namespace Quivane {
namespace {

// Every test points the shared data folder at a private temporary folder and registers
// its programs in "<shared>/Suite/Registry".
class QVApplicationRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-appregistry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    if (const char* previous = getenv("XDG_DATA_DIRS")) m_previousDataDirs = previous;
    setenv("XDG_DATA_DIRS", (m_folder + "/shared").c_str(), 1);
    std::filesystem::create_directories(RegistryFolder());
  }
  void TearDown() override {
    QVApplicationRegistry::DestroyApplicationRegistry();
    if (m_previousDataDirs) {
      setenv("XDG_DATA_DIRS", m_previousDataDirs->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_DIRS");
    }
    std::filesystem::remove_all(m_folder);
  }

  std::string RegistryFolder() const { return m_folder + "/shared/Suite/Registry"; }
  // A folder that exists, in the program's path form.
  QVString MakeFolder(const std::string& name) {
    std::filesystem::create_directories(m_folder + "/" + name);
    QVString path;
    FromSystemPath(path, m_folder + "/" + name);
    return path;
  }
  QVString MissingPath(const std::string& name) const {
    QVString path;
    FromSystemPath(path, m_folder + "/" + name);
    return path;
  }
  void Register(const std::string& fileName, const std::string& bytes) {
    std::ofstream(RegistryFolder() + "/" + fileName, std::ios::binary) << bytes;
  }
  static std::string Utf8(const QVString& text) {
    std::string bytes;
    ToSystemPath(bytes, text);
    // ToSystemPath turns backslashes into slashes; registration files hold the program form.
    for (char& c : bytes) {
      if (c == '/') c = '\\';
    }
    return bytes;
  }
  static void CreateStandard() {
    QVApplicationRegistry::CreateApplicationRegistry(QVString(".:Suite:Registry"));
  }

  std::string m_folder;
  std::optional<std::string> m_previousDataDirs;
};

TEST_F(QVApplicationRegistryTest, QueriesThrowCode1WithoutARegistry) {
  QVString out;
  for (int query = 0; query < 2; ++query) {
    SCOPED_TRACE(query);
    try {
      if (query == 0) {
        QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel"));
      } else {
        QVApplicationRegistry::GetCommonMaterialFolder(out);
      }
      ADD_FAILURE() << "answered";
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), 1);
    }
  }
}

TEST_F(QVApplicationRegistryTest, FindsProgramsByExactTitle) {
  QVString tamsel = MakeFolder("apps/tamsel");
  QVString other = MakeFolder("apps/other");
  Register("tamsel.reg",
           "\xEF\xBB\xBF"
           "AppPath=" +
               Utf8(tamsel) + ";\r\nAppName=Tamsel;\r\nSort=2;\r\n");
  Register("other", "AppName=\"Other; app\";AppPath=\"" + Utf8(other) + "\";");
  Register("gone.reg", "AppPath=" + Utf8(MissingPath("apps/gone")) + ";");
  Register("noapp.reg", "AppName=No path;");
  Register("malformed.reg", "AppPath=" + Utf8(tamsel) + "=x;");
  Register("badmark.reg",
           "\xEF\x41"
           "AppPath=" +
               Utf8(tamsel) + ";");
  Register("notutf8.reg", "AppPath=" + Utf8(tamsel) + ";AppName=\xFF;");
  std::filesystem::create_directory(RegistryFolder() + "/folder.reg");
  CreateStandard();

  QVString out;
  ASSERT_TRUE(QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel")));
  EXPECT_EQ(out, tamsel);
  ASSERT_TRUE(QVApplicationRegistry::FindApplicationPath(out, QVString("other")));
  EXPECT_EQ(out, other);
  for (const char* absent :
       {"Tamsel", "TAMSEL", "gone", "noapp", "malformed", "badmark", "notutf8", "folder", "tamsel.reg", ""}) {
    SCOPED_TRACE(absent);
    QVString untouched("untouched");
    EXPECT_FALSE(QVApplicationRegistry::FindApplicationPath(untouched, QVString(absent)));
    EXPECT_EQ(untouched, QVString("untouched"));
  }
}

TEST_F(QVApplicationRegistryTest, FirstEnumeratedFileOfATitleWins) {
  QVString first = MakeFolder("apps/a");
  QVString second = MakeFolder("apps/b");
  Register("dup.one", "AppPath=" + Utf8(first) + ";");
  Register("dup.two", "AppPath=" + Utf8(second) + ";");
  QVString registryFolder;
  FromSystemPath(registryFolder, RegistryFolder());
  QVFilePathEnumerator entries(registryFolder);
  QVString firstName;
  ASSERT_TRUE(entries.GetNextName(firstName));
  QVString expected = firstName == QVString("dup.one") ? first : second;
  CreateStandard();

  QVString out;
  ASSERT_TRUE(QVApplicationRegistry::FindApplicationPath(out, QVString("dup")));
  EXPECT_EQ(out, expected);
}

TEST_F(QVApplicationRegistryTest, CommonMaterialFolderComesFromTheCommonFile) {
  struct Case {
    const char* name;
    bool makeCommon;
    bool makeMaterial;
    const char* fileName;  // nullptr: no common file
    bool found;
  };
  const Case cases[] = {
      {"material folder present", true, true, "common.txt", true},
      {"common file in another case", true, true, "CoMmOn.ini", true},
      {"no material folder", true, false, "common.txt", false},
      {"common path missing", false, false, "common.txt", false},
      {"no common file", true, true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_folder + "/suite-common");
    for (const auto& entry : std::filesystem::directory_iterator(RegistryFolder()))
      std::filesystem::remove(entry);
    QVString common = MissingPath("suite-common");
    if (c.makeCommon) MakeFolder("suite-common");
    if (c.makeMaterial) MakeFolder("suite-common/Material");
    if (c.fileName) Register(c.fileName, "CommonPath=" + Utf8(common) + ";");
    CreateStandard();

    QVString out("stale");
    EXPECT_EQ(QVApplicationRegistry::GetCommonMaterialFolder(out), c.found);
    QVString expected;
    if (c.found) {
      expected = common;
      AppendPathComponent(expected, QVString("Material"));
    }
    EXPECT_EQ(out, expected);
    QVApplicationRegistry::DestroyApplicationRegistry();
  }
}

TEST_F(QVApplicationRegistryTest, CommonFileIsNotAProgram) {
  QVString common = MakeFolder("suite-common");
  Register("common.txt", "AppPath=" + Utf8(common) + ";CommonPath=" + Utf8(common) + ";");
  CreateStandard();
  QVString out;
  EXPECT_FALSE(QVApplicationRegistry::FindApplicationPath(out, QVString("common")));
}

TEST_F(QVApplicationRegistryTest, MissingRegistryFolderAnswersFalse) {
  QVApplicationRegistry::CreateApplicationRegistry(QVString(".:Suite:Elsewhere"));
  QVString out("stale");
  EXPECT_FALSE(QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel")));
  EXPECT_FALSE(QVApplicationRegistry::GetCommonMaterialFolder(out));
  EXPECT_EQ(out.GetLength(), 0);
}

TEST_F(QVApplicationRegistryTest, FolderNotStartingWithDotFailsTheFirstQueryOnly) {
  QVString tamsel = MakeFolder("apps/tamsel");
  Register("tamsel.reg", "AppPath=" + Utf8(tamsel) + ";");
  QVApplicationRegistry::CreateApplicationRegistry(QVString("Suite:Registry"));
  QVString out;
  try {
    QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel"));
    ADD_FAILURE() << "answered";
  } catch (const QVFileException& e) {
    EXPECT_EQ(e.GetCode(), 2);
  }
  EXPECT_FALSE(QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel")));
}

TEST_F(QVApplicationRegistryTest, FolderIsReadOncePerRegistry) {
  QVString tamsel = MakeFolder("apps/tamsel");
  CreateStandard();
  QVString out;
  EXPECT_FALSE(QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel")));
  Register("tamsel.reg", "AppPath=" + Utf8(tamsel) + ";");
  EXPECT_FALSE(QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel")));
  // A second creation keeps the existing registry and what it has read.
  CreateStandard();
  EXPECT_FALSE(QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel")));

  QVApplicationRegistry::DestroyApplicationRegistry();
  CreateStandard();
  ASSERT_TRUE(QVApplicationRegistry::FindApplicationPath(out, QVString("tamsel")));
  EXPECT_EQ(out, tamsel);
}

}  // namespace
}  // namespace Quivane
