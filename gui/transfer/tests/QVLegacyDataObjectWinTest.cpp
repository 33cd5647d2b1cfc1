#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/QVIdentifierRegistry.h"
#include "foundation/services/QVLegacyEnumFORMATETCWin.h"
#include "gui/transfer/QVFreeFormData.h"
#include "gui/transfer/QVLegacyDataObjectWin.h"
#include "platform/posix/TransferFormatTable.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

QVNamedIdentifier PrivateKind{"", "", 0};
QVNamedIdentifier ObjectKind{"", "", 0};

std::vector<uint16_t> Enumerated(QVLegacyDataObjectWin& data) {
  QVLegacyEnumFORMATETCWin* formats = nullptr;
  EXPECT_EQ(data.EnumFormatEtc(1, &formats), kResultOk);
  std::vector<uint16_t> out;
  SFormatEtc record;
  while (formats && formats->Next(1, &record, nullptr) == kResultOk) out.push_back(record.format);
  if (formats) formats->Release();
  return out;
}

SFormatEtc Request(uint16_t format, uint32_t medium = kMediumBitMemory) {
  SFormatEtc record;
  record.format = format;
  record.medium = medium;
  return record;
}

std::vector<uint8_t> Bytes(const SNativeFormData& medium) {
  return std::vector<uint8_t>(medium.handle->GetBuffer(),
                              medium.handle->GetBuffer() + medium.handle->GetSize());
}

class LegacyDataObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
    TransferFormatTable::RegisterTransferFormat(PrivateKind.GetID(), QVString(u"DataObjectTest"));
    privateFormat = TransferFormatTable::GetClipboardFormatOfKind(PrivateKind.GetID());
  }
  void TearDown() override { TransferFormatTable::ShutdownTransferFormats(); }
  static std::shared_ptr<QVFreeFormData> Text(const char16_t* text) {
    return std::make_shared<QVFreeFormData>(std::make_shared<QVString>(text));
  }
  uint16_t privateFormat = 0;
};

}  // namespace

TEST_F(LegacyDataObjectTest, FormatsAreOfferedInEntryOrderAndObjectsOnlyInside) {
  QVLegacyDataObjectWin data;
  const uint8_t raw[] = {5};
  auto object = std::make_shared<QVFreeFormData>(ObjectKind.GetID(), std::make_shared<int>(1));
  data.Initialize({Text(u"a"), object,
                   std::make_shared<QVFreeFormData>(PrivateKind.GetID(), std::make_shared<QVData>(raw, 1))},
                  {}, nullptr);
  EXPECT_EQ(Enumerated(data), (std::vector<uint16_t>{13, 1, privateFormat}));
  std::vector<int32_t> kinds;
  data.GetKinds(kinds);
  EXPECT_EQ(kinds,
            (std::vector<int32_t>{TransferKindString.GetID(), ObjectKind.GetID(), PrivateKind.GetID()}));
  EXPECT_EQ(data.HasKind(ObjectKind.GetID()), 1);
  EXPECT_EQ(data.GetItem(ObjectKind.GetID()), object);
  QVLegacyEnumFORMATETCWin* none = nullptr;
  EXPECT_EQ(data.EnumFormatEtc(2, &none), kResultNotImplemented);
  EXPECT_EQ(data.EnumFormatEtc(1, nullptr), kResultPointer);
}

TEST_F(LegacyDataObjectTest, QueriesMatchFormatAspectAndMedium) {
  QVLegacyDataObjectWin data;
  data.Initialize({Text(u"a")}, {}, nullptr);
  SFormatEtc request = Request(13);
  EXPECT_EQ(data.QueryGetData(&request), kResultOk);
  request = Request(13, kMediumBitStream);
  EXPECT_EQ(data.QueryGetData(&request), kResultBadFormat);
  request = Request(13);
  request.aspect = 4;
  EXPECT_EQ(data.QueryGetData(&request), kResultBadAspect);
  EXPECT_EQ(data.QueryGetData(nullptr), kResultInvalidArgument);
}

TEST_F(LegacyDataObjectTest, TextComesAsItsOwnBlockOrInTheSystemCodePage) {
  QVLegacyDataObjectWin data;
  data.Initialize({Text(u"é")}, {}, nullptr);
  SNativeFormData medium;
  SFormatEtc request = Request(13);
  ASSERT_EQ(data.GetData(&request, &medium), kResultOk);
  EXPECT_EQ(Bytes(medium), (std::vector<uint8_t>{0xE9, 0, 0, 0}));
  request = Request(1);
  ASSERT_EQ(data.GetData(&request, &medium), kResultOk);
  EXPECT_EQ(Bytes(medium), (std::vector<uint8_t>{0xC3, 0xA9, 0}));
  request = Request(15);
  EXPECT_EQ(data.GetData(&request, &medium), kResultBadFormat);
}

TEST_F(LegacyDataObjectTest, APromisedKindIsMadeByTheProviderOnRequest) {
  QVLegacyDataObjectWin data;
  int calls = 0;
  bool answer = false;
  data.Initialize({}, {TransferKindString.GetID()}, [&](uint32_t) {
    ++calls;
    return answer ? Text(u"late") : nullptr;
  });
  EXPECT_EQ(Enumerated(data), (std::vector<uint16_t>{13, 1}));
  SNativeFormData medium;
  SFormatEtc request = Request(13);
  // A provider without an answer leaves the promise unfilled.
  EXPECT_EQ(data.GetData(&request, &medium), kResultBadFormat);
  EXPECT_EQ(data.GetItem(TransferKindString.GetID()), nullptr);
  answer = true;
  ASSERT_EQ(data.GetData(&request, &medium), kResultOk);
  EXPECT_EQ(Bytes(medium), (std::vector<uint8_t>{'l', 0, 'a', 0, 't', 0, 'e', 0, 0, 0}));
  QVString text;
  ASSERT_NE(data.GetItem(TransferKindString.GetID()), nullptr);
  EXPECT_TRUE(data.GetItem(TransferKindString.GetID())->GetString(text));
  EXPECT_EQ(text, QVString(u"late"));
  // Each call starts from the promise again: the unanswered item search asked for both text
  // entries, every other call once.
  EXPECT_EQ(calls, 6);
}

TEST_F(LegacyDataObjectTest, AnUninitialisedObjectOffersNothing) {
  QVLegacyDataObjectWin data;
  EXPECT_TRUE(Enumerated(data).empty());
  SNativeFormData medium;
  SFormatEtc request = Request(13);
  EXPECT_EQ(data.GetData(&request, &medium), kResultBadFormat);
  EXPECT_EQ(data.GetData(nullptr, &medium), kResultInvalidArgument);
}
