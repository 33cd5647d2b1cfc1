#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "appcore/QVEvent.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/ZipArchive.h"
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
  int rc = pclose(pipe);
  if (status) *status = rc;
  return output;
}

// Python's reading of the archive: testzip's verdict, then one line per member.
std::string Describe(const std::string& archive) {
  return RunCommand(
      "python3 -c \"import zipfile,sys\n"
      "z=zipfile.ZipFile(sys.argv[1])\n"
      "print(z.testzip())\n"
      "for i in z.infolist(): print(i.filename, i.compress_type, hex(i.flag_bits), i.file_size, "
      "i.compress_size, i.CRC, i.date_time[0])\n"
      "\" " +
      archive);
}

std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  // Half random, half repeated text, so that deflate both stores and shrinks.
  for (size_t i = 0; i < count; ++i)
    bytes[i] = (i % 2048 < 1024) ? static_cast<char>(random()) : "abcdefgh"[i % 8];
  return bytes;
}

using Quivane::Testing::CodeOf;
using Quivane::Testing::kNoException;

// The parameter key takes its number from the process-wide registry.
class ZipArchive : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
};

}  // namespace

TEST_F(ZipArchive, FolderTreePassesBothCheckersAndExtractsIdentically) {
  QuivaneFileTests::FileTestFolder temp;
  std::string pack = temp.System().string() + "/pack";
  fs::create_directories(pack + "/sub/empty");
  WriteFile(pack + "/a.txt", "hello hello hello hello");
  WriteFile(pack + "/zero.bin", "");
  WriteFile(pack + "/sub/big.bin", RandomBytes(3 * 1048576 + 17, 7));
  WriteFile(pack + "/sub/\xC3\xA9t\xC3\xA9.txt", "summer");
  std::string archive = temp.System().string() + "/out.zip";
  ZipFilePath(P(archive), P(pack));

  int status = -1;
  std::string report = RunCommand("unzip -t " + archive + " 2>&1", &status);
  EXPECT_EQ(status, 0) << report;
  EXPECT_NE(report.find("No errors detected"), std::string::npos) << report;

  std::string described = Describe(archive);
  EXPECT_EQ(described.substr(0, 5), "None\n") << described;
  for (const char* line :
       {"pack/ 0 0x800 0 0 0 ", "pack/zero.bin 0 0x800 0 0 0 ", "pack/sub/empty/ 0 0x800 0 0 0 ",
        "pack/a.txt 8 0x800 23 ", "pack/sub/\xC3\xA9t\xC3\xA9.txt 8 0x800 6 ",
        "pack/sub/big.bin 8 0x800 3145745 "}) {
    EXPECT_NE(described.find(line), std::string::npos) << line << "\n" << described;
  }
  EXPECT_EQ(std::count(described.begin(), described.end(), '\n'), 1 + 7) << described;

  std::string out = temp.System().string() + "/x";
  RunCommand("python3 -m zipfile -e " + archive + " " + out);
  EXPECT_EQ(ReadFile(out + "/pack/sub/big.bin"), ReadFile(pack + "/sub/big.bin"));
  EXPECT_EQ(ReadFile(out + "/pack/sub/\xC3\xA9t\xC3\xA9.txt"), "summer");
  EXPECT_TRUE(fs::is_directory(out + "/pack/sub/empty"));
}

TEST_F(ZipArchive, SliceBoundariesAndSingleFileLayout) {
  // One slice exactly, one byte over, and the smallest deflated file.
  for (size_t size : {size_t{1}, size_t{1048576}, size_t{1048577}}) {
    QuivaneFileTests::FileTestFolder temp;
    std::string source = temp.System().string() + "/data.bin";
    std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
    WriteFile(source, bytes);
    std::string archive = temp.System().string() + "/one.zip";
    ZipFilePath(P(archive), P(source));
    std::string zip = ReadFile(archive);
    ASSERT_GE(zip.size(), 30u + 8 + 46 + 8 + 22);
    // The local header carries the back-patched CRC and compressed size.
    uint32_t crc, compressed, uncompressed;
    memcpy(&crc, zip.data() + 14, 4);
    memcpy(&compressed, zip.data() + 18, 4);
    memcpy(&uncompressed, zip.data() + 22, 4);
    EXPECT_EQ(crc, UpdateZipCrc32(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(uncompressed, size);
    EXPECT_EQ(zip.size(), 30u + 8 + compressed + 46 + 8 + 22) << size;
    EXPECT_EQ(zip.substr(30, 8), "data.bin");
    int status = -1;
    RunCommand("unzip -tq " + archive + " >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << size;
    EXPECT_EQ(Describe(archive).substr(0, 5), "None\n");
  }
}

TEST_F(ZipArchive, Crc32MatchesKnownValues) {
  const uint8_t text[] = "123456789";
  EXPECT_EQ(UpdateZipCrc32(0, text, 9), 0xCBF43926u);
  EXPECT_EQ(UpdateZipCrc32(UpdateZipCrc32(0, text, 4), text + 4, 5), 0xCBF43926u);
  EXPECT_EQ(UpdateZipCrc32(0, text, 0), 0u);
}

TEST_F(ZipArchive, MissingSourceGivesEndRecordAlone) {
  QuivaneFileTests::FileTestFolder temp;
  std::string archive = temp.System().string() + "/empty.zip";
  ZipFilePath(P(archive), P(temp.System().string() + "/nothing"));
  std::string zip = ReadFile(archive);
  ASSERT_EQ(zip.size(), 22u);
  EXPECT_EQ(zip.substr(0, 4), std::string("PK\x05\x06", 4));
  EXPECT_EQ(Describe(archive), "None\n");
}

TEST_F(ZipArchive, PreEpochDateIsClampedTo1980) {
  QuivaneFileTests::FileTestFolder temp;
  std::string source = temp.System().string() + "/old.txt";
  WriteFile(source, "old");
  struct utimbuf times = {0, 86400 * 365};  // 1971
  ASSERT_EQ(utime(source.c_str(), &times), 0);
  std::string archive = temp.System().string() + "/old.zip";
  ZipFilePath(P(archive), P(source));
  std::string described = Describe(archive);
  EXPECT_NE(described.find("old.txt 8 0x800 3 5 "), std::string::npos) << described;
  EXPECT_EQ(described.substr(described.size() - 6), " 1980\n") << described;
}

TEST_F(ZipArchive, SourceListPacksInOrderAndRefusesPathsOutsideTheBase) {
  QuivaneFileTests::FileTestFolder temp;
  fs::create_directories(temp.System().string() + "/base/inner");
  WriteFile(temp.System().string() + "/base/one.txt", "1");
  WriteFile(temp.System().string() + "/base/inner/two.txt", "22");
  WriteFile(temp.System().string() + "/outside.txt", "3");
  std::string archive = temp.System().string() + "/list.zip";
  {
    QVEvent event;
    SetZipArchivePath(event, P(archive));
    auto list = GetZipSourceList(event);
    list->push_back(std::make_shared<QVString>(P(temp.System().string() + "/base/one.txt")));
    list->push_back(std::make_shared<QVString>(P(temp.System().string() + "/base/inner")));
    RunZipArchive(event);
    std::string described = Describe(archive);
    EXPECT_EQ(described.find("one.txt"), 5u) << described;
    EXPECT_NE(described.find("inner/two.txt 8"), std::string::npos) << described;
  }
  WriteFile(archive, "previous");
  {
    // The base is the last source's folder, so the first source would climb out with "../".
    QVEvent event;
    SetZipArchivePath(event, P(archive));
    auto list = GetZipSourceList(event);
    list->push_back(std::make_shared<QVString>(P(temp.System().string() + "/outside.txt")));
    list->push_back(std::make_shared<QVString>(P(temp.System().string() + "/base/one.txt")));
    EXPECT_EQ(CodeOf([&] { RunZipArchive(event); }), 1);
  }
  EXPECT_EQ(ReadFile(archive), "previous");
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.System().string()), fs::directory_iterator()), 3);
}

TEST_F(ZipArchive, FailedWriteKeepsThePreviousArchiveAndLeavesNoTemporary) {
  QuivaneFileTests::FileTestFolder temp;
  std::string pack = temp.System().string() + "/pack";
  fs::create_directories(pack);
  std::string archive = temp.System().string() + "/keep.zip";
  WriteFile(archive, "previous");
  // A path that exists at collection but not as a file when opened: a folder would be
  // collected as a folder, so use a dangling link, which exists as a name only.
  fs::create_symlink(temp.System().string() + "/gone", pack + "/link");
  int code = CodeOf([&] { ZipFilePath(P(archive), P(pack)); });
  EXPECT_NE(code, kNoException);
  EXPECT_EQ(ReadFile(archive), "previous");
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.System().string()), fs::directory_iterator()), 2);
}

TEST_F(ZipArchive, EmptySourceIsRefusedAndAccessorsDefaultToEmpty) {
  QVEvent event;
  QVString text = "x";
  GetZipArchivePath(event, text);
  EXPECT_EQ(text.GetLength(), 0);
  EXPECT_TRUE(GetZipSourceList(event)->empty());
  EXPECT_FALSE(IsZipReportProgress(event));
  SetZipReportProgress(event, true);
  SetZipSourcePath(event, "\\tmp\\a");
  EXPECT_TRUE(IsZipReportProgress(event));
  GetZipSourcePath(event, text);
  EXPECT_TRUE(QVString::IsEqual(text, "\\tmp\\a"));

  QuivaneFileTests::FileTestFolder temp;
  QVEvent noSource;
  SetZipArchivePath(noSource, P(temp.System().string() + "/none.zip"));
  EXPECT_EQ(CodeOf([&] { RunZipArchive(noSource); }), 303);
  EXPECT_FALSE(fs::exists(temp.System().string() + "/none.zip"));
}
