#include <gtest/gtest.h>

#include <vector>

#include "foundation/QVIdentifierRegistry.h"
#include "platform/api/QVSystemClipboard.h"
#include "platform/headless/QVMemoryClipboard.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/TransferFormatTable.h"

using namespace Quivane;
using namespace Quivane::Legacy;
using Formats = std::vector<uint16_t>;

namespace {

struct SHeard {
  std::vector<std::vector<int32_t>> notices;  // kind, format
  bool render = true;
};
SHeard g_heard;

QVNativeApplication* MakeApplication() {
  QVNativeApplicationCallbacks c;
  c.clipboard = [](QVNativeApplication*, SNativeClipboardRecord* r) {
    g_heard.notices.push_back({r->kind, r->format});
    if (r->kind == 3 && g_heard.render && r->format == TransferKindString.GetID())
      QVSystemClipboard::Get().RenderItem(MakeUnicodeTextFormData(QVString(u"later")));
  };
  return QVNativeApplication::Create(c, QVString(u"9F0C2A55-3C1B-4B57-9E1F-2B7A6C1D0E42"), 0, nullptr);
}

class QVMemoryClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
    TransferFormatTable::RegisterTransferFormat(kPrivate, QVString(u"ClipboardTestData"));
    g_heard = {};
    m_application = MakeApplication();
    ASSERT_NE(m_application, nullptr);
    QVSystemClipboard::Install(&m_clipboard);
  }
  void TearDown() override {
    QVSystemClipboard::Install(nullptr);
    QVNativeApplication::Destroy(m_application);
    TransferFormatTable::ShutdownTransferFormats();
  }
  static constexpr int32_t kPrivate = 7100;
  QVMemoryClipboard m_clipboard;
  QVNativeApplication* m_application = nullptr;
};

}  // namespace

TEST_F(QVMemoryClipboardTest, ItemsComeFirstAndAPromisedKindIsMadeOnlyWhenAsked) {
  const int32_t text = TransferKindString.GetID();
  const uint16_t privateFormat = TransferFormatTable::GetClipboardFormatOfKind(kPrivate);
  std::vector<NativeFormDataPtr> items;
  items.push_back(MakePrivateFormData(kPrivate, QVData("ab", 2)));
  // A kind without a clipboard format is kept out of the offer.
  QVSystemClipboard::Get().SetContents(std::move(items), {text, 9999});
  EXPECT_TRUE(QVSystemClipboard::Get().IsOwner());
  Formats formats;
  QVSystemClipboard::Get().GetFormats(formats);
  EXPECT_EQ(formats, (Formats{privateFormat, 13, 1}));
  EXPECT_EQ(g_heard.notices, (std::vector<std::vector<int32_t>>{{2, 0}}));

  // Reading the narrow text asks for the promised kind once; both text formats are filled.
  auto narrow = QVSystemClipboard::Get().GetItem(text, 1);
  ASSERT_NE(narrow, nullptr);
  QVString read;
  ReadTextFormData(narrow.get(), read);
  EXPECT_EQ(read, QVString(u"later"));
  auto wide = QVSystemClipboard::Get().GetItem(text, 13);
  ReadTextFormData(wide.get(), read);
  EXPECT_EQ(read, QVString(u"later"));
  EXPECT_EQ(g_heard.notices, (std::vector<std::vector<int32_t>>{{2, 0}, {3, text}}));
  EXPECT_EQ(QVSystemClipboard::Get().GetItem(text, 15), nullptr);
}

TEST_F(QVMemoryClipboardTest, AnUnrenderedPromiseGivesNothingAndRenderAllAsksOnce) {
  g_heard.render = false;
  const int32_t text = TransferKindString.GetID();
  QVSystemClipboard::Get().SetContents({}, {text});
  EXPECT_EQ(QVSystemClipboard::Get().GetItem(text, 13), nullptr);
  QVSystemClipboard::Get().RenderAll();
  EXPECT_EQ(g_heard.notices, (std::vector<std::vector<int32_t>>{{2, 0}, {3, text}, {4, 0}}));
  // An item for a format nobody promised changes nothing.
  QVSystemClipboard::Get().RenderItem(MakeFileListFormData({}));
  Formats formats;
  QVSystemClipboard::Get().GetFormats(formats);
  EXPECT_EQ(formats, (Formats{13, 1}));
}

TEST_F(QVMemoryClipboardTest, AnotherProgramTakingTheClipboardEndsOwnership) {
  std::vector<NativeFormDataPtr> items;
  items.push_back(MakeUnicodeTextFormData(QVString(u"mine")));
  QVSystemClipboard::Get().SetContents(std::move(items), {});
  std::vector<NativeFormDataPtr> theirs;
  theirs.push_back(MakeFileListFormData({std::make_shared<QVString>(u"/x")}));
  m_clipboard.TakeForOtherProgram(std::move(theirs));
  EXPECT_FALSE(QVSystemClipboard::Get().IsOwner());
  EXPECT_EQ(g_heard.notices, (std::vector<std::vector<int32_t>>{{2, 0}, {1, 0}, {2, 0}}));
  Formats formats;
  QVSystemClipboard::Get().GetFormats(formats);
  EXPECT_EQ(formats, (Formats{15}));
  std::vector<std::shared_ptr<QVString>> paths;
  ReadFileListFormData(QVSystemClipboard::Get().GetItem(TransferKindFilePaths.GetID(), 15).get(), paths);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(*paths[0], QVString(u"/x"));
}
