#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "gui/transfer/QVFixedFormData.h"
#include "gui/transfer/QVFreeFormData.h"
#include "platform/posix/TransferFormatTable.h"

using namespace Quivane;
using Quivane::Testing::CodeOf;

namespace {

QVNamedIdentifier PrivateKind{"", "", 0};

struct SAppObject {
  int value = 0;
};

class FreeFormDataTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
};

TEST_F(FreeFormDataTest, RawBytesAreExportableUnderTheirOwnKind) {
  const uint8_t bytes[] = {1, 2, 3};
  QVFreeFormData item(PrivateKind.GetID(), std::make_shared<QVData>(bytes, 3));
  EXPECT_TRUE(item.IsExportable());
  QVString text(u"kept");
  EXPECT_FALSE(item.GetString(text));
  EXPECT_EQ(text, QVString(u"kept"));
  QVData out;
  ASSERT_TRUE(item.GetData(out));
  ASSERT_EQ(out.GetSize(), 3);
  EXPECT_EQ(out.At(2), 3);
}

TEST_F(FreeFormDataTest, AReservedKindIsRefusedForRawBytesAndObjects) {
  const int32_t image = TransferKindImage.GetID();
  EXPECT_EQ(CodeOf([&] { QVFreeFormData item(image, std::make_shared<QVData>()); }), 2);
  EXPECT_EQ(CodeOf([&] { QVFreeFormData item(image, std::make_shared<SAppObject>()); }), 2);
}

TEST_F(FreeFormDataTest, AnApplicationObjectStaysInTheProgram) {
  auto object = std::make_shared<SAppObject>(SAppObject{7});
  QVFreeFormData item(PrivateKind.GetID(), object);
  EXPECT_FALSE(item.IsExportable());
  std::shared_ptr<SAppObject> out;
  ASSERT_TRUE(item.GetObject(out));
  EXPECT_EQ(out, object);
  std::shared_ptr<QVString> wrongType;
  EXPECT_FALSE(item.GetObject(wrongType));
  QVData data;
  EXPECT_FALSE(item.GetData(data));
}

TEST_F(FreeFormDataTest, SetDataSwapsThePayloadAndChecksOnlyWhenAsked) {
  QVFreeFormData item(std::make_shared<QVString>(u"text"));
  std::any payload = std::make_shared<SAppObject>();
  EXPECT_EQ(CodeOf([&] { item.SetData(TransferKindFilePaths.GetID(), payload, true); }), 2);
  QVString text;
  EXPECT_TRUE(item.GetString(text));
  item.SetData(PrivateKind.GetID(), payload, false);
  EXPECT_EQ(item.GetKind(), PrivateKind.GetID());
  EXPECT_NE(std::any_cast<SInternalFreeFormDataString>(&payload), nullptr);
  EXPECT_FALSE(item.GetString(text));
}

TEST_F(FreeFormDataTest, TheExportableFormsGiveTheirValues) {
  QVFreeFormData text(std::make_shared<QVString>(u"abc"));
  QVString s;
  ASSERT_TRUE(text.GetString(s));
  EXPECT_EQ(s, QVString(u"abc"));
  EXPECT_TRUE(text.IsExportable());

  auto paths = std::make_shared<QVFreeFormData::FilePathList>();
  paths->push_back(std::make_shared<QVString>(u"/tmp/a"));
  QVFreeFormData list(paths);
  QVFreeFormData::FilePathList out;
  ASSERT_TRUE(list.GetFilePaths(out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (*paths)[0]);

  QVFreeFormData noImage(std::shared_ptr<QVVOffscreen>(), QVFixedFormDataImageInfo{});
  std::shared_ptr<QVVOffscreen> image;
  QVFixedFormDataImageInfo info;
  EXPECT_FALSE(noImage.GetImage(image, info));
}

}  // namespace

namespace {

class FixedFormDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
    TransferFormatTable::RegisterTransferFormat(PrivateKind.GetID(), QVString(u"FixedFormTest"));
  }
  void TearDown() override { TransferFormatTable::ShutdownTransferFormats(); }
};

}  // namespace

TEST_F(FixedFormDataTest, ExportableItemsGiveTheirClipboardForm) {
  auto text = QVFreeFormData(std::make_shared<QVString>(u"ab")).ToFixedFormData();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetItem()->format, 13u);
  EXPECT_EQ(text->GetItem()->handle->GetSize(), 6);

  auto paths = std::make_shared<QVFreeFormData::FilePathList>(1, std::make_shared<QVString>(u"/a"));
  auto files = QVFreeFormData(paths).ToFixedFormData();
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->GetItem()->format, 15u);
  EXPECT_EQ(files->GetItem()->handle->GetSize(), 20 + 6 + 2);

  const uint8_t bytes[] = {9};
  auto raw = QVFreeFormData(PrivateKind.GetID(), std::make_shared<QVData>(bytes, 1)).ToFixedFormData();
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->GetItem()->format, TransferFormatTable::GetClipboardFormatOfKind(PrivateKind.GetID()));
  EXPECT_EQ(raw->GetItem()->handle->GetSize(), 46);
  EXPECT_EQ(raw->GetItem()->handle->At(45), 9);
}

TEST_F(FixedFormDataTest, ObjectsAndMissingPayloadsHaveNoClipboardForm) {
  EXPECT_EQ(QVFreeFormData(PrivateKind.GetID(), std::make_shared<SAppObject>()).ToFixedFormData(), nullptr);
  EXPECT_EQ(QVFreeFormData(std::shared_ptr<QVString>()).ToFixedFormData(), nullptr);
  // Raw bytes of a kind nobody registered cannot be written as a private record.
  QVNamedIdentifier unregistered{"", "", 0};
  QVFreeFormData stray(unregistered.GetID(), std::make_shared<QVData>());
  EXPECT_EQ(CodeOf([&] { stray.ToFixedFormData(); }), 2);
}
