#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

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

// What a reader sees in an archive: each regular file's name and data, and the result that
// ended the walk (0 at the end, -1 at damage).
struct Listing {
  std::vector<std::pair<std::string, std::string>> files;
  int end = 0;
};

Listing ReadAll(std::istream& in) {
  Listing listing;
  for (;;) {
    std::string name;
    uint64_t size = 0;
    int result = ReadTarHeader(in, name, size);
    if (result == 2) continue;
    if (result != 1) {
      listing.end = result;
      return listing;
    }
    std::ostringstream data;
    if (ReadTarEntryData(in, data, size) != 1) {
      listing.end = -1;
      return listing;
    }
    listing.files.emplace_back(name, data.str());
  }
}

Listing ReadAll(const std::filesystem::path& archive) {
  std::ifstream in(archive, std::ios::binary);
  return ReadAll(in);
}

std::string Backslashed(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// A header block of any type, checksummed; `field` bytes go to the name field.
std::string RawHeader(const std::string& field, char type, uint64_t size) {
  std::string header(512, '\0');
  header.replace(0, field.size(), field);
  char number[16];
  std::snprintf(number, sizeof number, "%011llo", static_cast<unsigned long long>(size));
  header.replace(124, 11, number);
  header[156] = type;
  header.replace(257, 8,
                 std::string("ustar\0"
                             "00",
                             8));
  std::snprintf(number, sizeof number, "%07o", Checksum(header));
  header.replace(148, 7, number);
  return header;
}

std::string Padded(const std::string& data) {
  return data + std::string((512 - data.size() % 512) % 512, '\0');
}

// A pax record with its own length in front.
std::string PaxRecord(const std::string& key, const std::string& value) {
  std::string body = " " + key + "=" + value + "\n";
  size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) ++length;
  return std::to_string(length) + body;
}

// Writes archives with Python's tarfile: each argument "format,archive,name" adds an entry
// to an archive ("%00" in a name stands for a zero byte, which only a pax path record can
// carry). The data of each entry is "content of " and its name.
const char* kPythonWriter = R"(import io, sys, tarfile
formats = {"gnu": tarfile.GNU_FORMAT, "pax": tarfile.PAX_FORMAT, "ustar": tarfile.USTAR_FORMAT}
archives = {}
for spec in sys.argv[1:]:
    form, path, name = spec.split(",", 2)
    if path not in archives:
        archives[path] = tarfile.open(path, "w", format=formats[form])
    name = name.replace("%00", "\0")
    data = ("content of " + name).encode("utf-8", "surrogateescape")
    info = tarfile.TarInfo("placeholder" if "\0" in name else name)
    if "\0" in name:
        info.pax_headers = {"path": name}
    info.size = len(data)
    archives[path].addfile(info, io.BytesIO(data))
for archive in archives.values():
    archive.close()
)";

// A stream that cannot seek, as a pipe's would be.
class UnseekableBuffer : public std::streambuf {
 public:
  explicit UnseekableBuffer(std::string bytes) : m_bytes(std::move(bytes)) {
    setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
  }

 private:
  std::string m_bytes;
};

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

TEST(TarArchive, LongNamesFromGnuTarAndPythonReadBackWhole) {
  QuivaneFileTests::FileTestFolder folder;
  // Fits the ustar prefix and name fields only when split; the other one fits no field.
  const std::string splittable =
      std::string(60, 'd') + "/" + std::string(60, 'e') + "/file_" + std::string(50, 'f');
  const std::string veryLong = std::string(90, 'g') + "/\xE3\x81\x82" + std::string(90, 'h') + "/" +
                               std::string(90, 'i') + "/last.txt";
  for (const std::string& name : {splittable, veryLong}) {
    std::filesystem::create_directories((folder.System("src") / name).parent_path());
    folder.Write("src/" + name, "content of " + name);
  }
  folder.Write("writer.py", kPythonWriter);
  struct Case {
    const char* tool;
    const char* format;
    bool withVeryLong;  // plain ustar has no room for it
  };
  const Case cases[] = {{"tar", "gnu", true},    {"tar", "pax", true},    {"tar", "ustar", false},
                        {"python", "gnu", true}, {"python", "pax", true}, {"python", "ustar", false}};
  auto archiveOf = [&folder](const Case& c) {
    return folder.System(std::string(c.tool) + "-" + c.format + ".tar");
  };
  auto namesOf = [&](const Case& c) {
    return c.withVeryLong ? std::vector<std::string>{splittable, veryLong}
                          : std::vector<std::string>{splittable};
  };
  std::string python = "python3 " + folder.System("writer.py").string();
  for (const Case& c : cases) {
    bool gnuTar = std::string(c.tool) == "tar";
    std::string tar = "cd " + folder.System("src").string() + " && tar --format=" + c.format + " -cf " +
                      archiveOf(c).string();
    for (const std::string& name : namesOf(c)) {
      if (gnuTar) tar += " " + name;
      if (!gnuTar) python += std::string(" ") + c.format + "," + archiveOf(c).string() + "," + name;
    }
    if (gnuTar) RunCommand(tar);
  }
  RunCommand(python);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.format);
    std::vector<std::string> names = namesOf(c);
    Listing listing = ReadAll(archiveOf(c));
    EXPECT_EQ(listing.end, 0);
    ASSERT_EQ(listing.files.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(listing.files[i].first, Backslashed(names[i]));
      EXPECT_EQ(listing.files[i].second, "content of " + names[i]);
    }
  }
}

TEST(TarArchive, LongNamesOutsideTheTargetAreRefused) {
  QuivaneFileTests::FileTestFolder folder;
  folder.Write("writer.py", kPythonWriter);
  const std::string middle = std::string(120, 'm');
  struct Case {
    std::string name;
    const char* formats[3];
  };
  const Case cases[] = {{"../" + middle + "/x.txt", {"gnu", "pax", "ustar"}},
                        {middle + "/../../x.txt", {"gnu", "pax", "ustar"}},
                        {"/" + middle + "/x.txt", {"gnu", "pax", "ustar"}},
                        {"C:/" + middle + "/x.txt", {"gnu", "pax", "ustar"}},
                        {middle + "/folder/", {"gnu", "pax", "ustar"}},
                        {"safe%00/" + middle + "/../../x.txt", {"pax"}},
                        {"safe%00.txt", {"pax"}}};
  std::string python = "python3 " + folder.System("writer.py").string();
  std::vector<std::filesystem::path> archives;
  for (const Case& c : cases) {
    for (const char* format : c.formats) {
      if (!format) continue;
      archives.push_back(folder.System("unsafe" + std::to_string(archives.size()) + ".tar"));
      python += std::string(" '") + format + "," + archives.back().string() + "," + c.name + "'";
    }
  }
  RunCommand(python);
  for (const std::filesystem::path& archive : archives) {
    SCOPED_TRACE(archive.filename().string());
    std::ifstream in(archive, std::ios::binary);
    ASSERT_TRUE(in.is_open());
    std::string name;
    uint64_t size = 0;
    EXPECT_EQ(ReadTarHeader(in, name, size), -1);
  }
}

TEST(TarArchive, MetadataEntriesAreCheckedLikeHeaders) {
  const std::string end(1024, '\0');
  const std::string data = Padded("abc");
  const std::string longName(150, 'n');
  struct Case {
    const char* what;
    std::string archive;
    std::vector<std::pair<std::string, std::string>> files;
    int end;
  };
  const Case cases[] = {
      {"pax size replaces the size field",
       RawHeader("x", 'x', PaxRecord("size", "3").size()) + Padded(PaxRecord("size", "3")) +
           RawHeader("f", '0', 0) + data + end,
       {{"f", "abc"}},
       0},
      {"the pax path wins over a GNU long name",
       RawHeader("L", 'L', 4) + Padded("gnu") + RawHeader("x", 'x', PaxRecord("path", "pax").size()) +
           Padded(PaxRecord("path", "pax")) + RawHeader("f", '0', 3) + data + end,
       {{"pax", "abc"}},
       0},
      {"a long name applies to one entry only",
       RawHeader("L", 'L', longName.size() + 1) + Padded(longName + '\0') + RawHeader("short1", '0', 3) +
           data + RawHeader("short2", '0', 3) + data + end,
       {{longName, "abc"}, {"short2", "abc"}},
       0},
      {"a long name before a folder is dropped with it",
       RawHeader("L", 'L', longName.size()) + Padded(longName) + RawHeader("dir/", '5', 0) +
           RawHeader("f", '0', 3) + data + end,
       {{"f", "abc"}},
       0},
      {"metadata with no entry behind it", RawHeader("L", 'L', 4) + Padded("gnu") + end, {}, -1},
      {"metadata cut short", RawHeader("L", 'L', 2000) + Padded("gnu"), {}, -1},
      {"implausibly large metadata", RawHeader("L", 'L', (1 << 20) + 1) + Padded("gnu") + end, {}, -1},
      {"empty long name",
       RawHeader("L", 'L', 1) + Padded(std::string(1, '\0')) + RawHeader("f", '0', 3) + data + end,
       {},
       -1},
      {"pax record with a wrong length",
       RawHeader("x", 'x', 12) + Padded("13 path=abc\n") + RawHeader("f", '0', 3) + data + end,
       {},
       -1},
      {"pax record without a key",
       RawHeader("x", 'x', 9) + Padded("9 nokey\n\n") + RawHeader("f", '0', 3) + data + end,
       {},
       -1},
      {"pax size that is no number",
       RawHeader("x", 'x', PaxRecord("size", "3x").size()) + Padded(PaxRecord("size", "3x")) +
           RawHeader("f", '0', 3) + data + end,
       {},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.archive);
    Listing listing = ReadAll(in);
    EXPECT_EQ(listing.files, c.files);
    EXPECT_EQ(listing.end, c.end);
  }
}

TEST(TarArchive, DataCutShortWritesNothing) {
  const std::string archive = Pack("f.txt", std::string(300000, 'y'));
  for (size_t cut : {size_t{513}, size_t{262144 + 512}, size_t{300000 + 511}}) {
    SCOPED_TRACE(cut);
    std::istringstream seekable(archive.substr(0, cut));
    UnseekableBuffer pipeBuffer(archive.substr(0, cut));
    std::istream unseekable(&pipeBuffer);
    for (std::istream* in : {static_cast<std::istream*>(&seekable), &unseekable}) {
      std::string name;
      uint64_t size = 0;
      ASSERT_EQ(ReadTarHeader(*in, name, size), 1);
      std::ostringstream out;
      EXPECT_EQ(ReadTarEntryData(*in, out, size), -1);
      EXPECT_TRUE(out.str().empty());
    }
  }
}
