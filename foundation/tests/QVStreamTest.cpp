#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVString.h"
#include "foundation/tests/AddressSpaceLimit.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
namespace fs = std::filesystem;

namespace {

using Quivane::Testing::CodeOf;
using Quivane::Testing::kNoException;

std::string Contents(const QVDataStream& stream, int64_t length) {
  return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(length));
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qvstreamXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_folder, ignored);
  }

  fs::path Path(const std::string& name) const { return m_folder / name; }
  QVString QPath(const std::string& name) const { return QVString(Path(name).c_str()); }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path m_folder;
};

using QVFileStreamTest = TempFolder;

}  // namespace

TEST(QVDataStream, StartsEmptyWithA64KiBHint) {
  QVDataStream stream;
  EXPECT_EQ(stream.GetBufferSizeHint(), 65536);
  EXPECT_TRUE(stream.IsReadable());
  EXPECT_TRUE(stream.IsWritable());
  EXPECT_EQ(stream.GetLength(), 0);
  EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(QVDataStream, WritesDoNotMoveThePosition) {
  QVDataStream stream;
  stream.Write("abcd", 4);
  stream.Write("XY", 2);
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_EQ(stream.GetLength(), 4);
  EXPECT_EQ(Contents(stream, 4), "XYcd");

  char read[3] = {};
  stream.Seek(1);
  stream.Read(read, 3);
  EXPECT_EQ(std::string(read, 3), "Ycd");
  EXPECT_EQ(stream.GetPosition(), 1);
}

TEST(QVDataStream, SequentialWritesGrowTheStorageGeometrically) {
  // A buffered writer appends 64 KiB at a time; each growth copies what was written,
  // so the number of growths must stay logarithmic in the length.
  QVDataStream stream;
  const std::string piece(65536, 'p');
  int growths = 0;
  int32_t capacity = -1;
  for (int i = 0; i < 256; ++i) {
    stream.Seek(stream.GetLength());
    stream.Write(piece.data(), static_cast<int32_t>(piece.size()));
    QVData data;
    stream.SwapData(data);
    if (data.GetCapacity() != capacity) ++growths;
    capacity = data.GetCapacity();
    stream.SwapData(data);
  }
  EXPECT_EQ(stream.GetLength(), 256 * 65536);
  EXPECT_LE(growths, 24);  // growing by the slack alone would grow 256 times
}

TEST(QVDataStream, ReserveStaysProportionalToTheLength) {
  // The storage grows only when a write passes its capacity, so many appends that fit
  // leave the capacity alone and it never exceeds about twice the bytes held.
  struct Case {
    int32_t pieceSize;
    int appends;
  };
  for (Case c : {Case{1, 5000}, Case{100, 2000}, Case{65536, 20}}) {
    SCOPED_TRACE(c.pieceSize);
    QVDataStream stream;
    std::string expected;
    for (int i = 0; i < c.appends; ++i) {
      std::string piece(static_cast<size_t>(c.pieceSize), static_cast<char>('a' + i % 26));
      stream.Seek(stream.GetLength());
      stream.Write(piece.data(), c.pieceSize);
      expected += piece;
    }
    QVData data;
    stream.SwapData(data);
    ASSERT_EQ(data.GetSize(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetBuffer()), expected.size()), expected);
    EXPECT_LE(data.GetCapacity(), 2 * (data.GetSize() + 1024));
  }
}

TEST(QVDataStreamDeathTest, WritingALargeStreamFitsAModestAddressSpaceLimit) {
  if (QuivaneTests::kAddressSanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
  // In a child process: 64 MiB written through the buffered writer with 512 MiB of address
  // space to spare. Reserving far beyond the bytes held runs out and ends with code 1.
  EXPECT_EXIT(
      {
        if (!QuivaneTests::LimitAddressSpace(rlim_t{512} << 20)) std::_Exit(2);
        try {
          auto stream = std::make_shared<QVDataStream>();
          const std::string chunk(4096, 'c');
          {
            QVExportStream writer(stream);
            for (int i = 0; i < (64 << 20) / 4096; ++i) writer.WriteBytes(chunk.data(), 4096);
            writer.Flush();
          }
          std::_Exit(stream->GetLength() == (64 << 20) ? 0 : 3);
        } catch (const std::bad_alloc&) {
          std::_Exit(1);
        }
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(QVDataStream, WritesThatFitTheCapacityKeepTheStorage) {
  // Doubling on every append past the end would hand out ever larger blocks and copy the
  // bytes each time, even into room reserved for exactly these writes.
  QVDataStream stream;
  QVData reserved;
  reserved.Reserve(1 << 20);
  const uint8_t* storage = reserved.GetBuffer();
  stream.SwapData(reserved);
  const std::string piece(65536, 'r');
  for (int i = 0; i < 16; ++i) {
    stream.Seek(stream.GetLength());
    stream.Write(piece.data(), static_cast<int32_t>(piece.size()));
  }
  QVData written;
  stream.SwapData(written);
  EXPECT_EQ(written.GetSize(), 1 << 20);
  EXPECT_EQ(written.GetCapacity(), 1 << 20);
  EXPECT_EQ(written.GetBuffer(), storage);
}

TEST(QVDataStream, WritingBeyondTheEndFillsTheGapWithZeros) {
  QVDataStream stream;
  stream.Seek(10);
  stream.Write("wxyz", 4);
  EXPECT_EQ(stream.GetLength(), 14);
  EXPECT_EQ(Contents(stream, 14), std::string(10, '\0') + "wxyz");
}

TEST(QVDataStream, RefusesReadsAndPositionsOutOfRange) {
  QVDataStream stream;
  stream.Write("abc", 3);
  char byte = 0;
  stream.Seek(3);
  EXPECT_EQ(CodeOf([&] { stream.Read(&byte, 1); }), 2);
  stream.Seek(2);
  EXPECT_EQ(CodeOf([&] { stream.Read(&byte, 2); }), 2);
  EXPECT_EQ(CodeOf([&] { stream.Seek(uint64_t{1} << 31); }), 2);
  EXPECT_EQ(CodeOf([&] { stream.Seek((uint64_t{1} << 31) - 1); }), kNoException);
  EXPECT_EQ(stream.GetPosition(), (int64_t{1} << 31) - 1);
  EXPECT_EQ(CodeOf([&] { stream.Write("a", 1); }), 2);
  EXPECT_EQ(CodeOf([&] { stream.SetLength(uint64_t{1} << 31); }), 2);
  EXPECT_EQ(stream.GetLength(), 3);
}

TEST(QVDataStream, SetLengthAndSwapDataExchangeTheBytes) {
  QVDataStream stream;
  stream.Write("abcdef", 6);
  stream.Seek(5);
  stream.SetLength(2);
  EXPECT_EQ(stream.GetLength(), 2);
  EXPECT_EQ(stream.GetPosition(), 5);

  QVData taken;
  stream.SwapData(taken);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(taken.GetBuffer()), 2), "ab");
  EXPECT_EQ(stream.GetLength(), 0);

  QVData prepared("prepared", 8);
  stream.SwapData(prepared);
  char read[8];
  stream.Seek(0);
  stream.Read(read, 8);
  EXPECT_EQ(std::string(read, 8), "prepared");
}

TEST_F(QVFileStreamTest, OpenModesCreateOrRequireTheFile) {
  WriteFile("existing", "kept");
  struct Case {
    const char* name;
    int32_t mode;
    int expectedCode;
  } cases[] = {
      {"existing", QVFileHandle::kCreateNew, 103},
      {"missing", QVFileHandle::kOpenExisting, 103},
      {"existing", QVFileHandle::kOpenExisting, kNoException},
      {"existing", QVFileHandle::kOpenAlways, kNoException},
      {"created-always", QVFileHandle::kOpenAlways, kNoException},
      {"created-new", QVFileHandle::kCreateNew, kNoException},
      {"no-folder/file", QVFileHandle::kOpenAlways, 103},
  };
  for (const Case& c : cases) {
    bool fileKind = false;
    int code =
        CodeOf([&] { QVFileStream(QPath(c.name), c.mode, QVFileHandle::kAccessReadWrite, 0); }, &fileKind);
    EXPECT_EQ(code, c.expectedCode) << c.name << " mode " << c.mode;
    if (code != kNoException) {
      EXPECT_TRUE(fileKind) << c.name;
    }
  }
  EXPECT_EQ(ReadFile("existing"), "kept");
  EXPECT_TRUE(fs::exists(Path("created-always")));
  EXPECT_TRUE(fs::exists(Path("created-new")));
  EXPECT_FALSE(fs::exists(Path("missing")));
}

TEST_F(QVFileStreamTest, AccessKindsDecideDirectionAndSharing) {
  WriteFile("data", "0123456789");
  struct Case {
    int32_t kind;
    bool readable;
    bool writable;
  } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {4, true, false}};
  for (const Case& c : cases) {
    QVFileStream stream(QPath("data"), QVFileHandle::kOpenExisting, c.kind, 0);
    EXPECT_EQ(stream.IsReadable(), c.readable) << c.kind;
    EXPECT_EQ(stream.IsWritable(), c.writable) << c.kind;
  }

  {
    QVFileStream firstReader(QPath("data"), QVFileHandle::kOpenExisting, QVFileHandle::kAccessSharedRead, 0);
    EXPECT_EQ(CodeOf([&] { QVFileHandle(QPath("data"), 2, QVFileHandle::kAccessSharedRead, 0); }),
              kNoException);
    EXPECT_EQ(CodeOf([&] { QVFileHandle(QPath("data"), 2, QVFileHandle::kAccessReadWrite, 0); }), 103);
    EXPECT_EQ(CodeOf([&] { QVFileHandle(QPath("data"), 2, QVFileHandle::kAccessRead, 0); }), 103);
  }
  {
    QVFileHandle exclusive(QPath("data"), 2, QVFileHandle::kAccessRead, 0);
    EXPECT_EQ(CodeOf([&] { QVFileHandle(QPath("data"), 2, QVFileHandle::kAccessRead, 0); }), 103);
    EXPECT_EQ(CodeOf([&] { QVFileHandle(QPath("data"), 2, QVFileHandle::kAccessSharedRead, 0); }), 103);
  }
  EXPECT_EQ(CodeOf([&] { QVFileHandle(QPath("data"), 2, QVFileHandle::kAccessWrite, 0); }), kNoException);
}

TEST_F(QVFileStreamTest, ReadsAndWritesMoveThePosition) {
  {
    QVFileStream stream(QPath("file"), QVFileHandle::kCreateNew, QVFileHandle::kAccessReadWrite, 0);
    stream.Write("hello ", 6);
    stream.Write("world", 5);
    EXPECT_EQ(stream.GetPosition(), 11);
    EXPECT_EQ(stream.GetLength(), 11);
    stream.Seek(6);
    char read[5];
    stream.Read(read, 5);
    EXPECT_EQ(std::string(read, 5), "world");
    EXPECT_EQ(stream.GetPosition(), 11);
  }
  EXPECT_EQ(ReadFile("file"), "hello world");
}

TEST_F(QVFileStreamTest, ShortReadRaisesCode100) {
  WriteFile("short", "abc");
  QVFileStream stream(QPath("short"), QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
  char read[8];
  bool fileKind = false;
  stream.Seek(1);
  EXPECT_EQ(CodeOf([&] { stream.Read(read, 4); }, &fileKind), 100);
  EXPECT_TRUE(fileKind);
  stream.Seek(0);
  stream.Read(read, 3);
  EXPECT_EQ(std::string(read, 3), "abc");
  EXPECT_EQ(CodeOf([&] { stream.Read(read, 1); }), 100);
}

TEST_F(QVFileStreamTest, FolderInPlaceOfTheFileCannotBeOpened) {
  fs::create_directory(Path("folder"));
  for (int32_t kind : {1, 2, 3, 4}) {
    bool fileKind = false;
    EXPECT_EQ(CodeOf([&] { QVFileStream(QPath("folder"), QVFileHandle::kOpenAlways, kind, 0); }, &fileKind),
              103)
        << kind;
    EXPECT_TRUE(fileKind);
  }
}

TEST_F(QVFileStreamTest, PathsWithoutAFileNameFormAreRefused) {
  const char16_t zeroInside[] = u"name\0tail";
  QVString withZero = QPath("");
  withZero.Append(zeroInside, 9);
  QVString loneSurrogate = QPath("x");
  const char16_t surrogate = 0xD800;
  loneSurrogate.Append(&surrogate, 1);
  EXPECT_EQ(CodeOf([&] { QVFileHandle(withZero, QVFileHandle::kOpenAlways, 3, 0); }), 103);
  EXPECT_FALSE(fs::exists(Path("name")));
  EXPECT_EQ(CodeOf([&] { QVFileHandle(loneSurrogate, QVFileHandle::kOpenAlways, 3, 0); }), 103);
  EXPECT_EQ(CodeOf([&] { QVFileHandle(QVString(), QVFileHandle::kOpenAlways, 3, 0); }), 103);
}

TEST_F(QVFileStreamTest, NamesReachTheSystemAsUTF8) {
  QVString path = QPath("");
  path.Append(QVString(u"\u00E9t\u00E9-\u6F2B\u753B.bin"));
  { QVFileStream(path, QVFileHandle::kCreateNew, QVFileHandle::kAccessWrite, 0).Write("x", 1); }
  EXPECT_EQ(ReadFile("\xC3\xA9t\xC3\xA9-\xE6\xBC\xAB\xE7\x94\xBB.bin"), "x");
}

TEST_F(QVFileStreamTest, ProgramPathsInBackslashFormNameSystemFiles) {
  // The program holds "/tmp/x" as "\\tmp\\x"; a handle must open the same file either way.
  QVString slashed = QPath("both.bin");
  QVString backslashed;
  SlashToBackslash(backslashed, slashed);
  { QVFileStream(backslashed, QVFileHandle::kCreateNew, QVFileHandle::kAccessWrite, 0).Write("b", 1); }
  EXPECT_EQ(ReadFile("both.bin"), "b");
  for (const char16_t* unusable : {u"C:\\x.bin", u"\\\\host\\share\\x.bin"}) {
    EXPECT_EQ(CodeOf([&] {
                QVFileStream(QVString(unusable), QVFileHandle::kOpenAlways, QVFileHandle::kAccessWrite, 0);
              }),
              103);
  }
}

TEST_F(QVFileStreamTest, WriteRefusedByTheDeviceRaisesCode101) {
  QVFileStream full(QVString("/dev/full"), QVFileHandle::kOpenExisting, QVFileHandle::kAccessWrite, 0);
  bool fileKind = false;
  EXPECT_EQ(CodeOf([&] { full.Write("abc", 3); }, &fileKind), 101);
  EXPECT_TRUE(fileKind);
}

TEST_F(QVFileStreamTest, WriteCutShortByTheFileSizeLimitRaisesCode101) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  int code = 0;
  {
    QVFileStream stream(QPath("limited"), QVFileHandle::kCreateNew, QVFileHandle::kAccessWrite, 0);
    rlimit limited = saved;
    limited.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    code = CodeOf([&] { stream.Write("0123456789abcdef", 16); });
    setrlimit(RLIMIT_FSIZE, &saved);
  }
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(ReadFile("limited"), "0123456789");
}

TEST_F(QVFileStreamTest, SetLengthKeepsThePosition) {
  QVFileStream stream(QPath("sized"), QVFileHandle::kCreateNew, QVFileHandle::kAccessReadWrite, 0);
  stream.Write("0123456789", 10);
  stream.SetLength(4);
  EXPECT_EQ(stream.GetLength(), 4);
  EXPECT_EQ(stream.GetPosition(), 10);
  stream.SetLength(6);
  EXPECT_EQ(ReadFile("sized"), std::string("0123") + std::string(2, '\0'));

  WriteFile("readonly-access", "abc");
  QVFileStream reader(QPath("readonly-access"), QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
  EXPECT_EQ(CodeOf([&] { reader.SetLength(1); }), 102);
  EXPECT_EQ(ReadFile("readonly-access"), "abc");
}

TEST_F(QVFileStreamTest, HandleSeeksFromEveryOrigin) {
  WriteFile("seek", "0123456789");
  QVFileHandle handle(QPath("seek"), QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
  char byte = 0;
  EXPECT_TRUE(handle.Seek(static_cast<uint64_t>(-3), 2));
  EXPECT_EQ(handle.GetPosition(), 7);
  EXPECT_TRUE(handle.Seek(static_cast<uint64_t>(-2), 1));
  EXPECT_EQ(handle.Read(&byte, 1), 1);
  EXPECT_EQ(byte, '5');
  EXPECT_FALSE(handle.Seek(static_cast<uint64_t>(-100), 1));
  EXPECT_EQ(handle.GetPosition(), 6);
  EXPECT_TRUE(handle.Seek(4, 0));
  char rest[16];
  EXPECT_EQ(handle.Read(rest, 16), 6);
  EXPECT_EQ(handle.Read(rest, 0), 0);
  EXPECT_EQ(handle.Read(rest, -1), 0);
  EXPECT_EQ(handle.Write("x", 1), 0);
  EXPECT_EQ(handle.GetSize(), 10);
}

TEST_F(QVFileStreamTest, FlagsShapeTheFile) {
  {
    QVFileHandle temporary(QPath("temporary"), QVFileHandle::kCreateNew, QVFileHandle::kAccessWrite,
                           QVFileHandle::kFlagDeleteOnClose);
    EXPECT_EQ(temporary.Write("abc", 3), 3);
    EXPECT_TRUE(fs::exists(Path("temporary")));
  }
  EXPECT_FALSE(fs::exists(Path("temporary")));

  {
    QVFileHandle readOnly(QPath("readonly"), QVFileHandle::kCreateNew, QVFileHandle::kAccessWrite,
                          QVFileHandle::kFlagReadOnly);
  }
  struct stat status {};
  ASSERT_EQ(stat(Path("readonly").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0222, 0u);
}
