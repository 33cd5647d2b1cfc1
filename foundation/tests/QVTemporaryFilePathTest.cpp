#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/QVFilePath.h"
#include "foundation/QVTemporaryFilePath.h"
#include "foundation/tests/FileTestFolder.h"

using namespace Quivane;
using QuivaneFileTests::FailureCode;
using QuivaneFileTests::FileTestFolder;
using QuivaneFileTests::Utf8;
namespace fs = std::filesystem;

namespace {

// Writes through the system path the object hands out, as a writer does.
void WriteAt(const QVString& path, const std::string& bytes) {
  std::string system;
  ASSERT_TRUE(ToSystemPath(system, path));
  std::ofstream(system, std::ios::binary | std::ios::trunc) << bytes;
}

size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(QVTemporaryFilePath, NewTargetIsWrittenDirectly) {
  FileTestFolder folder;
  {
    QVTemporaryFilePath temporary(folder.Path("picture.png"));
    EXPECT_EQ(Utf8(temporary.GetPath()), Utf8(folder.Path("picture.png")));
    WriteAt(temporary.GetPath(), "new");
    EXPECT_TRUE(temporary.Commit());
    EXPECT_FALSE(temporary.Commit());
  }
  EXPECT_EQ(folder.Read("picture.png"), "new");
  {
    QVTemporaryFilePath failed(folder.Path("other.png"));
    WriteAt(failed.GetPath(), "partial");
  }
  EXPECT_FALSE(fs::exists(folder.System("other.png")));
  QVTemporaryFilePath empty{QVString()};
  EXPECT_EQ(empty.GetPath().GetLength(), 0);
  EXPECT_FALSE(empty.Commit());
}

TEST(QVTemporaryFilePath, ExistingTargetIsReplacedOnlyAtCommit) {
  FileTestFolder folder;
  folder.Write("picture.png", "old");
  folder.Write("picture_0", "someone else's");
  {
    QVTemporaryFilePath temporary(folder.Path("picture.png"));
    EXPECT_EQ(Utf8(temporary.GetPath()), Utf8(folder.Path("picture_1")));
    EXPECT_TRUE(fs::exists(folder.System("picture_1")));  // reserved at once
    WriteAt(temporary.GetPath(), "new content");
    EXPECT_EQ(folder.Read("picture.png"), "old");
    EXPECT_TRUE(temporary.Commit());
  }
  EXPECT_EQ(folder.Read("picture.png"), "new content");
  EXPECT_FALSE(fs::exists(folder.System("picture_1")));
  EXPECT_EQ(folder.Read("picture_0"), "someone else's");
  EXPECT_EQ(EntryCount(folder.System()), 2u);
}

TEST(QVTemporaryFilePath, TemporaryNamesCountInHexadecimal) {
  FileTestFolder folder;
  folder.Write("picture.png", "old");
  for (int i = 0; i < 10; ++i) folder.Write("picture_" + std::to_string(i), "taken");
  QVTemporaryFilePath temporary(folder.Path("picture.png"));
  EXPECT_EQ(Utf8(temporary.GetPath()), Utf8(folder.Path("picture_A")));
}

TEST(QVTemporaryFilePath, EveryFailureLeavesTheOldTargetIntact) {
  FileTestFolder folder;
  const std::string old = std::string("old\0bytes", 9);
  auto reset = [&] {
    fs::remove_all(folder.System());
    fs::create_directory(folder.System());
    folder.Write("doc.fnv", old);
  };
  // No commit: the written file goes, the target stays.
  reset();
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    WriteAt(temporary.GetPath(), "half written");
  }
  EXPECT_EQ(folder.Read("doc.fnv"), old);
  EXPECT_EQ(EntryCount(folder.System()), 1u);

  // The written file vanished or became a folder: nothing is moved.
  reset();
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    std::string system;
    ASSERT_TRUE(ToSystemPath(system, temporary.GetPath()));
    fs::remove(system);
    fs::create_directory(system);
    EXPECT_FALSE(temporary.Commit());
    fs::remove(system);
    EXPECT_FALSE(temporary.Commit());
  }
  EXPECT_EQ(folder.Read("doc.fnv"), old);

  // The target became a folder: the new content stays under its temporary name.
  reset();
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    WriteAt(temporary.GetPath(), "new");
    fs::remove(folder.System("doc.fnv"));
    fs::create_directory(folder.System("doc.fnv"));
    EXPECT_FALSE(temporary.Commit());
    EXPECT_EQ(folder.Read("doc_0"), "new");
  }
  EXPECT_TRUE(fs::is_directory(folder.System("doc.fnv")));
  EXPECT_EQ(folder.Read("doc_0"), "new");
}

TEST(QVTemporaryFilePath, ACrashBeforeCommitLeavesTheOldTarget) {
  FileTestFolder folder;
  folder.Write("doc.fnv", "old");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    std::string system;
    if (!ToSystemPath(system, temporary.GetPath())) _exit(2);
    std::ofstream(system) << "never committed";
    _exit(0);  // dies without running destructors, as a crash would
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(folder.Read("doc.fnv"), "old");
  EXPECT_EQ(folder.Read("doc_0"), "never committed");  // left over, never over the target
}

TEST(QVTemporaryFilePath, ConstructionFailures) {
  FileTestFolder folder;
  fs::create_directory(folder.System("folder"));
  bool isFile = false;
  EXPECT_EQ(FailureCode([&] { QVTemporaryFilePath t(folder.Path("folder")); }, &isFile), 300);
  EXPECT_TRUE(isFile);
  EXPECT_EQ(EntryCount(folder.System()), 1u);
  EXPECT_EQ(FailureCode([] { QVTemporaryFilePath t(QVString("\\")); }), 300);
}
