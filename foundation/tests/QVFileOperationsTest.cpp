#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVVolumeEnumerator.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/FileTestFolder.h"

using namespace Quivane;
using Quivane::Testing::CodeOf;
using QuivaneFileTests::FileTestFolder;
using QuivaneFileTests::Utf8;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Texts(const QVStringVector& list) {
  std::vector<std::string> texts;
  for (const auto& item : list) texts.push_back(Utf8(*item));
  return texts;
}

}  // namespace

TEST(QVFilePathEnumerator, ListsEveryEntryOnceWithoutDots) {
  FileTestFolder folder;
  folder.Write("a", "1");
  folder.Write(".hidden", "2");
  fs::create_directory(folder.System("sub"));
  QVFilePathEnumerator enumerator(folder.Path());
  QVString first;
  QVString second;
  ASSERT_TRUE(enumerator.GetNextName(first));
  ASSERT_TRUE(enumerator.GetNextPath(second));
  QVStringVector names{std::make_shared<QVString>("stale")};
  enumerator.GetAllNames(names);
  std::vector<std::string> all = Texts(names);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], Utf8(first));
  EXPECT_EQ(Utf8(folder.Path(all[1])), Utf8(second));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{".hidden", "a", "sub"}));

  QVStringVector paths{std::make_shared<QVString>("front")};
  enumerator.GetAllPaths(paths);
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(Utf8(*paths[0]), "front");
  EXPECT_EQ(Utf8(*paths[1]), Utf8(folder.Path(Utf8(first))));
  QVString after;
  EXPECT_FALSE(enumerator.GetNextName(after));
}

TEST(QVFilePathEnumerator, EmptyMissingAndFileFolders) {
  FileTestFolder folder;
  QVFilePathEnumerator empty(folder.Path());
  QVString name;
  EXPECT_FALSE(empty.GetNextName(name));
  folder.Write("file", "x");
  bool isFile = false;
  EXPECT_EQ(CodeOf([&] { QVFilePathEnumerator e(folder.Path("missing")); }, &isFile), 301);
  EXPECT_TRUE(isFile);
  EXPECT_EQ(CodeOf([&] { QVFilePathEnumerator e(folder.Path("file")); }), 303);
}

TEST(QVVolumeEnumerator, YieldsTheSystemRootOnce) {
  QVVolumeEnumerator volumes;
  QVString root;
  ASSERT_TRUE(volumes.GetNextVolume(root));
  EXPECT_EQ(Utf8(root), "\\");
  EXPECT_TRUE(IsRootPath(root));
  EXPECT_FALSE(volumes.GetNextVolume(root));
  EXPECT_FALSE(volumes.GetNextVolume(root));
}

TEST(QVFileOperations, MissingPathsRaise201) {
  FileTestFolder folder;
  QVString missing = folder.Path("missing");
  SLocalDateTime t;
  const std::function<void()> actions[] = {
      [&] { DeleteFilePath(missing); },
      [&] { MoveToRecycleBin(missing); },
      [&] { SetHidden(missing, true); },
      [&] { IsHidden(missing); },
      [&] { SetReadOnly(missing, true); },
      [&] { IsReadOnly(missing); },
      [&] { GetFileTimes(t, t, t, missing); },
      [&] { GetFileSize(missing); },
      [&] {
        SetFileTimes(missing, {2020, 1, 1, 0, 0, 0}, {2020, 1, 1, 0, 0, 0}, {2020, 1, 1, 0, 0, 0});
      }};
  for (const auto& action : actions) {
    bool isFile = false;
    EXPECT_EQ(CodeOf(action, &isFile), 201);
    EXPECT_TRUE(isFile);
  }
}

TEST(QVFileOperations, DeleteRemovesFilesAndEmptyFoldersOnly) {
  FileTestFolder folder;
  folder.Write("file", "x");
  fs::create_directories(folder.System("full/inner"));
  fs::create_directory(folder.System("empty"));
  EXPECT_NE(DeleteFilePath(folder.Path("file")), 0);
  EXPECT_NE(DeleteFilePath(folder.Path("empty")), 0);
  EXPECT_EQ(DeleteFilePath(folder.Path("full")), 0);
  EXPECT_FALSE(fs::exists(folder.System("file")));
  EXPECT_FALSE(fs::exists(folder.System("empty")));
  EXPECT_TRUE(fs::is_directory(folder.System("full/inner")));
}

TEST(QVFileOperations, RecycleBinIsTheXdgTrash) {
  FileTestFolder folder;
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", folder.System("data").c_str(), 1);
  folder.Write("my doc.fnv", "first");
  MoveToRecycleBin(folder.Path("my doc.fnv"));
  folder.Write("my doc.fnv", "second");
  MoveToRecycleBin(folder.Path("my doc.fnv"));
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_FALSE(fs::exists(folder.System("my doc.fnv")));
  EXPECT_EQ(folder.Read("data/Trash/files/my doc.fnv"), "first");
  EXPECT_EQ(folder.Read("data/Trash/files/my doc.fnv.2"), "second");
  std::string info = folder.Read("data/Trash/info/my doc.fnv.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + folder.System().string() + "/my%20doc.fnv\nDeletionDate=", 0),
            0u)
      << info;
  EXPECT_TRUE(fs::exists(folder.System("data/Trash/info/my doc.fnv.2.trashinfo")));
}

TEST(QVFileOperations, HiddenIsALeadingDotAndCannotBeChanged) {
  FileTestFolder folder;
  folder.Write(".secret", "x");
  folder.Write("plain", "x");
  EXPECT_TRUE(IsHidden(folder.Path(".secret")));
  EXPECT_FALSE(IsHidden(folder.Path("plain")));
  EXPECT_NE(SetHidden(folder.Path(".secret"), true), 0);
  EXPECT_EQ(SetHidden(folder.Path("plain"), true), 0);
  EXPECT_TRUE(fs::exists(folder.System("plain")));
}

TEST(QVFileOperations, ReadOnlyClearsAndRestoresWriteBits) {
  FileTestFolder folder;
  folder.Write("file", "x");
  chmod(folder.System("file").c_str(), 0664);
  EXPECT_FALSE(IsReadOnly(folder.Path("file")));
  EXPECT_NE(SetReadOnly(folder.Path("file"), true), 0);
  EXPECT_EQ(fs::status(folder.System("file")).permissions() & fs::perms::all, fs::perms(0444));
  EXPECT_TRUE(IsReadOnly(folder.Path("file")));
  EXPECT_NE(SetReadOnly(folder.Path("file"), true), 0);
  EXPECT_NE(SetReadOnly(folder.Path("file"), false), 0);
  EXPECT_EQ(fs::status(folder.System("file")).permissions() & fs::perms::all, fs::perms(0644));
}

TEST(QVFileOperations, FileTimesRoundTripInLocalTime) {
  FileTestFolder folder;
  folder.Write("file", "x");
  fs::create_directory(folder.System("sub"));
  SLocalDateTime created{2001, 2, 3, 4, 5, 6};
  SLocalDateTime accessed{2010, 6, 15, 12, 30, 45};
  SLocalDateTime written{2020, 12, 31, 23, 59, 58};
  SetFileTimes(folder.Path("file"), created, accessed, written);
  SLocalDateTime c, a, w;
  GetFileTimes(c, a, w, folder.Path("file"));
  EXPECT_EQ((std::vector<int>{a.year, a.month, a.day, a.hour, a.minute, a.second}),
            (std::vector<int>{2010, 6, 15, 12, 30, 45}));
  EXPECT_EQ((std::vector<int>{w.year, w.month, w.day, w.hour, w.minute, w.second}),
            (std::vector<int>{2020, 12, 31, 23, 59, 58}));
  EXPECT_GE(c.year, 2020);  // creation cannot be set here: it stays the real one

  auto folderWrite = fs::last_write_time(folder.System("sub"));
  SetFileTimes(folder.Path("sub"), created, accessed, written);
  EXPECT_EQ(fs::last_write_time(folder.System("sub")), folderWrite);

  auto fileWrite = fs::last_write_time(folder.System("file"));
  for (const SLocalDateTime& bad :
       {SLocalDateTime{2020, 2, 30, 0, 0, 0}, SLocalDateTime{2020, 13, 1, 0, 0, 0},
        SLocalDateTime{2020, 1, 1, 24, 0, 0}, SLocalDateTime{1500, 1, 1, 0, 0, 0}}) {
    bool isFile = true;
    EXPECT_EQ(CodeOf([&] { SetFileTimes(folder.Path("file"), created, bad, written); }, &isFile), 2);
    EXPECT_FALSE(isFile);
    // The conversion fails before the path is looked at.
    EXPECT_EQ(CodeOf([&] { SetFileTimes(folder.Path("missing"), bad, accessed, written); }), 2);
  }
  EXPECT_EQ(fs::last_write_time(folder.System("file")), fileWrite);
}

TEST(QVFileOperations, SizeOfFilesAndFolders) {
  FileTestFolder folder;
  folder.Write("file", std::string(12345, 'z'));
  fs::create_directory(folder.System("sub"));
  EXPECT_EQ(GetFileSize(folder.Path("file")), 12345u);
  EXPECT_EQ(GetFileSize(folder.Path("sub")), 0u);
  EXPECT_GT(GetFreeSpace(folder.Path()), 0u);
  EXPECT_EQ(GetFreeSpace(QVString("C:\\")), 0u);
}

TEST(QVFileOperations, MoveFilePathRefusesWhatWouldLoseData) {
  FileTestFolder folder;
  folder.Write("source", "moved");
  folder.Write("occupied", "keep");
  fs::create_directory(folder.System("sub"));
  struct Case {
    QVString destination;
    QVString source;
    int code;
    bool fileKind;
  } cases[] = {{folder.Path("new"), folder.Path("missing"), 303, true},
               {folder.Path("new"), folder.Path("sub"), 2, false},
               {folder.Path("occupied"), folder.Path("source"), 2, false},
               {QVString("D:\\new"), folder.Path("source"), 2, false},
               {folder.Path("nofolder\\new"), folder.Path("source"), 1, false}};
  for (const Case& c : cases) {
    bool isFile = !c.fileKind;
    EXPECT_EQ(CodeOf([&] { MoveFilePath(c.destination, c.source); }, &isFile), c.code) << Utf8(c.destination);
    EXPECT_EQ(isFile, c.fileKind);
  }
  EXPECT_EQ(folder.Read("occupied"), "keep");
  EXPECT_EQ(folder.Read("source"), "moved");
  MoveFilePath(folder.Path("sub\\moved"), folder.Path("source"));
  EXPECT_EQ(folder.Read("sub/moved"), "moved");
  EXPECT_FALSE(fs::exists(folder.System("source")));
}
