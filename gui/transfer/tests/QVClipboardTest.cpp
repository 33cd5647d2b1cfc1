#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "appcore/QVEvent.h"
#include "appcore/input/QVFormDataEventParameter.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/transfer/QVClipboard.h"
#include "gui/transfer/QVFreeFormData.h"
#include "platform/api/QVSystemClipboard.h"
#include "platform/headless/QVMemoryClipboard.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane {
namespace {

using Legacy::QVNativeApplication;
using Kinds = std::vector<int32_t>;
using Formats = std::vector<uint16_t>;

constexpr int32_t kPrivate = 7300;
constexpr int32_t kUnregistered = 7301;

// What another program would read: the block of one format, straight from the system side.
QVString SystemText() {
  QVString text;
  const auto item = QVSystemClipboard::Get().GetItem(TransferKindString.GetID(), kClipboardUnicodeText);
  if (item) ReadTextFormData(item.get(), text);
  return text;
}

std::shared_ptr<QVFreeFormData> TextItem(const char16_t* text) {
  return std::make_shared<QVFreeFormData>(std::make_shared<QVString>(text));
}

std::shared_ptr<QVFreeFormData> DataItem(int32_t kind, const char* bytes) {
  return std::make_shared<QVFreeFormData>(
      kind, std::make_shared<QVData>(bytes, static_cast<int32_t>(strlen(bytes))));
}

struct SObject {
  int value = 0;
};

class QVClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
    TransferFormatTable::RegisterTransferFormat(kPrivate, QVString(u"ClipboardServiceTest"));
    Legacy::QVNativeApplicationCallbacks callbacks;
    // The application's clipboard entry hands the platform's notices to the service.
    callbacks.clipboard = [](QVNativeApplication*, Legacy::SNativeClipboardRecord* record) {
      QVClipboard::GetInstance().OnNotice(record->kind, record->format);
    };
    m_application =
        QVNativeApplication::Create(callbacks, QVString(u"2D4C1B5A-6E7F-4A8B-9C0D-1E2F3A4B5C6D"), 0, nullptr);
    ASSERT_NE(m_application, nullptr);
    QVSystemClipboard::Install(&m_system);
    QVClipboard::Create();
  }
  void TearDown() override {
    QVClipboard::Destroy();
    QVSystemClipboard::Install(nullptr);
    QVNativeApplication::Destroy(m_application);
    TransferFormatTable::ShutdownTransferFormats();
  }

  // A copier that makes the kinds it is asked for, counting the requests per kind; it
  // answers nothing for the kinds in refuse.
  QVEventHandler Renderer() {
    return [this](QVEvent& event) -> uint32_t {
      if (event.GetEventID() == ClipboardLostEvent.GetID()) {
        ++lostHeard;
        return 1;
      }
      QVFormDataEventParameter request(event);
      ++asked[request.GetKind()];
      if (std::find(refuse.begin(), refuse.end(), request.GetKind()) != refuse.end()) return 0;
      request.SetItem(request.GetKind() == TransferKindString.GetID() ? TextItem(u"rendered")
                                                                      : DataItem(request.GetKind(), "late"));
      request.WriteToEvent(event);
      return 1;
    };
  }
  static Kinds GetKinds() {
    Kinds kinds;
    QVClipboard::GetInstance().GetKinds(kinds);
    return kinds;
  }
  static Formats SystemFormats() {
    Formats formats;
    QVSystemClipboard::Get().GetFormats(formats);
    return formats;
  }

  QVMemoryClipboard m_system;
  QVNativeApplication* m_application = nullptr;
  std::map<int32_t, int> asked;
  Kinds refuse;
  int lostHeard = 0;
};

TEST_F(QVClipboardTest, NoServiceThrowsCode1AndConnectsNothing) {
  QVClipboard::Destroy();
  EXPECT_FALSE(ConnectClipboardEvent(ClipboardChangeEvent.GetID(), [](QVEvent&) { return 1u; }).connected());
  try {
    QVClipboard::GetInstance();
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

TEST_F(QVClipboardTest, OnlyTheFirstItemOfAKindIsOfferedAndOtherProgramsReadIt) {
  const int32_t text = TransferKindString.GetID();
  QVClipboard::GetInstance().SetItems(
      {TextItem(u"first"), nullptr, TextItem(u"second"), DataItem(kPrivate, "xy")}, {}, Renderer());
  EXPECT_EQ(GetKinds(), (Kinds{text, kPrivate}));
  QVString read;
  QVClipboard::GetInstance().GetText(read);
  EXPECT_EQ(read, QVString(u"first"));
  EXPECT_EQ(SystemText(), QVString(u"first"));
  EXPECT_EQ(SystemFormats(),
            (Formats{kClipboardUnicodeText, TransferFormatTable::GetClipboardFormatOfKind(kPrivate)}));
  QVData data;
  QVClipboard::GetInstance().GetData(data, kPrivate);
  EXPECT_EQ(data.GetSize(), 2);
  EXPECT_TRUE(asked.empty());
}

TEST_F(QVClipboardTest, DelayedKindIsRenderedOnceOnDemand) {
  const int32_t text = TransferKindString.GetID();
  refuse = {kUnregistered};
  QVClipboard::GetInstance().SetItems({}, {kPrivate, text, kPrivate, kUnregistered}, Renderer());
  EXPECT_EQ(GetKinds(), (Kinds{kPrivate, text, kUnregistered}));
  EXPECT_TRUE(asked.empty());  // nothing is made before someone reads

  // Another program reads the private kind: the platform asks the service to render it.
  const uint16_t privateFormat = TransferFormatTable::GetClipboardFormatOfKind(kPrivate);
  auto native = QVSystemClipboard::Get().GetItem(kPrivate, privateFormat);
  ASSERT_NE(native, nullptr);
  QVData bytes;
  ReadPrivateFormData(native.get(), bytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), bytes.GetSize()), "late");
  EXPECT_EQ(asked[kPrivate], 1);

  // The program reads it too, twice: the rendered item is kept.
  QVClipboard::GetInstance().GetData(bytes, kPrivate);
  QVClipboard::GetInstance().GetData(bytes, kPrivate);
  EXPECT_EQ(bytes.GetSize(), 4);
  EXPECT_EQ(asked[kPrivate], 1);

  // A kind the handler does not make is asked once and then no longer offered.
  EXPECT_EQ(QVClipboard::GetInstance().GetItem(kUnregistered), nullptr);
  EXPECT_EQ(QVClipboard::GetInstance().GetItem(kUnregistered), nullptr);
  EXPECT_EQ(asked[kUnregistered], 1);
  EXPECT_EQ(GetKinds(), (Kinds{kPrivate, text}));
}

TEST_F(QVClipboardTest, LosingTheClipboardTellsTheCopierAndListsOnlySystemKinds) {
  int changes = 0;
  QVConnection connection = ConnectClipboardEvent(ClipboardChangeEvent.GetID(), [&changes](QVEvent&) {
    ++changes;
    return 1u;
  });
  QVClipboard::GetInstance().SetItems({DataItem(kPrivate, "mine")}, {TransferKindFilePaths.GetID()},
                                      Renderer());
  EXPECT_EQ(changes, 1);
  std::vector<NativeFormDataPtr> theirs;
  theirs.push_back(MakeUnicodeTextFormData(QVString(u"theirs")));
  m_system.TakeForOtherProgram(std::move(theirs));
  EXPECT_EQ(lostHeard, 1);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(GetKinds(), (Kinds{TransferKindString.GetID()}));
  EXPECT_EQ(QVClipboard::GetInstance().GetItem(kPrivate), nullptr);
  QVString text;
  QVClipboard::GetInstance().GetText(text);
  EXPECT_EQ(text, QVString(u"theirs"));

  // The copier was disconnected: a later loss reaches nobody.
  m_system.TakeForOtherProgram({});
  EXPECT_EQ(lostHeard, 1);
  EXPECT_TRUE(asked.empty());
}

TEST_F(QVClipboardTest, RenderAllMakesOnlyStandardKinds) {
  const int32_t text = TransferKindString.GetID();
  QVClipboard::GetInstance().SetItems({}, {text, kPrivate}, Renderer());
  QVSystemClipboard::Get().RenderAll();
  EXPECT_EQ(asked[text], 1);
  EXPECT_EQ(asked[kPrivate], 0);
  EXPECT_EQ(SystemText(), QVString(u"rendered"));  // served without asking again
  EXPECT_EQ(asked[text], 1);
}

TEST_F(QVClipboardTest, NothingAtAllEmptiesTheClipboard) {
  QVClipboard::GetInstance().SetItems({TextItem(u"old")}, {}, Renderer());
  ASSERT_TRUE(m_system.IsOwner());
  QVClipboard::GetInstance().SetItems({}, {}, Renderer());
  EXPECT_FALSE(m_system.IsOwner());
  EXPECT_TRUE(SystemFormats().empty());
  EXPECT_TRUE(GetKinds().empty());
}

TEST_F(QVClipboardTest, ObjectsOfTheProgramStayInsideButStillTakeTheClipboard) {
  auto object = std::make_shared<SObject>();
  object->value = 42;
  QVClipboard::GetInstance().SetItems({std::make_shared<QVFreeFormData>(kUnregistered, object)}, {},
                                      Renderer());
  EXPECT_TRUE(m_system.IsOwner());
  EXPECT_TRUE(SystemFormats().empty());
  EXPECT_TRUE(QVClipboard::GetInstance().HasKind(kUnregistered));
  std::shared_ptr<SObject> back;
  ASSERT_NE(QVClipboard::GetInstance().GetItem(kUnregistered), nullptr);
  EXPECT_TRUE(QVClipboard::GetInstance().GetItem(kUnregistered)->GetObject(back));
  EXPECT_EQ(back, object);
}

TEST_F(QVClipboardTest, TextReplacesEarlierItemsAndNoTextEmpties) {
  QVClipboard::GetInstance().SetItems({DataItem(kPrivate, "old")}, {TransferKindFilePaths.GetID()},
                                      Renderer());
  QVClipboard::GetInstance().SetText(std::make_shared<QVString>(u"plain"));
  EXPECT_EQ(GetKinds(), (Kinds{TransferKindString.GetID()}));
  EXPECT_EQ(SystemText(), QVString(u"plain"));
  EXPECT_EQ(QVClipboard::GetInstance().GetItem(TransferKindFilePaths.GetID()), nullptr);
  EXPECT_TRUE(asked.empty());  // the earlier copier is no longer asked

  QVClipboard::GetInstance().SetText(nullptr);
  EXPECT_TRUE(GetKinds().empty());
  EXPECT_TRUE(SystemFormats().empty());
}

TEST_F(QVClipboardTest, FileListsOfOtherProgramsBecomeItems) {
  std::vector<std::shared_ptr<QVString>> paths{std::make_shared<QVString>(u"/tmp/a b.png"),
                                               std::make_shared<QVString>(u"/tmp/c")};
  std::vector<NativeFormDataPtr> theirs;
  theirs.push_back(MakeFileListFormData(paths));
  m_system.TakeForOtherProgram(std::move(theirs));
  const auto item = QVClipboard::GetInstance().GetItem(TransferKindFilePaths.GetID());
  ASSERT_NE(item, nullptr);
  QVFreeFormData::FilePathList read;
  ASSERT_TRUE(item->GetFilePaths(read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(*read[0], QVString(u"/tmp/a b.png"));
  EXPECT_EQ(QVClipboard::GetInstance().GetItem(kPrivate), nullptr);
  EXPECT_EQ(QVClipboard::GetInstance().GetItem(kUnregistered), nullptr);
}

}  // namespace
}  // namespace Quivane
