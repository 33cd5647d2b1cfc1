#include <gtest/gtest.h>

#include <vector>

#include "foundation/QVIdentifierRegistry.h"
#include "platform/posix/ClipboardFormatNames.h"
#include "platform/posix/TransferFormatTable.h"

using namespace Quivane;
using Formats = std::vector<uint16_t>;

namespace {

class TransferFormatTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
    text = TransferKindString.GetID();
    files = TransferKindFilePaths.GetID();
    image = TransferKindImage.GetID();
  }
  void TearDown() override { TransferFormatTable::ShutdownTransferFormats(); }
  int32_t text = 0, files = 0, image = 0;
};

}  // namespace

TEST_F(TransferFormatTableTest, BuiltInRowsComeFirstInTheirOrder) {
  EXPECT_EQ(TransferFormatTable::GetClipboardFormatOfKind(text), 13);
  EXPECT_EQ(TransferFormatTable::GetClipboardFormatOfKind(files), 15);
  EXPECT_EQ(TransferFormatTable::GetClipboardFormatOfKind(image), 2);
  EXPECT_EQ(TransferFormatTable::GetKindOfClipboardFormat(1), text);
  EXPECT_EQ(TransferFormatTable::GetKindOfClipboardFormat(0x10000 + 15), files);  // 16-bit compare
  EXPECT_EQ(TransferFormatTable::GetKindOfClipboardFormat(7), 0);
  EXPECT_FALSE(TransferFormatTable::IsPrivateTransferKind(text));
  EXPECT_FALSE(TransferFormatTable::IsPrivateTransferKind(text + files + image));
  Formats out{99};
  TransferFormatTable::GetClipboardFormatsOfKind(text, out);
  EXPECT_EQ(out, (Formats{13, 1}));
  TransferFormatTable::GetClipboardFormatsOfKind(files, out);
  EXPECT_EQ(out, (Formats{15}));
  TransferFormatTable::GetClipboardFormatsOfKind(text + files + image, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(TransferFormatTableTest, ChoosesThePreferredOfferedFormat) {
  const int32_t priv = text + files + image + 17;
  TransferFormatTable::RegisterTransferFormat(priv, "Swatches");
  const uint16_t privFormat = TransferFormatTable::GetClipboardFormatOfKind(priv);
  ASSERT_GE(privFormat, ClipboardFormatNames::kFirstFormat);
  struct Case {
    int32_t kind;
    Formats offered;
    uint16_t expected;
  };
  const Case cases[] = {
      {text, {1, 13}, 13}, {text, {1}, 1},
      {text, {2, 15}, 0},  {files, {13, 15}, 15},
      {files, {1}, 0},     {image, {2}, 2},
      {image, {13}, 0},    {priv, {privFormat}, privFormat},
      {priv, {13, 1}, 0},  {priv + 1, {privFormat}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TransferFormatTable::ChooseClipboardFormat(c.kind, c.offered), c.expected);
  EXPECT_TRUE(TransferFormatTable::IsPrivateTransferKind(priv));
}

TEST(ClipboardFormatNames, SameNameSameNumberIgnoringCase) {
  const uint16_t a = ClipboardFormatNames::Register("Fennivale Test Format");
  EXPECT_EQ(ClipboardFormatNames::Register("FENNIVALE test FORMAT"), a);
  EXPECT_NE(ClipboardFormatNames::Register("Fennivale Other Format"), a);
  EXPECT_EQ(ClipboardFormatNames::Register(""), 0);
  QVString name;
  EXPECT_FALSE(ClipboardFormatNames::GetName(13, name));
}
