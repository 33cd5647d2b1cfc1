#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "appcore/plugins/ExportStreamServices.h"
#include "appcore/plugins/FilePlugInServices.h"
#include "appcore/plugins/QVWrapExportStream.h"
#include "foundation/QVFileException.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using namespace QuivanePlugInTests;

namespace {

using StreamCall = int64_t (*)(const void*, int32_t, void*, uint64_t, uint64_t);

enum : int32_t {
  kCreate = 4,
  kRelease = 12,
  kLength = 20,
  kSetLength = 28,
  kWrite8 = 36,
  kWrite16 = 44,
  kWrite32 = 52,
  kWrite64 = 60,
  kWrite16LE = 68,
  kWrite32LE = 76,
  kWrite64LE = 84,
  kWriteBytes = 92,
  kPosition = 100,
  kSetPosition = 108,
  kFlush = 116,
};

// Output of a shell command, for reading files back through independent tools.
std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof(buffer), pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

class ExportStreamServicesTest : public ::testing::Test {
 protected:
  ExportStreamServicesTest()
      : m_library(ProgramPath(STREAM_TEST_PLUGIN)),
        m_call(reinterpret_cast<StreamCall>(m_library.GetFunction("StreamPlugInCall"))),
        m_table(GetFilePlugInServiceTables().exportStream) {}
  void TearDown() override {
    // Nothing may be left for a later test to report.
    EXPECT_EQ(Testing::CodeOf([] { QVWrapExportStream::RethrowPlugInFailure(); }), Testing::kNoException);
  }

  void* Create(const std::string& systemPath) {
    std::u16string path(systemPath.begin(), systemPath.end());
    return reinterpret_cast<void*>(
        m_call(m_table, kCreate, nullptr, reinterpret_cast<uintptr_t>(path.data()), path.size()));
  }
  void* Create() { return Create(File()); }
  int64_t Call(int32_t offset, void* handle, uint64_t a = 0, uint64_t b = 0) {
    return m_call(m_table, offset, handle, a, b);
  }
  void WriteBytes(void* handle, const std::vector<uint8_t>& bytes) {
    Call(kWriteBytes, handle, reinterpret_cast<uintptr_t>(bytes.data()), bytes.size());
  }
  std::string File() const { return folder.System("out.bin").string(); }
  std::string Hex() const { return CommandOutput("xxd -p -c 1000000 " + File()); }

  PlugInTestFolder folder;
  QVModule m_library;
  StreamCall m_call;
  const SExportStreamServiceTable* m_table;
};

}  // namespace

TEST_F(ExportStreamServicesTest, TableHoldsItsSizeAndEveryEntryFourBytesPastAMultipleOfEight) {
  static_assert(sizeof(SExportStreamServiceTable) == 124);
  const auto* bytes = reinterpret_cast<const uint8_t*>(m_table);
  uint32_t size;
  std::memcpy(&size, bytes, 4);
  EXPECT_EQ(size, 124u);
  for (int32_t offset = 4; offset <= 116; offset += 8) {
    void* entry;
    std::memcpy(&entry, bytes + offset, sizeof(entry));
    EXPECT_NE(entry, nullptr) << offset;
  }
  EXPECT_EQ(m_table, GetFilePlugInServiceTables().exportStream);
}

TEST_F(ExportStreamServicesTest, ValuesReachTheFileInTheirByteOrder) {
  void* handle = Create();
  ASSERT_NE(handle, nullptr);
  Call(kWrite32, handle, 0x01020304);
  Call(kWrite16LE, handle, 0x0506);
  Call(kWrite8, handle, 511);
  Call(kWrite16, handle, 0xABCD1234);  // only the low 16 bits
  Call(kWrite32LE, handle, 0xA1B2C3D4);
  Call(kRelease, handle);
  EXPECT_EQ(Hex(), "010203040605ff1234d4c3b2a1\n");
}

TEST_F(ExportStreamServicesTest, SixtyFourBitValuesReadBackThroughPython) {
  void* handle = Create();
  ASSERT_NE(handle, nullptr);
  Call(kWrite64, handle, 0x0102030405060708ULL);
  Call(kWrite64LE, handle, 0xF1E2D3C4B5A69788ULL);
  Call(kRelease, handle);
  const std::string read = CommandOutput(
      "python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
      "print(len(d), hex(struct.unpack('>Q', d[:8])[0]), "
      "hex(struct.unpack('<Q', d[8:16])[0]))\" " +
      File());
  EXPECT_EQ(read, "16 0x102030405060708 0xf1e2d3c4b5a69788\n");
}

TEST_F(ExportStreamServicesTest, PositionAfterSetPositionIsTheNewOneBeforeAnythingIsWritten) {
  void* handle = Create();
  WriteBytes(handle, {1, 2, 3, 4, 5, 6});
  Call(kSetPosition, handle, 2);  // inside the buffered part
  EXPECT_EQ(Call(kPosition, handle), 2);
  Call(kWrite8, handle, 9);
  Call(kSetPosition, handle, 10);  // beyond it: taken at the next flush
  EXPECT_EQ(Call(kPosition, handle), 10);
  Call(kWrite8, handle, 7);
  EXPECT_EQ(Call(kPosition, handle), 11);
  Call(kRelease, handle);
  EXPECT_EQ(Hex(), "0102090405060000000007\n");
}

TEST_F(ExportStreamServicesTest, LengthCountsBufferedBytesAndSetLengthDoesNotWriteThem) {
  void* handle = Create();
  WriteBytes(handle, {1, 2, 3});
  EXPECT_EQ(Call(kLength, handle), 3);  // flushed first
  WriteBytes(handle, {4, 5});
  EXPECT_EQ(Call(kSetLength, handle, 0), 1);
  EXPECT_EQ(std::filesystem::file_size(File()), 0u);  // at once, the buffer untouched
  Call(kFlush, handle);
  // The two buffered bytes land at their positions, the file grows to cover them.
  EXPECT_EQ(Hex(), "0000000405\n");
  Call(kRelease, handle);
}

TEST_F(ExportStreamServicesTest, ReleaseWritesOutBytesBufferedAfterSetLength) {
  void* handle = Create();
  WriteBytes(handle, {1, 2});
  Call(kSetLength, handle, 0);
  Call(kRelease, handle);
  EXPECT_EQ(Hex(), "0102\n");
}

TEST_F(ExportStreamServicesTest, BlockLargerThanTheBufferIsWrittenAtTheCurrentPosition) {
  void* handle = Create();
  WriteBytes(handle, {0xAA, 0xBB});
  std::vector<uint8_t> block(200000);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  WriteBytes(handle, block);
  EXPECT_EQ(std::filesystem::file_size(File()), 200002u);  // written directly, not buffered
  EXPECT_EQ(Call(kPosition, handle), 200002);
  Call(kRelease, handle);
  const std::string content = folder.Read("out.bin");
  ASSERT_EQ(content.size(), 200002u);
  EXPECT_EQ(static_cast<uint8_t>(content[0]), 0xAA);
  EXPECT_EQ(std::memcmp(content.data() + 2, block.data(), block.size()), 0);
}

TEST_F(ExportStreamServicesTest, AnExistingFileIsReplacedNotOverlaid) {
  folder.Write("out.bin", "0123456789");
  void* handle = Create();
  Call(kWrite8, handle, 0x41);
  Call(kRelease, handle);
  EXPECT_EQ(folder.Read("out.bin"), "A");
}

TEST_F(ExportStreamServicesTest, BadArgumentsDoNothing) {
  EXPECT_EQ(Create(folder.System("missing/out.bin").string()), nullptr);
  EXPECT_EQ(Create(""), nullptr);
  EXPECT_EQ(Call(kCreate, nullptr, 0, 5), 0);  // null path

  int unknown = 0;
  for (void* handle : {static_cast<void*>(nullptr), static_cast<void*>(&unknown)}) {
    EXPECT_EQ(Call(kLength, handle), -1);
    EXPECT_EQ(Call(kPosition, handle), -1);
    EXPECT_EQ(Call(kSetLength, handle, 0), 0);
    Call(kWrite32, handle, 1);
    Call(kFlush, handle);
    Call(kRelease, handle);
  }
  EXPECT_EQ(unknown, 0);

  void* handle = Create();
  uint8_t byte = 1;
  Call(kWriteBytes, handle, reinterpret_cast<uintptr_t>(&byte), static_cast<uint64_t>(-1));
  Call(kWriteBytes, handle, 0, 4);
  EXPECT_EQ(Call(kPosition, handle), 0);
  Call(kRelease, handle);
  Call(kRelease, handle);  // a second release of the same handle is ignored
  EXPECT_EQ(std::filesystem::file_size(File()), 0u);
}

TEST_F(ExportStreamServicesTest, RefusedWriteFailsTheCallAndStopsTheHandle) {
  void* handle = Create("/dev/full");
  ASSERT_NE(handle, nullptr);
  Call(kWrite32, handle, 1);
  Call(kFlush, handle);  // the device refuses: kept, nothing thrown into the plug-in
  EXPECT_EQ(Call(kLength, handle), -1);
  EXPECT_EQ(Call(kPosition, handle), -1);
  Call(kRelease, handle);
  bool isFile = false;
  EXPECT_EQ(Testing::CodeOf([] { QVWrapExportStream::RethrowPlugInFailure(); }, &isFile), 101);
  EXPECT_TRUE(isFile);
}

TEST_F(ExportStreamServicesTest, FailureOnReleaseIsReportedToo) {
  void* handle = Create("/dev/full");
  ASSERT_NE(handle, nullptr);
  Call(kWrite8, handle, 1);
  Call(kRelease, handle);
  EXPECT_EQ(Testing::CodeOf([] { QVWrapExportStream::RethrowPlugInFailure(); }), 101);
}
