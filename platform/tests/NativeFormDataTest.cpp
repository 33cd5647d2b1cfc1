#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "platform/api/SNativeFormData.h"
#include "platform/posix/TransferFormatTable.h"
#include "platform/posix/TransferTargets.h"

using namespace Quivane;
using Bytes = std::vector<uint8_t>;
using Paths = std::vector<std::shared_ptr<QVString>>;
using Quivane::Testing::CodeOf;

namespace {

Bytes BytesOf(const QVData& data) { return Bytes(data.GetBuffer(), data.GetBuffer() + data.GetSize()); }
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
QVData DataOf(const Bytes& bytes) { return QVData(bytes.data(), static_cast<int32_t>(bytes.size())); }
std::shared_ptr<const QVData> Block(const Bytes& bytes) { return std::make_shared<QVData>(DataOf(bytes)); }

// The little-endian bytes of UTF-16 text, terminator included.
Bytes Units(const std::u16string& text) {
  Bytes out;
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

Bytes DropFilesHeader(uint8_t pFiles, uint8_t wide) {
  Bytes header(20, 0);
  header[0] = pFiles;
  header[16] = wide;
  return header;
}

class NativeFormDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
    text = TransferKindString.GetID();
    files = TransferKindFilePaths.GetID();
    privateKind = 7001;
    TransferFormatTable::RegisterTransferFormat(privateKind, QVString(u"MaterialDragAndDropData"));
  }
  void TearDown() override { TransferFormatTable::ShutdownTransferFormats(); }
  int32_t text = 0, files = 0, privateKind = 0;
};

}  // namespace

TEST_F(NativeFormDataTest, TextBlocksHoldTheirTerminators) {
  auto wide = MakeUnicodeTextFormData(QVString(u"é漢"));
  EXPECT_EQ(BytesOf(*wide->handle), Units(u"é漢"));
  EXPECT_EQ(wide->format, 13u);
  EXPECT_EQ(wide->medium, kMediumMemory);
  auto narrow = MakeTextFormData(QVString(u"é漢"), 1);
  EXPECT_EQ(BytesOf(*narrow->handle), BytesOf(std::string("\xC3\xA9\xE6\xBC\xA2", 6)));
  auto other = MakeTextFormData(QVString(u"x"), 15);
  EXPECT_EQ(other->kind, text);
  EXPECT_EQ(other->handle, nullptr);

  for (const auto& item : {wide.get(), narrow.get()}) {
    QVString read(u"stale");
    ReadTextFormData(item, read);
    EXPECT_EQ(read, QVString(u"é漢"));
  }
  // A text block cut before its terminator is refused; another kind empties the output.
  auto cut = WrapNativeFormData(text, 13, Block({'a', 0, 'b', 0}));
  QVString read(u"stale");
  EXPECT_EQ(CodeOf([&] { ReadTextFormData(cut.get(), read); }), 1);
  auto files13 = WrapNativeFormData(files, 13, Block(Units(u"x")));
  ReadTextFormData(files13.get(), read);
  EXPECT_EQ(read.GetLength(), 0);
}

TEST_F(NativeFormDataTest, FileListsRoundTripThroughTheDropFilesLayout) {
  auto empty = MakeFileListFormData({});
  Bytes expected = DropFilesHeader(20, 1);
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(BytesOf(*empty->handle), expected);
  Paths paths;
  ReadFileListFormData(empty.get(), paths);
  EXPECT_TRUE(paths.empty());

  auto two = MakeFileListFormData(
      {std::make_shared<QVString>(u"/a b"), nullptr, std::make_shared<QVString>(u"/漢")});
  expected = DropFilesHeader(20, 1);
  for (const auto& name : {Units(u"/a b"), Units(u"/漢")})
    expected.insert(expected.end(), name.begin(), name.end());
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(BytesOf(*two->handle), expected);
  ReadFileListFormData(two.get(), paths);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(*paths[0], QVString(u"/a b"));
  EXPECT_EQ(*paths[1], QVString(u"/漢"));

  // Narrow names are read in the system code page.
  Bytes narrow = DropFilesHeader(20, 0);
  for (char c : std::string("/t\xC3\xA9") + '\0' + '\0') narrow.push_back(static_cast<uint8_t>(c));
  auto item = WrapNativeFormData(files, 15, Block(narrow));
  ReadFileListFormData(item.get(), paths);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(*paths[0], QVString(u"/té"));
}

TEST_F(NativeFormDataTest, AFileListWhoseNamesStartPastItsEndIsRefused) {
  Bytes block = DropFilesHeader(200, 1);
  block.push_back(0);
  block.push_back(0);
  auto item = WrapNativeFormData(files, 15, Block(block));
  Paths paths{std::make_shared<QVString>(u"kept?")};
  EXPECT_EQ(CodeOf([&] { ReadFileListFormData(item.get(), paths); }), 1);
  // Names that run to the end without the closing zero unit are refused too.
  Bytes open = DropFilesHeader(20, 1);
  open.push_back('a');
  open.push_back(0);
  auto unterminated = WrapNativeFormData(files, 15, Block(open));
  EXPECT_EQ(CodeOf([&] { ReadFileListFormData(unterminated.get(), paths); }), 1);
  auto shortHeader = WrapNativeFormData(files, 15, Block({20, 0, 0}));
  EXPECT_EQ(CodeOf([&] { ReadFileListFormData(shortHeader.get(), paths); }), 1);
}

TEST_F(NativeFormDataTest, PrivateRecordsCarryTheTagAndBigEndianLengths) {
  auto item = MakePrivateFormData(privateKind, DataOf({0xAB, 0xCD}));
  Bytes expected{0, 0, 0, 37};
  const std::string tag = "1CA5D87A-BCB1-438e-9072-681FC8DD93AC";
  expected.insert(expected.end(), tag.begin(), tag.end());
  expected.push_back(0);
  expected.insert(expected.end(), {0, 0, 0, 2, 0xAB, 0xCD});
  EXPECT_EQ(BytesOf(*item->handle), expected);
  EXPECT_EQ(item->format, TransferFormatTable::GetClipboardFormatOfKind(privateKind));

  QVData read;
  ReadPrivateFormData(item.get(), read);
  EXPECT_EQ(BytesOf(read), (Bytes{0xAB, 0xCD}));
  auto empty = MakePrivateFormData(privateKind, QVData());
  EXPECT_EQ(empty->handle->GetSize(), 45);
  read.Assign("x", 1);
  ReadPrivateFormData(empty.get(), read);
  EXPECT_EQ(read.GetSize(), 0);

  struct SCase {
    const char* name;
    size_t at;
    uint8_t value;
  } cases[] = {{"tag differs in one character", 10, 'X'},
               {"stated length past the block", 44, 3},
               {"tag length not 37", 3, 36}};
  for (const SCase& c : cases) {
    Bytes bad = expected;
    bad[c.at] = c.value;
    auto wrapped = WrapNativeFormData(privateKind, item->format, Block(bad));
    read.Assign("x", 1);
    ReadPrivateFormData(wrapped.get(), read);
    EXPECT_EQ(read.GetSize(), 0) << c.name;
  }
  EXPECT_EQ(CodeOf([&] { MakePrivateFormData(text, QVData()); }), 2);
  EXPECT_EQ(CodeOf([&] { MakePrivateFormData(4242, QVData()); }), 2);
}

TEST_F(NativeFormDataTest, WrappingNeedsKindFormatAndBlockAndDetachingEmptiesTheItem) {
  EXPECT_EQ(WrapNativeFormData(0, 13, Block({0, 0})), nullptr);
  EXPECT_EQ(WrapNativeFormData(text, 0x10000, Block({0, 0})), nullptr);
  EXPECT_EQ(WrapNativeFormData(text, 13, nullptr), nullptr);
  auto item = WrapNativeFormData(text, 13, Block({0, 0}));
  EXPECT_EQ(GetNativeMedium(item.get()), kMediumNone);
  EXPECT_EQ(item->owned, 0);
  auto handle = DetachNativeHandle(item.get());
  EXPECT_NE(handle, nullptr);
  EXPECT_EQ(item->handle, nullptr);
  EXPECT_EQ(GetNativeClipboardFormat(nullptr), 0u);
}

TEST_F(NativeFormDataTest, SelectionTargetsNameEachFormat) {
  const uint16_t privateFormat = TransferFormatTable::GetClipboardFormatOfKind(privateKind);
  const std::string privateName =
      "application/x-D730D818-82B7-45db-94D6-CFA79144FF5C-MaterialDragAndDropData";
  struct SCase {
    uint16_t format;
    std::string name;
  } cases[] = {{13, "UTF8_STRING"},
               {1, "text/plain;charset=utf-8"},
               {15, "text/uri-list"},
               {2, "image/png"},
               {privateFormat, privateName}};
  for (const SCase& c : cases) {
    EXPECT_EQ(TransferTargets::GetTargetName(c.format), c.name);
    EXPECT_EQ(TransferTargets::GetFormatOfTarget(c.name), c.format);
  }
  EXPECT_EQ(TransferTargets::GetTargetName(7), "");
  EXPECT_EQ(TransferTargets::GetFormatOfTarget("application/x-D730D818-82B7-45db-94D6-CFA79144FF5C-Unknown"),
            0);
  EXPECT_EQ(TransferTargets::GetFormatOfTarget("STRING"), 0);
}

TEST_F(NativeFormDataTest, TargetBytesAreUtf8TextAndPercentEncodedFileUris) {
  QVData bytes;
  ASSERT_TRUE(TransferTargets::ToTargetBytes(13, DataOf(Units(u"é漢")), bytes));
  EXPECT_EQ(BytesOf(bytes), BytesOf("\xC3\xA9\xE6\xBC\xA2"));
  QVData block;
  ASSERT_TRUE(TransferTargets::FromTargetBytes(1, DataOf(BytesOf("\xC3\xA9")), block));
  EXPECT_EQ(BytesOf(block), (Bytes{0xC3, 0xA9, 0}));

  auto list =
      MakeFileListFormData({std::make_shared<QVString>(u"/tmp/a b%"), std::make_shared<QVString>(u"/é")});
  ASSERT_TRUE(TransferTargets::ToTargetBytes(15, *list->handle, bytes));
  EXPECT_EQ(BytesOf(bytes), BytesOf("file:///tmp/a%20b%25\r\nfile:///%C3%A9\r\n"));

  // Comments, other schemes and other hosts are skipped; localhost is this machine.
  const std::string offered =
      "# a comment\r\nfile:///tmp/x%41\r\nhttp://example.org/y\r\nfile://elsewhere/z\nfile://localhost/w";
  ASSERT_TRUE(TransferTargets::FromTargetBytes(15, DataOf(BytesOf(offered)), block));
  auto item = WrapNativeFormData(TransferKindFilePaths.GetID(), 15, std::make_shared<QVData>(block));
  Paths paths;
  ReadFileListFormData(item.get(), paths);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(*paths[0], QVString(u"/tmp/xA"));
  EXPECT_EQ(*paths[1], QVString(u"/w"));

  EXPECT_EQ(TransferTargets::UriToPath("file:///a%2"), "");
  EXPECT_EQ(TransferTargets::UriToPath("file:///a%00b"), "");
  // Bytes that are not UTF-8 are no text.
  block.Assign("k", 1);
  EXPECT_FALSE(TransferTargets::FromTargetBytes(13, DataOf({0xFF, 0xFE}), block));
  EXPECT_EQ(BytesOf(block), (Bytes{'k'}));
}
