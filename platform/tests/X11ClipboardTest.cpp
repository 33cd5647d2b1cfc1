#include <algorithm>
#include <clocale>

#include "platform/tests/X11TransferTest.h"

using namespace Quivane;
using namespace Quivane::Legacy;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }

QVData Pattern(int32_t size) {
  QVData data;
  uint8_t* bytes = data.SetSize(size);
  for (int32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return data;
}

class X11ClipboardTest : public X11TransferTest {
 protected:
  void Copy(const QVData& privateData) {
    std::vector<NativeFormDataPtr> items;
    items.push_back(MakeUnicodeTextFormData(QVString(u"é漢")));
    items.push_back(MakeTextFormData(QVString(u"é漢"), 1));
    items.push_back(MakePrivateFormData(kPrivate, privateData));
    QVSystemClipboard::Get().SetContents(std::move(items), {kPromised});
    ASSERT_TRUE(QVSystemClipboard::Get().IsOwner());
  }
};

}  // namespace

TEST_F(X11ClipboardTest, AnotherProgramReadsTheTargetsTextAndPrivateRecord) {
  Copy(QVData("\x01\x02", 2));
  X11TransferPeer peer;
  ASSERT_NE(peer.GetDisplay(), nullptr);
  auto targets = WhileServing([&] { return peer.Targets("CLIPBOARD"); });
  EXPECT_EQ(targets, (std::vector<std::string>{"TARGETS", "TIMESTAMP", "UTF8_STRING",
                                               "text/plain;charset=utf-8", kPrivateTarget, kPromisedTarget}));
  Bytes text, plain, record;
  Atom type = None;
  EXPECT_TRUE(WhileServing([&] { return peer.Convert("CLIPBOARD", "UTF8_STRING", text, &type); }));
  EXPECT_EQ(text, Utf8("\xC3\xA9\xE6\xBC\xA2"));
  EXPECT_EQ(peer.Name(type), "UTF8_STRING");
  EXPECT_TRUE(WhileServing([&] { return peer.Convert("CLIPBOARD", "text/plain;charset=utf-8", plain); }));
  EXPECT_EQ(plain, Utf8("\xC3\xA9\xE6\xBC\xA2"));
  EXPECT_TRUE(WhileServing([&] { return peer.Convert("CLIPBOARD", kPrivateTarget.c_str(), record); }));
  const Bytes head =
      Utf8(std::string("\0\0\0\x25"
                       "1CA5D87A-",
                       13));
  ASSERT_GE(record.size(), head.size());
  EXPECT_EQ(Bytes(record.begin(), record.begin() + static_cast<long>(head.size())), head);
  EXPECT_EQ(Bytes(record.end() - 6, record.end()), (Bytes{0, 0, 0, 2, 1, 2}));
  // A target we do not offer is refused.
  Bytes none;
  EXPECT_FALSE(WhileServing([&] { return peer.Convert("CLIPBOARD", "image/png", none); }));
}

TEST_F(X11ClipboardTest, APromisedKindIsMadeOnlyWhenAskedAndARefusalAnswersNone) {
  Copy(QVData("x", 1));
  X11TransferPeer peer;
  WhileServing([&] { return peer.Targets("CLIPBOARD"); });
  for (const auto& notice : s_heard.notices) EXPECT_NE(notice[0], 3);
  Bytes record;
  EXPECT_TRUE(WhileServing([&] { return peer.Convert("CLIPBOARD", kPromisedTarget.c_str(), record); }));
  EXPECT_EQ(Bytes(record.end() - 4, record.end()), Utf8("made"));
  EXPECT_EQ(std::count(s_heard.notices.begin(), s_heard.notices.end(), std::vector<int32_t>{3, kPromised}),
            1);

  // Without a rendering the request is refused, never answered with an empty property.
  Copy(QVData("x", 1));
  s_heard.render = false;
  EXPECT_FALSE(WhileServing([&] { return peer.Convert("CLIPBOARD", kPromisedTarget.c_str(), record); }));
}

TEST_F(X11ClipboardTest, AnotherOwnerTakingTheClipboardIsHeardAsLost) {
  Copy(QVData("x", 1));
  EXPECT_TRUE(PumpUntil([] { return !s_heard.notices.empty(); }));
  s_heard.notices.clear();
  X11TransferPeer peer;
  peer.Own("CLIPBOARD", {{"UTF8_STRING", Utf8("theirs")}}, 1 << 20);
  EXPECT_TRUE(PumpUntil([] { return s_heard.notices.size() >= 2; }));
  EXPECT_EQ(s_heard.notices, (std::vector<std::vector<int32_t>>{{1, 0}, {2, 0}}));
  EXPECT_FALSE(QVSystemClipboard::Get().IsOwner());

  // Their text is read from here while they serve on their own thread.
  auto served = std::async(std::launch::async, [&] { peer.Serve(1000); });
  std::vector<uint16_t> formats;
  QVSystemClipboard::Get().GetFormats(formats);
  EXPECT_EQ(formats, (std::vector<uint16_t>{13}));
  QVString text;
  ReadTextFormData(QVSystemClipboard::Get().GetItem(TransferKindString.GetID(), 13).get(), text);
  EXPECT_EQ(text, QVString(u"theirs"));
  served.get();
}

TEST_F(X11ClipboardTest, SixteenMebibytesTravelInIncrementsBothWays) {
  const QVData big = Pattern(16 << 20);
  Copy(big);
  X11TransferPeer peer;
  Bytes record;
  EXPECT_TRUE(WhileServing([&] { return peer.Convert("CLIPBOARD", kPrivateTarget.c_str(), record); }));
  EXPECT_GT(peer.Increments(), 1);
  ASSERT_EQ(record.size(), static_cast<size_t>(big.GetSize()) + 45);
  EXPECT_TRUE(std::equal(record.begin() + 45, record.end(), big.GetBuffer()));

  // The same record offered by the other program in its own increments reads back whole.
  peer.Own("CLIPBOARD", {{kPrivateTarget, record}}, 100000);
  EXPECT_TRUE(PumpUntil([] { return !QVSystemClipboard::Get().IsOwner(); }));
  auto served = std::async(std::launch::async, [&] { peer.Serve(2000); });
  QVData read;
  ReadPrivateFormData(QVSystemClipboard::Get()
                          .GetItem(kPrivate, TransferFormatTable::GetClipboardFormatOfKind(kPrivate))
                          .get(),
                      read);
  served.get();
  ASSERT_EQ(read.GetSize(), big.GetSize());
  EXPECT_TRUE(MemoryEqual(read.GetBuffer(), read.GetSize(), big.GetBuffer(), big.GetSize()));
}

TEST_F(X11ClipboardTest, BeforeTheEndTheClipboardIsHandedToItsKeeper) {
  Copy(QVData("x", 1));
  X11TransferPeer keeper;
  keeper.Own("CLIPBOARD_MANAGER", {}, 1 << 20);
  // The keeper, asked to save, reads the text while the program waits for its answer.
  auto kept = std::async(std::launch::async, [&] {
    XSelectionRequestEvent request;
    Bytes text;
    if (!keeper.AwaitRequest("SAVE_TARGETS", request) ||
        !keeper.Convert("CLIPBOARD", kPromisedTarget.c_str(), text))
      return Bytes{};
    keeper.AnswerEmpty(request);
    return text;
  });
  QVSystemClipboard::Get().RenderAll();
  const Bytes text = kept.get();
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(Bytes(text.end() - 4, text.end()), Utf8("made"));
  // The program asked for everything once before handing over.
  EXPECT_EQ(std::count(s_heard.notices.begin(), s_heard.notices.end(), std::vector<int32_t>{4, 0}), 1);
}

int main(int argc, char** argv) {
  // Xlib's input method composes in the locale of the environment (C.UTF-8 under the tests).
  setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
