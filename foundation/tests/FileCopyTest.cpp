#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "appcore/QVEvent.h"
#include "foundation/FileCopy.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/FileTestFolder.h"

using namespace Quivane;
namespace fs = std::filesystem;

namespace {

QVString P(const std::string& systemPath) {
  QVString out;
  FromSystemPath(out, systemPath);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every path below the folder with its content ("/" for a folder).
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    std::string relative = fs::relative(item.path(), folder).string();
    if (item.is_directory()) {
      tree[relative] = "/";
    } else {
      std::ifstream in(item.path(), std::ios::binary);
      tree[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

using Quivane::Testing::CodeOf;
using Quivane::Testing::kNoException;

class FileCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    fs::create_directories(source + "/sub/empty");
    WriteFile(source + "/a.txt", "new a");
    WriteFile(source + "/sub/b.bin", std::string(3 * 1048576 + 5, 'b'));
    WriteFile(source + "/sub/zero", "");
  }
  QuivaneFileTests::FileTestFolder temp;
  std::string source = temp.System().string() + "/src";
};

}  // namespace

TEST_F(FileCopy, CopiesTreeToNewDestinationWithTimes) {
  struct utimbuf times = {1000000000, 1200000000};
  ASSERT_EQ(utime((source + "/a.txt").c_str(), &times), 0);
  std::string destination = temp.System().string() + "/dst";
  CopyFilePath(P(destination), P(source));
  EXPECT_EQ(Tree(destination), Tree(source));
  struct stat status;
  ASSERT_EQ(stat((destination + "/a.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mtime, 1200000000);
  // Nothing but the source and the copy: no hidden working names are left.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.System().string()), fs::directory_iterator()), 2);
}

TEST_F(FileCopy, MergesOntoExistingFolderReplacingFiles) {
  std::string destination = temp.System().string() + "/dst";
  fs::create_directories(destination + "/sub");
  WriteFile(destination + "/a.txt", "old a");
  WriteFile(destination + "/only.txt", "stays");
  CopyFilePath(P(destination), P(source));
  std::map<std::string, std::string> expected = Tree(source);
  expected["only.txt"] = "stays";
  EXPECT_EQ(Tree(destination), expected);
}

TEST_F(FileCopy, CopiesSingleFileOntoExistingFile) {
  std::string destination = temp.System().string() + "/copy.txt";
  WriteFile(destination, "old");
  CopyFilePath(P(destination), P(source + "/a.txt"));
  EXPECT_EQ(Tree(temp.System().string())["copy.txt"], "new a");
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.System().string()), fs::directory_iterator()), 2);
}

TEST_F(FileCopy, FailuresLeaveTheDestinationAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const std::string& destination)> prepare;
    std::string destination;
    std::string source;
    int code;
  } cases[] = {
      {"file where a folder must be created",
       [](const std::string& d) {
         fs::create_directories(d);
         WriteFile(d + "/a.txt", "old a");
         WriteFile(d + "/sub", "a file");
       },
       "/dst", "/src", 200},
      {"folder where a file must be written",
       [](const std::string& d) { fs::create_directories(d + "/a.txt"); }, "/dst", "/src", 300},
      {"missing parent of the destination", [](const std::string&) {}, "/missing/dst", "/src", 301},
      {"file onto a folder", [](const std::string& d) { fs::create_directories(d); }, "/dst", "/src/a.txt",
       300},
  };
  for (const Case& c : cases) {
    QuivaneFileTests::FileTestFolder target;
    c.prepare(target.System().string() + c.destination);
    std::map<std::string, std::string> before = Tree(target.System().string());
    int code = CodeOf([&] {
      CopyFilePath(P(target.System().string() + c.destination), P(temp.System().string() + c.source));
    });
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(Tree(target.System().string()), before) << c.what;
  }
}

TEST_F(FileCopy, FailedRenameRestoresReplacedFiles) {
  // The destination folder lies so deep that the source's long name no longer fits a
  // system path, while the short hidden working names still do: the final renames fail.
  std::string destination = temp.System().string() + "/dst";
  while (destination.size() < 3900) destination += "/" + std::string(120, 'd');
  fs::create_directories(destination);
  std::string longName(240, 'n');
  WriteFile(source + "/" + longName, "long");
  for (int i = 0; i < 8; ++i) {
    WriteFile(source + "/r" + std::to_string(i), "new");
    WriteFile(destination + "/r" + std::to_string(i), "old");
  }
  std::map<std::string, std::string> before = Tree(destination);
  EXPECT_NE(CodeOf([&] { CopyFilePath(P(destination), P(source)); }), kNoException);
  EXPECT_EQ(Tree(destination), before);
}

TEST_F(FileCopy, MissingSourceCopiesNothing) {
  std::string destination = temp.System().string() + "/dst";
  CopyFilePath(P(destination), P(temp.System().string() + "/nothing"));
  EXPECT_FALSE(fs::exists(destination));
}

TEST_F(FileCopy, ParameterAccessors) {
  QVEvent event;
  QVString text = "x";
  GetFileCopySource(event, text);
  EXPECT_EQ(text.GetLength(), 0);
  EXPECT_FALSE(IsFileCopyReportProgress(event));
  SetFileCopyReportProgress(event, true);
  SetFileCopyDestination(event, "\\tmp\\d");
  SetFileCopySource(event, "\\tmp\\s");
  EXPECT_TRUE(IsFileCopyReportProgress(event));
  GetFileCopyDestination(event, text);
  EXPECT_TRUE(QVString::IsEqual(text, "\\tmp\\d"));
  GetFileCopySource(event, text);
  EXPECT_TRUE(QVString::IsEqual(text, "\\tmp\\s"));
}
