#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/services/DataFormatRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "platform/posix/ClipboardFormatNames.h"
#include "platform/posix/TransferFormatTable.h"

using namespace Quivane;

namespace {

using Quivane::Testing::CodeOf;

QVNamedIdentifier MaterialFormat{"", "", 0};
QVNamedIdentifier OtherFormat{"", "", 0};

class DataFormatRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    CreateDataFormatRegistry();
  }
  void TearDown() override { DestroyDataFormatRegistry(); }
};

}  // namespace

TEST_F(DataFormatRegistryTest, OneNamePerIdAndOneIdPerNameIgnoringCase) {
  const int32_t material = MaterialFormat.GetID();
  const int32_t other = OtherFormat.GetID();
  RegisterDataFormat(material, "MaterialDragAndDropData");
  const uint16_t format = TransferFormatTable::GetClipboardFormatOfKind(material);
  ASSERT_NE(format, 0);
  // Full-width letters fold too.
  RegisterDataFormat(material, u"MATERIALdragANDdropDATA");
  EXPECT_EQ(TransferFormatTable::GetClipboardFormatOfKind(material), format);
  EXPECT_EQ(CodeOf([&] { RegisterDataFormat(other, "materialdraganddropdata"); }), 2);
  EXPECT_EQ(CodeOf([&] { RegisterDataFormat(material, "SomethingElse"); }), 2);
  EXPECT_EQ(CodeOf([&] { RegisterDataFormat(0, "Name"); }), 2);
  EXPECT_EQ(CodeOf([&] { RegisterDataFormat(other, ""); }), 2);
  EXPECT_EQ(IsRegisteredDataFormat(material), 1);
  EXPECT_EQ(IsRegisteredDataFormat(other), 0);
  EXPECT_EQ(TransferFormatTable::GetClipboardFormatOfKind(other), 0);

  RegisterDataFormat(other, u"\uFF21\uFF22");
  EXPECT_EQ(CodeOf([&] { RegisterDataFormat(material + other, u"\uFF41\uFF42"); }), 2);
}

TEST_F(DataFormatRegistryTest, NamesReachTheWindowLayerWithTheProgramPrefix) {
  const int32_t material = MaterialFormat.GetID();
  RegisterDataFormat(material, "MaterialDragAndDropData");
  QVString name;
  ASSERT_TRUE(ClipboardFormatNames::GetName(TransferFormatTable::GetClipboardFormatOfKind(material), name));
  EXPECT_EQ(name, QVString("D730D818-82B7-45db-94D6-CFA79144FF5C:MaterialDragAndDropData"));
  EXPECT_TRUE(TransferFormatTable::IsPrivateTransferKind(material));
  EXPECT_EQ(
      TransferFormatTable::GetKindOfClipboardFormat(TransferFormatTable::GetClipboardFormatOfKind(material)),
      material);
}

TEST_F(DataFormatRegistryTest, BuiltInFormatsAreTheThreeTransferKinds) {
  EXPECT_EQ(IsBuiltInDataFormat(TransferKindString.GetID()), 1);
  EXPECT_EQ(IsBuiltInDataFormat(TransferKindFilePaths.GetID()), 1);
  EXPECT_EQ(IsBuiltInDataFormat(TransferKindImage.GetID()), 1);
  EXPECT_EQ(IsBuiltInDataFormat(ProcessStampDataFormat.GetID()), 0);
}

TEST_F(DataFormatRegistryTest, TheRegistryExistsOnlyBetweenCreateAndDestroy) {
  CreateDataFormatRegistry();  // a second create keeps the first
  RegisterDataFormat(ProcessStampDataFormat.GetID(), kProcessStampFormatName);
  EXPECT_EQ(IsRegisteredDataFormat(ProcessStampDataFormat.GetID()), 1);
  DestroyDataFormatRegistry();
  EXPECT_EQ(CodeOf([] { GetDataFormatRegistry(); }), 1);
  EXPECT_EQ(CodeOf([] { RegisterDataFormat(OtherFormat.GetID(), "X"); }), 1);
  EXPECT_EQ(CodeOf([] { TransferFormatTable::GetClipboardFormatOfKind(1); }), 1);
  CreateDataFormatRegistry();
  EXPECT_EQ(IsRegisteredDataFormat(ProcessStampDataFormat.GetID()), 0);
}

TEST(ProcessStamp, HoldsTheProcessIdMostSignificantByteFirst) {
  QVData stamp;
  MakeProcessStamp(stamp);
  ASSERT_EQ(stamp.GetSize(), 4);
  const uint8_t* b = stamp.GetBuffer();
  const uint32_t read = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  EXPECT_EQ(read, static_cast<uint32_t>(getpid()));
}
