#include "platform/api/NativeParamAccessors.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/tests/X11TransferTest.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

struct SDropSeen {
  std::vector<int32_t> kinds;
  std::vector<int32_t> allowed;
  std::vector<int32_t> offeredKinds;
  std::vector<uint8_t> privateBytes;
  int32_t choice = 1;
};
SDropSeen g_seen;

SNativeWindowCallbacks DropCallbacks() {
  SNativeWindowCallbacks c;
  c.OnDrop = [](SNativeWindow*, SNativeDropParam* p) {
    g_seen.kinds.push_back(p->kind);
    g_seen.allowed.push_back(p->allowedEffects);
    if (p->kind == 2) DropParamGetKinds(p, g_seen.offeredKinds);
    if (p->kind == 4) DropParamReadPrivateData(p, g_seen.privateBytes, X11TransferTest::kPrivate);
    NativeParamSetChosenEffect(p, g_seen.choice);
  };
  return c;
}

// What the other program saw of one drag it ran onto a window of ours.
struct SDragResult {
  bool status = false;
  long accepted = 0;
  std::string statusAction;
  bool finished = false;
  long finishedAccepted = 0;
  std::string finishedAction;
};

class X11DropTargetTest : public X11TransferTest {
 protected:
  void SetUp() override {
    X11TransferTest::SetUp();
    g_seen = {};
  }
  // The other program drags its offer over `target` (two positions) and drops it there.
  SDragResult Drag(X11TransferPeer& peer, ::Window target, const std::string& type, const char* action) {
    return WhileServing([&] {
      SDragResult result;
      const long from = static_cast<long>(peer.GetWindow());
      peer.SendMessage(target, "XdndEnter", from, 5L << 24, static_cast<long>(peer.Intern(type.c_str())), 0,
                       0);
      XClientMessageEvent message;
      for (long x : {100L, 120L}) {
        peer.SendMessage(target, "XdndPosition", from, 0, x << 16 | 50, CurrentTime,
                         static_cast<long>(peer.Intern(action)));
        result.status = peer.AwaitMessage("XdndStatus", message);
        if (!result.status) return result;
        result.accepted = message.data.l[1] & 1;
        result.statusAction = message.data.l[4] ? peer.Name(static_cast<Atom>(message.data.l[4])) : "";
      }
      peer.SendMessage(target, "XdndDrop", from, 0, CurrentTime, 0, 0);
      result.finished = peer.AwaitMessage("XdndFinished", message);
      result.finishedAccepted = message.data.l[1] & 1;
      result.finishedAction = message.data.l[2] ? peer.Name(static_cast<Atom>(message.data.l[2])) : "";
      return result;
    });
  }
};

}  // namespace

TEST_F(X11DropTargetTest, AFileListDroppedOnTheApplicationWindowOpensBothFiles) {
  X11TransferPeer peer;
  ASSERT_NE(peer.GetDisplay(), nullptr);
  Atom aware = peer.Intern("XdndAware");
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(peer.GetDisplay(), XidOf(m_window), aware, 0, 1, False, AnyPropertyType, &type,
                               &format, &count, &after, &data),
            Success);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(*reinterpret_cast<long*>(data), 5);
  XFree(data);

  const std::string list = "file:///tmp/a%20b\r\nfile:///tmp/%E6%BC%A2\r\n";
  peer.Own("XdndSelection", {{"text/uri-list", X11TransferPeer::Bytes(list.begin(), list.end())}}, 1 << 20);
  SDragResult result = Drag(peer, XidOf(m_window), "text/uri-list", "XdndActionCopy");
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.accepted, 1);
  EXPECT_EQ(result.statusAction, "XdndActionCopy");
  EXPECT_EQ(result.finishedAccepted, 1);
  EXPECT_EQ(s_heard.dropped, (std::vector<QVString>{QVString(u"/tmp/a b"), QVString(u"/tmp/漢")}));
  EXPECT_EQ(s_heard.droppedX, 120);
  EXPECT_EQ(s_heard.droppedY, 50);
}

TEST_F(X11DropTargetTest, AnotherWindowHearsEnterOverAndDropAndReadsThePrivateData) {
  SNativeWindow* window = NativeWindowCreate(DropCallbacks(), 1, 0, 1, 0, nullptr, nullptr);
  X11TransferPeer peer;
  auto record = MakePrivateFormData(kPrivate, QVData("\x07\x08\x09", 3));
  peer.Own(
      "XdndSelection",
      {{kPrivateTarget, X11TransferPeer::Bytes(record->handle->GetBuffer(),
                                               record->handle->GetBuffer() + record->handle->GetSize())}},
      1 << 20);
  SDragResult result = Drag(peer, XidOf(window), kPrivateTarget, "XdndActionCopy");
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(g_seen.kinds, (std::vector<int32_t>{2, 1, 4}));
  EXPECT_EQ(g_seen.allowed, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(g_seen.offeredKinds, (std::vector<int32_t>{kPrivate}));
  EXPECT_EQ(g_seen.privateBytes, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(result.finishedAccepted, 1);
  EXPECT_EQ(result.finishedAction, "XdndActionCopy");
  NativeWindowDelete(window);
}

TEST_F(X11DropTargetTest, AChosenMoveWithOnlyCopyAllowedAnswersNone) {
  SNativeWindow* window = NativeWindowCreate(DropCallbacks(), 1, 0, 1, 0, nullptr, nullptr);
  g_seen.choice = 2;
  X11TransferPeer peer;
  peer.Own("XdndSelection", {{"UTF8_STRING", X11TransferPeer::Bytes{'x'}}}, 1 << 20);
  SDragResult result = Drag(peer, XidOf(window), "UTF8_STRING", "XdndActionCopy");
  EXPECT_TRUE(result.status);
  EXPECT_EQ(result.accepted, 0);
  EXPECT_EQ(result.statusAction, "");
  // A drop never accepted ends as a leave.
  EXPECT_EQ(g_seen.kinds, (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(result.finishedAccepted, 0);
  NativeWindowDelete(window);
}
