#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/FileTestFolder.h"

using namespace Quivane;
using Quivane::Testing::CodeOf;
using QuivaneFileTests::FileTestFolder;
using QuivaneFileTests::Utf8;
namespace fs = std::filesystem;

namespace {

QVString Q(const char* text) { return QVString(text); }

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

std::string LongName() { return std::string(300, 'n'); }

}  // namespace

TEST(QVFileSystem, ExistenceAndFolderTests) {
  FileTestFolder folder;
  folder.Write("file", "x");
  fs::create_symlink(folder.System("missing"), folder.System("dangling"));
  EXPECT_TRUE(FilePathExists(folder.Path()));
  EXPECT_TRUE(FilePathExists(folder.Path("file")));
  EXPECT_TRUE(FilePathExists(folder.Path("dangling")));
  EXPECT_FALSE(FilePathExists(folder.Path("missing")));
  EXPECT_FALSE(FilePathExists(Q("C:\\Windows")));
  EXPECT_TRUE(IsFolderPath(folder.Path()));
  EXPECT_FALSE(IsFolderPath(folder.Path("file")));
  EXPECT_FALSE(IsFolderPath(folder.Path("dangling")));
  bool isFile = false;
  EXPECT_EQ(CodeOf([&] { IsFolderPath(folder.Path("missing")); }, &isFile), 303);
  EXPECT_TRUE(isFile);
}

TEST(QVFileSystem, CreateFolderMapsEachRefusal) {
  FileTestFolder folder;
  folder.Write("file", "x");
  CreateFolder(folder.Path("new"));
  EXPECT_TRUE(fs::is_directory(folder.System("new")));
  CreateFolder(folder.Path("new"));  // an existing folder is left alone

  struct Case {
    QVString path;
    int code;
    bool fileKind;
  } cases[] = {{folder.Path("file"), 200, true},
               {folder.Path("missing\\child"), 301, false},
               {folder.Path("file\\child"), 301, false},
               {folder.Path(LongName()), 303, false},
               {Q("C:\\new"), 301, false}};
  for (const Case& c : cases) {
    bool isFile = !c.fileKind;
    EXPECT_EQ(CodeOf([&] { CreateFolder(c.path); }, &isFile), c.code) << Utf8(c.path);
    EXPECT_EQ(isFile, c.fileKind) << Utf8(c.path);
  }
  EXPECT_FALSE(fs::exists(folder.System("missing")));
}

TEST(QVFileSystem, CreateFoldersMakesEveryParent) {
  FileTestFolder folder;
  CreateFolders(folder.Path("a\\b\\c\\"));
  EXPECT_TRUE(fs::is_directory(folder.System("a/b/c")));
  CreateFolders(folder.Path("a\\b"));
  CreateFolders(Q("\\"));
  CreateFolders(Q("C:\\"));

  folder.Write("file", "x");
  EXPECT_EQ(CodeOf([&] { CreateFolders(folder.Path("file\\x\\y")); }), 200);
  EXPECT_EQ(CodeOf([&] { CreateFolders(folder.Path("file")); }), 200);
  EXPECT_EQ(CodeOf([&] { CreateFolders(folder.Path(LongName() + "\\x")); }), 303);
  EXPECT_EQ(folder.Read("file"), "x");
}

TEST(QVFileSystem, UniqueFileNamesCountFromZeroAndAreCreated) {
  FileTestFolder folder;
  QVString out;
  MakeUniqueFilePath(out, folder.Path(), Q("swap"), Q("tmp"));
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("swap_0.tmp")));
  EXPECT_TRUE(fs::is_regular_file(folder.System("swap_0.tmp")));
  EXPECT_EQ(fs::file_size(folder.System("swap_0.tmp")), 0u);

  for (int i = 1; i < 10; ++i) folder.Write("swap_" + std::to_string(i) + ".tmp", "taken");
  MakeUniqueFilePath(out, folder.Path(), Q("swap"), Q("tmp"));
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("swap_A.tmp")));
  // A folder takes a name as much as a file does; a gap is filled first.
  fs::create_directory(folder.System("SWP_0"));
  folder.Write("SWP_2", "taken");
  MakeUniqueFilePath(out, folder.Path(), Q("SWP"));
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("SWP_1")));
  MakeUniqueFilePath(out, folder.Path(), Q("SWP"));
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("SWP_3")));
  EXPECT_EQ(folder.Read("SWP_2"), "taken");
}

TEST(QVFileSystem, UniqueNameInAMissingFolderCreatesItAndTakesBaseZero) {
  FileTestFolder folder;
  QVString out;
  MakeUniqueFilePath(out, folder.Path("x\\y"), Q("swap"), Q("tmp"));
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("x\\y\\swap0")));
  EXPECT_TRUE(fs::is_regular_file(folder.System("x/y/swap0")));
  MakeUniqueFilePath(out, folder.Path("z"), Q("model_tmp"), UniquePathKind::kFolder);
  EXPECT_TRUE(fs::is_directory(folder.System("z/model_tmp0")));
}

TEST(QVFileSystem, UniqueFolderNamesAreMadeWithMkdir) {
  FileTestFolder folder;
  folder.Write("model_tmp_0", "a file");
  QVString out;
  MakeUniqueFilePath(out, folder.Path(), Q("model_tmp"), UniquePathKind::kFolder);
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("model_tmp_1")));
  EXPECT_TRUE(fs::is_directory(folder.System("model_tmp_1")));
  EXPECT_EQ(folder.Read("model_tmp_0"), "a file");
}

TEST(QVFileSystem, UniqueNameFailures) {
  FileTestFolder folder;
  folder.Write("file", "x");
  QVString out("kept");
  struct Case {
    QVString folder;
    QVString base;
    int code;
  } cases[] = {{folder.Path("file"), Q("swap"), 303},
               {folder.Path(), QVString(LongName().c_str()), 303},
               {folder.Path("file\\sub"), Q("swap"), 200}};
  for (const Case& c : cases) {
    bool isFile = false;
    EXPECT_EQ(CodeOf([&] { MakeUniqueFilePath(out, c.folder, c.base, Q("tmp")); }, &isFile), c.code)
        << Utf8(c.folder);
    EXPECT_TRUE(isFile);
  }
  EXPECT_EQ(Utf8(out), "kept");
  EXPECT_EQ(folder.Read("file"), "x");
}

TEST(QVFileSystem, ConcurrentUniqueNamesNeverCollide) {
  FileTestFolder folder;
  constexpr int kThreads = 8;
  constexpr int kEach = 25;
  std::vector<std::vector<std::string>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        QVString out;
        MakeUniqueFilePath(out, folder.Path(), Q("page"), Q("db"));
        taken[t].push_back(Utf8(out));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> all;
  for (const auto& names : taken) all.insert(names.begin(), names.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_TRUE(all.count(Utf8(folder.Path("page_C7.db"))));  // 200 names: 0 to 0xC7
}

TEST(QVFileSystem, SiblingPathDropsTheExtension) {
  FileTestFolder folder;
  folder.Write("picture.png", "old");
  QVString out;
  MakeUniqueSiblingPath(out, folder.Path("picture.png"));
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("picture_0")));
  MakeUniqueSiblingPath(out, folder.Path("picture.png"));
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("picture_1")));
  EXPECT_EQ(CodeOf([&] { MakeUniqueSiblingPath(out, Q("C:\\")); }), 203);
  EXPECT_EQ(CodeOf([&] { MakeUniqueSiblingPath(out, Q("picture.png")); }), 303);
}

TEST(QVFileSystem, SystemFoldersMapToXdgPlaces) {
  FileTestFolder folder;
  fs::create_directories(folder.System("config"));
  folder.Write("config/user-dirs.dirs",
               "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  ScopedEnvironment environment;
  environment.Set("HOME", folder.System().string());
  environment.Set("XDG_CONFIG_HOME", folder.System("config").string());
  environment.Set("XDG_DATA_HOME", std::nullopt);
  environment.Set("XDG_DATA_DIRS", "/opt/share:/usr/share");
  environment.Set("TMPDIR", folder.System("tmp").string());

  struct Case {
    int32_t kind;
    QVString expected;
  } cases[] = {{5, folder.Path("tmp\\")}, {6, Q("\\")},           {7, folder.Path(".local\\share")},
               {8, Q("\\srv\\docs")},     {9, Q("\\srv\\docs")},  {10, folder.Path("Schreibtisch")},
               {11, Q("\\opt\\share")},   {12, Q("\\opt\\share")}};
  for (const Case& c : cases) {
    QVString out;
    GetSystemFolderPath(out, c.kind);
    EXPECT_EQ(Utf8(out), Utf8(c.expected)) << c.kind;
  }

  environment.Set("XDG_DATA_HOME", folder.System("data").string());
  environment.Set("XDG_CONFIG_HOME", folder.System("noconfig").string());
  QVString out;
  GetSystemFolderPath(out, 7);
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("data")));
  GetSystemFolderPath(out, 8);
  EXPECT_EQ(Utf8(out), Utf8(folder.Path("Documents")));

  QVString kept("kept");
  GetSystemFolderPath(kept, 13);
  GetSystemFolderPath(kept, 0);
  EXPECT_EQ(Utf8(kept), "kept");

  environment.Set("HOME", std::nullopt);
  environment.Set("XDG_DATA_HOME", std::nullopt);
  bool isFile = true;
  EXPECT_EQ(CodeOf([&] { GetSystemFolderPath(kept, 7); }, &isFile), 301);
  EXPECT_FALSE(isFile);
  EXPECT_EQ(Utf8(kept), "kept");
}

TEST(QVFileSystem, ProgramFoldersComeFromTheRunningFile) {
  QVString file;
  QVString program;
  QVString resource;
  GetSystemFolderPath(file, 1);
  GetSystemFolderPath(program, 3);
  GetSystemFolderPath(resource, 2);
  std::string system;
  ASSERT_TRUE(ToSystemPath(system, file));
  EXPECT_TRUE(fs::equivalent(system, "/proc/self/exe"));
  QVString folder;
  GetFolderPath(folder, file);
  EXPECT_EQ(Utf8(program), Utf8(folder));
  AppendPathComponent(folder, Q("resource"));
  EXPECT_EQ(Utf8(resource), Utf8(folder));
}

TEST(QVFileSystem, VolumeWorkFolderLivesInTheTemporaryFolder) {
  FileTestFolder folder;
  ScopedEnvironment environment;
  environment.Set("TMPDIR", folder.System().string());
  QVString out;
  GetVolumeWorkFolder(out, Q("\\"), Q("742DEA58-ED6B-4402-BC11-20DFC6D08040"));
  EXPECT_EQ(Utf8(out),
            Utf8(folder.Path("2E709EF9-7475-45ee-8CCC-0C6212635299\\742DEA58-ED6B-4402-BC11-20DFC6D08040")));
  EXPECT_TRUE(fs::is_directory(
      folder.System("2E709EF9-7475-45ee-8CCC-0C6212635299/742DEA58-ED6B-4402-BC11-20DFC6D08040")));
  GetVolumeWorkFolder(out, Q("\\"), Q("742DEA58-ED6B-4402-BC11-20DFC6D08040"));  // an existing one is reused

  folder.Write("2E709EF9-7475-45ee-8CCC-0C6212635299/blocked", "file");
  EXPECT_EQ(CodeOf([&] { GetVolumeWorkFolder(out, Q("\\"), Q("blocked")); }), 200);
  EXPECT_EQ(CodeOf([&] { GetVolumeWorkFolder(out, Q("\\tmp"), Q("x")); }), 303);

  QVString place;
  GetTemporaryFolderOnVolume(place, Q("\\"));
  EXPECT_EQ(Utf8(place), Utf8(folder.Path()) + "\\");
  GetTemporaryFolderOnVolume(place, Q("D:\\"));
  EXPECT_EQ(Utf8(place), "D:\\");
}

TEST(QVFileSystem, DriveKindAndRootNormalising) {
  FileTestFolder folder;
  int32_t kind = GetDriveKind(folder.Path());
  EXPECT_TRUE(kind == 2 || kind == 3) << kind;
  EXPECT_EQ(CodeOf([] { GetDriveKind(Q("C:\\")); }), 303);
  EXPECT_EQ(CodeOf([] { GetDriveKind(Q("relative\\x")); }), 303);
  QVString out;
  NormalizeRootPath(out, Q("c:\\"));
  EXPECT_EQ(Utf8(out), "C:\\");
  NormalizeRootPath(out, Q("\\"));
  EXPECT_EQ(Utf8(out), "\\");
}
