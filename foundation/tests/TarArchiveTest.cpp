#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/TarArchive.h"
#include "foundation/tests/FileTestFolder.h"

using namespace Quivane;

namespace {

std::string Pack(const std::string& name, const std::string& data, const std::string& owner = "artist",
                 uint32_t time = 0x5F000000) {
  std::istringstream in(data);
  std::ostringstream out;
  EXPECT_TRUE(WriteTarEntry(owner, name, in, out, time));
  return out.str();
}

unsigned Checksum(const std::string& header) {
  unsigned sum = 0;
  for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  return sum;
}

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  return output;
}

}  // namespace

TEST(TarArchive, HeaderFieldsAndBlockSizes) {
  struct Case {
    size_t dataSize;
    size_t archiveSize;
    const char* sizeField;
  };
  const Case cases[] = {{0, 512, "00000000000"},
                        {1, 1024, "00000000001"},
                        {512, 1024, "00000001000"},
                        {513, 1536, "00000001001"}};
  for (const Case& c : cases) {
    std::string archive = Pack("a\\b.txt", std::string(c.dataSize, 'x'));
    ASSERT_EQ(archive.size(), c.archiveSize) << c.dataSize;
    EXPECT_EQ(archive.substr(0, 8), std::string("a/b.txt\0", 8));
    EXPECT_EQ(archive.substr(100, 8), std::string("0000777\0", 8));
    EXPECT_EQ(archive.substr(124, 12), std::string(c.sizeField) + '\0');
    EXPECT_EQ(archive.substr(136, 12), std::string("13700000000\0", 12));
    EXPECT_EQ(archive[156], '0');
    EXPECT_EQ(archive.substr(257, 8), std::string("ustar\0"
                                                  "00",
                                                  8));
    EXPECT_EQ(std::strtoul(archive.substr(148, 7).c_str(), nullptr, 8), Checksum(archive));
    EXPECT_EQ(archive.substr(265, 7), std::string("artist\0", 7));
    EXPECT_EQ(archive.find_first_not_of('\0', 512 + c.dataSize), std::string::npos);
  }
}

TEST(TarArchive, LongOwnerIsCutTo31Bytes) {
  std::string archive = Pack("f", "1", std::string(40, 'o'));
  EXPECT_EQ(archive.substr(265, 32), std::string(31, 'o') + '\0');
}

TEST(TarArchive, RoundTripOfSeveralEntries) {
  std::ostringstream out;
  const std::pair<std::string, std::string> entries[] = {
      {"folder\\one.bin", std::string(700, '\x01')}, {"empty", ""}, {"\xE3\x81\x82.txt", "kana"}};
  for (const auto& [name, data] : entries) {
    std::istringstream in(data);
    ASSERT_TRUE(WriteTarEntry("me", name, in, out, 1));
  }
  ASSERT_TRUE(WriteTarEnd(out));
  std::istringstream in(out.str());
  for (const auto& [name, data] : entries) {
    std::string readName;
    uint64_t size = 0;
    ASSERT_EQ(ReadTarHeader(in, readName, size), 1);
    EXPECT_EQ(readName, name);
    std::ostringstream content;
    ASSERT_EQ(ReadTarEntryData(in, content, size), 1);
    EXPECT_EQ(content.str(), data);
  }
  std::string name;
  uint64_t size = 0;
  EXPECT_EQ(ReadTarHeader(in, name, size), 0);
}

TEST(TarArchive, DamagedOrTruncatedArchivesAreRefused) {
  std::string archive = Pack("f.txt", std::string(600, 'y'));
  {
    std::string bad = archive;
    bad[150] = bad[150] == '1' ? '2' : '1';
    std::istringstream in(bad);
    std::string name;
    uint64_t size;
    EXPECT_EQ(ReadTarHeader(in, name, size), -1);
  }
  {
    std::string noChecksum = std::string(512, '\0');
    noChecksum[0] = 'x';
    std::istringstream in(noChecksum);
    std::string name;
    uint64_t size;
    EXPECT_EQ(ReadTarHeader(in, name, size), -1);
  }
  {
    std::istringstream in(archive.substr(0, 800));
    std::string name;
    uint64_t size;
    ASSERT_EQ(ReadTarHeader(in, name, size), 1);
    std::ostringstream out;
    EXPECT_EQ(ReadTarEntryData(in, out, size), -1);
  }
}

TEST(TarArchive, WriterRefusesWhatTheFormatCannotHold) {
  std::istringstream in("data");
  std::ostringstream out;
  EXPECT_FALSE(WriteTarEntry("me", std::string(101, 'n'), in, out, 0));
  EXPECT_TRUE(out.str().empty());
  EXPECT_TRUE(WriteTarEntry("me", std::string(100, 'n'), in, out, 0));
  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  std::istringstream again("data");
  EXPECT_FALSE(WriteTarEntry("me", "n", again, failed, 0));
  EXPECT_FALSE(WriteTarEnd(failed));
}

TEST(TarArchive, ReaderRefusesNamesOutsideTheTarget) {
  for (const char* name : {"/etc/passwd", "../up.txt", "a/../../b", "C:\\x"}) {
    // Built by hand: the writer would take such names, the reader must not.
    std::string archive = Pack("placeholder", "x");
    std::string header = archive.substr(0, 512);
    std::fill(header.begin(), header.begin() + 100, '\0');
    std::copy(name, name + std::strlen(name), header.begin());
    char text[8];
    std::snprintf(text, sizeof text, "%07o", Checksum(header));
    std::copy(text, text + 7, header.begin() + 148);
    std::istringstream in(header + archive.substr(512));
    std::string readName;
    uint64_t size;
    EXPECT_EQ(ReadTarHeader(in, readName, size), -1) << name;
  }
}

TEST(TarArchive, GnuTarListsOurArchiveAndWeReadItsArchive) {
  QuivaneFileTests::FileTestFolder folder;
  std::filesystem::path ours = folder.System() / "ours.tar";
  {
    std::ofstream out(ours, std::ios::binary);
    std::istringstream in("hello");
    ASSERT_TRUE(WriteTarEntry("me", "dir\\hello.txt", in, out, 1000000));
    ASSERT_TRUE(WriteTarEnd(out));
  }
  std::string listing = RunCommand("tar -tvf " + ours.string() + " 2>&1");
  EXPECT_NE(listing.find("dir/hello.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" 5 "), std::string::npos) << listing;

  std::filesystem::create_directories(folder.System() / "src" / "sub");
  std::ofstream(folder.System() / "src" / "sub" / "a.txt") << "abc";
  std::filesystem::path theirs = folder.System() / "theirs.tar";
  RunCommand("cd " + (folder.System() / "src").string() + " && tar --format=ustar -cf " + theirs.string() +
             " --no-recursion sub sub/a.txt");
  std::ifstream in(theirs, std::ios::binary);
  std::string name;
  uint64_t size = 0;
  EXPECT_EQ(ReadTarHeader(in, name, size), 2);  // the folder entry is skipped
  ASSERT_EQ(ReadTarHeader(in, name, size), 1);
  EXPECT_EQ(name, "sub\\a.txt");
  std::ostringstream content;
  ASSERT_EQ(ReadTarEntryData(in, content, size), 1);
  EXPECT_EQ(content.str(), "abc");
  EXPECT_EQ(ReadTarHeader(in, name, size), 0);
}
