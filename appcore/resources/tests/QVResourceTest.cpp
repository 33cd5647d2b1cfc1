#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "appcore/resources/QVImportResourceStream.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVImportStream.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/QVVOffscreen.h"

using namespace Quivane;
using namespace QuivaneResourceTests;
using Quivane::Testing::CodeOf;
using QuivaneFileTests::FileTestFolder;

namespace {

constexpr uint32_t kGroup7Item19 = 458771;

std::u16string Text(const QVString& text) { return text.ToU16String(); }

std::u16string StringOf(const QVResource::Pointer& resource, uint32_t id) {
  QVString out;
  QVResource::GetString(out, id, resource);
  return Text(out);
}

// A file with one group 7 whose only kind is an empty string table, followed by the bytes
// of one more entry and its string: raising the count to 1 makes the string appear.
std::string FileWithEmptyStringTable(uint32_t count) {
  Bytes bytes;
  bytes.U32(1).U32(1).U32(16).U32(16);      // top level: group table at 16
  bytes.U32(1).U32(7).U32(32).U32(16);      // group 7: kind table at 32
  bytes.U32(1).U32(1).U32(48).U32(16);      // kind 1: item table at 48
  bytes.U32(count).U32(19).U32(64).U32(6);  // item 19 at 64
  bytes.U32(2).Raw("hi");
  return bytes.Get();
}

class QVResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override {
    QVResource::SetImageDecoder(nullptr);
    QVResource::SetMenuReader(nullptr);
    QVIdentifierRegistry::Destroy();
  }

  FileTestFolder m_folder;
};

}  // namespace

TEST_F(QVResourceTest, ResourceIdsAddressGroupAndItem) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(
    group 7 { string 19 "seven-nineteen"  string 20 "seven-twenty"  string 0 "" }
    group 19 { string 7 "nineteen-seven" }
  )"));
  EXPECT_EQ(StringOf(resource, kGroup7Item19), u"seven-nineteen");
  EXPECT_EQ(StringOf(resource, (19 << 16) | 7), u"nineteen-seven");
  EXPECT_EQ(StringOf(resource, 7 << 16), u"") << "a string of length 0";
  QVString out("kept");
  EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, (7 << 16) | 18, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, (8 << 16) | 19, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, kGroup7Item19, nullptr); }), 2);
  EXPECT_EQ(Text(out), u"kept");
}

TEST_F(QVResourceTest, StringsOfAGroupAreReadTogetherOnFirstNeed) {
  const char* source = R"(group 7 { string 19 "first"  string 20 "second" }  group 8 { string 1 "other" })";
  auto resource = ResourceOver(m_folder, WrittenBytes(source));
  EXPECT_EQ(StringOf(resource, kGroup7Item19), u"first");
  // The same layout with other texts, written into the open file.
  std::string changed =
      WrittenBytes(R"(group 7 { string 19 "FIRST"  string 20 "SECOND" }  group 8 { string 1 "OTHER" })");
  m_folder.Write("module", changed);
  EXPECT_EQ(StringOf(resource, kGroup7Item19 + 1), u"second") << "read with its group's first string";
  EXPECT_EQ(StringOf(resource, (8 << 16) | 1), u"OTHER") << "another group is read on its own first need";
  EXPECT_EQ(StringOf(std::make_shared<QVResource>(m_folder.Path("module")), kGroup7Item19 + 1), u"SECOND");
}

TEST_F(QVResourceTest, AnEmptyStringTableIsReadAgainOnEveryRequest) {
  auto resource = ResourceOver(m_folder, FileWithEmptyStringTable(0));
  QVString out;
  EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, kGroup7Item19, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, kGroup7Item19, resource); }), 2);
  m_folder.Write("module", FileWithEmptyStringTable(1));
  EXPECT_EQ(StringOf(resource, kGroup7Item19), u"hi");
}

TEST_F(QVResourceTest, TruncatedFilesAndMalformedTextFailWithCode1) {
  std::string bytes = WrittenBytes(R"(group 7 { string 19 "a longer text at the end" })");
  QVString out;
  for (size_t cut : {size_t{2}, size_t{20}, bytes.size() - 3}) {
    auto resource = ResourceOver(m_folder, bytes.substr(0, cut), "cut" + std::to_string(cut));
    EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, kGroup7Item19, resource); }), 1) << cut;
  }
  auto bad = ResourceOver(m_folder, WrittenBytes(R"(group 7 { string 19 "ok"  string 20 "\xC3" })"), "bad");
  EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, kGroup7Item19, bad); }), 1);
  EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, kGroup7Item19, bad); }), 1)
      << "a group that failed to read keeps nothing half-read";
}

TEST_F(QVResourceTest, TheFileIsOpenedByTheFirstOperation) {
  auto resource = std::make_shared<QVResource>(m_folder.Path("absent"));
  QVString out;
  bool isFileException = false;
  EXPECT_EQ(CodeOf([&] { QVResource::GetString(out, kGroup7Item19, resource); }, &isFileException), 103);
  EXPECT_TRUE(isFileException);
}

TEST_F(QVResourceTest, ImagesAreDecodedOnceAndSharedByEveryCaller) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(group 3 { image 4 "tiny.png"  string 1 "s" })"));
  int decoded = 0;
  std::string seen;
  QVResource::SetImageDecoder([&](QVImportStream& stream, int64_t position, int32_t length) {
    ++decoded;
    seen.resize(static_cast<size_t>(length));
    stream.SetPosition(position);
    stream.ReadBytes(seen.data(), length);
    return QVVOffscreen::CreateShared();
  });
  std::shared_ptr<QVVOffscreen> first = QVResource::GetImage((3 << 16) | 4, resource);
  std::shared_ptr<QVVOffscreen> second = QVResource::GetImage((3 << 16) | 4, resource);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(decoded, 1);
  std::ifstream in(std::string(QV_TEST_SOURCE_DIR) + "/tiny.png", std::ios::binary);
  EXPECT_EQ(seen, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  EXPECT_EQ(CodeOf([&] { QVResource::GetImage((3 << 16) | 1, resource); }), 2) << "a string is no image";
}

TEST_F(QVResourceTest, ImagesThatDoNotDecodeFailWithCode1AndAreTriedAgain) {
  std::string bytes = WrittenBytes(R"(group 3 { image 4 "tiny.png" })");
  auto resource = ResourceOver(m_folder, bytes);
  EXPECT_EQ(CodeOf([&] { QVResource::GetImage((3 << 16) | 4, resource); }), 1) << "no decoder";
  QVResource::SetImageDecoder([](QVImportStream&, int64_t, int32_t) { return nullptr; });
  EXPECT_EQ(CodeOf([&] { QVResource::GetImage((3 << 16) | 4, resource); }), 1);
  QVResource::SetImageDecoder([](QVImportStream&, int64_t, int32_t) { return QVVOffscreen::CreateShared(); });
  EXPECT_NE(QVResource::GetImage((3 << 16) | 4, resource), nullptr);

  std::string untagged = bytes;
  untagged.replace(untagged.find("png_"), 4, "jpg_");
  auto other = ResourceOver(m_folder, untagged, "untagged");
  EXPECT_EQ(CodeOf([&] { QVResource::GetImage((3 << 16) | 4, other); }), 1);
}

TEST_F(QVResourceTest, CommandReferencesResolveThroughTheIdentifierRegistry) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(
    commands { command "E79C2AC5-BC3F-4838-9E87-F49B629F84B5" "ok"  command "owner" "n\u{E4}me" }
  )"));
  uint32_t second = QVResource::GetCommandID(2, resource);
  uint32_t first = QVResource::GetCommandID(1, resource);
  EXPECT_EQ(first,
            static_cast<uint32_t>(AssignIdentifier("E79C2AC5-BC3F-4838-9E87-F49B629F84B5", "ok", 1, 0)));
  EXPECT_EQ(second, static_cast<uint32_t>(AssignIdentifier("owner", "n\xC3\xA4me", 1, 0)));
  EXPECT_EQ(QVResource::GetCommandID(1, resource), first);
  EXPECT_EQ(QVResource::GetCommandID(0, resource), 0u);
  EXPECT_EQ(QVResource::GetCommandID(3, resource), 0u) << "reference N + 1";
}

// Readers ask for positions 1 and up: a list that starts at position 0 loses its first entry.
TEST_F(QVResourceTest, FieldPositionZeroIsNeverRead) {
  std::string table = RecordBytes(R"("QVCommandTable" { 1 int 2  2 record "QVList" {
    0 record "QVCommand" { 3 text "owner" 4 text "zero" }
    1 record "QVCommand" { 3 text "owner" 4 text "one" } } })");
  auto resource = ResourceOver(m_folder, Bytes().U32(1).U32(2).U32(16).U32(0).PadTo(16).Raw(table).Get());
  EXPECT_EQ(QVResource::GetCommandID(1, resource),
            static_cast<uint32_t>(AssignIdentifier("owner", "one", 1, 0)));
}

TEST_F(QVResourceTest, RecordBuildersMayReadTheSameResourceAgain) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(
    group 2 { string 1 "File"  view 3 "QVButton" { 1 text "QVButton"  2 id 0x20001 } }
  )"));
  std::u16string label;
  QVResource::ReadRecord(4, (2 << 16) | 3, resource, [&](QVImportResourceStream& record) {
    EXPECT_TRUE(record.IsTypeName(QVString("QVButton")));
    label = StringOf(resource, record.ReadID(2));
  });
  EXPECT_EQ(label, u"File");
  EXPECT_EQ(
      CodeOf([&] { QVResource::ReadRecord(5, (2 << 16) | 3, resource, [](QVImportResourceStream&) {}); }), 2)
      << "no window layouts in the group";
  EXPECT_EQ(
      CodeOf([&] { QVResource::ReadRecord(4, (2 << 16) | 4, resource, [](QVImportResourceStream&) {}); }), 2);
}

TEST_F(QVResourceTest, MenusAreBuiltByTheInstalledMenuReader) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(group 2 { menu 1 "QVMenu" { 1 int 5 } })"));
  EXPECT_EQ(CodeOf([&] { QVResource::GetMenu((2 << 16) | 1, resource); }), 1);
  int32_t read = 0;
  QVResource::SetMenuReader([&](QVImportResourceStream& record, const QVResource::Pointer& owner) {
    EXPECT_EQ(owner, resource);
    read = record.IsTypeName(QVString("QVMenu")) ? record.ReadInt32(1) : -1;
    return std::shared_ptr<QVMenu>();
  });
  QVResource::GetMenu((2 << 16) | 1, resource);
  EXPECT_EQ(read, 5);
}

TEST_F(QVResourceTest, RecordsOfAKindAreVisitedInTableOrder) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(
    group 3 { piece 5 "QVPiece" { 1 id 7 }  cursor 1 "QVCursor" { }  piece 2 "QVPiece" { 1 id 8 } }
    module-info 0x30009
  )"));
  std::vector<std::pair<uint32_t, uint32_t>> visited;
  QVResource::ForEachRecord(7, 3, resource, [&](uint32_t index, QVImportResourceStream& record) {
    visited.emplace_back(index, record.ReadID(1));
  });
  EXPECT_EQ(visited, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 7}, {2, 8}}));
  EXPECT_EQ(CodeOf([&] { QVResource::ForEachRecord(10, 3, resource, {}); }), 2);
  EXPECT_EQ(QVResource::GetModuleInfoReference(resource), 0x30009u);
  auto without = ResourceOver(m_folder, WrittenBytes("group 3 { }"), "without");
  EXPECT_EQ(CodeOf([&] { QVResource::GetModuleInfoReference(without); }), 2);
}

TEST_F(QVResourceTest, OperationsFromSeveralThreadsAreSerialised) {
  std::string source = "group 7 {";
  for (int i = 0; i < 200; ++i)
    source += " string " + std::to_string(i) + " \"text " + std::to_string(i) + "\"";
  auto resource = ResourceOver(m_folder, WrittenBytes(source + " }"));
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (StringOf(resource, (7 << 16) | static_cast<uint32_t>(i)) !=
            u"text " + Text(QVString(std::to_string(i).c_str())))
          ++wrong[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
