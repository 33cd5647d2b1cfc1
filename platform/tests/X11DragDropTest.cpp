#include "platform/tests/X11TransferTest.h"

// clang-format off
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <cstring>
#include <functional>
#include <future>

#include "platform/api/NativeParamAccessors.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/QVDragLoop.h"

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

namespace {

// What the other program saw as the target of one of our drags.
struct STargetSeen {
  long version = 0;
  std::vector<std::string> types;
  X11TransferPeer::Bytes data;
  bool converted = false;
  std::vector<std::string> messages;
};

class X11DragSourceTest : public X11TransferTest {
 protected:
  void SetUp() override {
    X11TransferTest::SetUp();
    if (!m_x11) return;
    Display* d = m_peer.GetDisplay();
    // The other program's window under the pointer, declared a drop target of version 5.
    m_target = XCreateSimpleWindow(d, DefaultRootWindow(d), 300, 300, 200, 200, 0, 0, 0);
    long version = 5;
    XChangeProperty(d, m_target, m_peer.Intern("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
    XMapWindow(d, m_target);
    XWindowAttributes a;
    for (int i = 0; i < 2000 && XGetWindowAttributes(d, m_target, &a) && a.map_state != IsViewable; ++i)
      usleep(1000);
    XTestFakeMotionEvent(d, -1, 350, 350, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
  }
  void TearDown() override {
    if (m_x11) {
      XTestFakeButtonEvent(m_peer.GetDisplay(), 1, False, CurrentTime);
      XDestroyWindow(m_peer.GetDisplay(), m_target);
      XSync(m_peer.GetDisplay(), False);
    }
    X11TransferTest::TearDown();
  }
  void Reply(const XClientMessageEvent& position, bool accept) {
    m_peer.SendMessage(static_cast<::Window>(position.data.l[0]), "XdndStatus", static_cast<long>(m_target),
                       accept ? 3 : 2, 0, 0, accept ? static_cast<long>(m_peer.Intern("XdndActionCopy")) : 0);
  }
  // Plays the target until the drag ends; `act` runs once the first position was answered.
  std::future<STargetSeen> PlayTarget(std::function<void()> act) {
    return std::async(std::launch::async, [this, act] {
      STargetSeen seen;
      XClientMessageEvent message;
      bool acted = false;
      while (m_peer.AwaitMessage(nullptr, message)) {
        const std::string type = m_peer.Name(message.message_type);
        seen.messages.push_back(type);
        if (type == "XdndEnter") {
          seen.version = message.data.l[1] >> 24;
          for (int i = 2; i < 5; ++i)
            if (message.data.l[i]) seen.types.push_back(m_peer.Name(static_cast<Atom>(message.data.l[i])));
        } else if (type == "XdndPosition") {
          Reply(message, true);
          if (!acted) {
            seen.converted = m_peer.Convert("XdndSelection", kPrivateTarget.c_str(), seen.data);
            act();
            acted = true;
          }
        } else if (type == "XdndDrop") {
          m_peer.SendMessage(static_cast<::Window>(message.data.l[0]), "XdndFinished",
                             static_cast<long>(m_target), 1,
                             static_cast<long>(m_peer.Intern("XdndActionCopy")), 0, 0);
          break;
        } else if (type == "XdndLeave") {
          break;
        }
      }
      return seen;
    });
  }
  SDragLoopCallbacks Callbacks(int32_t privateSize = 4) {
    SDragLoopCallbacks callbacks;
    callbacks.requestData = [privateSize](int32_t kind, QVData& out) {
      if (kind == kPrivate) std::memset(out.SetSize(privateSize), 'o', static_cast<size_t>(privateSize));
      if (kind == TransferKindString.GetID()) out = *MakeUnicodeTextFormData(QVString(u"dragged"))->handle;
      return kind == kPrivate || kind == TransferKindString.GetID();
    };
    callbacks.giveFeedback = [this](const SDragPointerState&, int32_t effect) {
      m_feedback.push_back(effect);
      return 1;
    };
    return callbacks;
  }

  X11TransferPeer m_peer;
  ::Window m_target = 0;
  std::vector<int32_t> m_feedback;
};

}  // namespace

TEST_F(X11DragSourceTest, OurDragOffersItsTypesServesItsDataAndEndsInCopy) {
  auto target = PlayTarget([this] { XTestFakeButtonEvent(m_peer.GetDisplay(), 1, False, CurrentTime); });
  const int32_t effect = GetDragLoop()->Run({TransferKindString.GetID(), kPrivate, 999}, 1 | 2, Callbacks());
  STargetSeen seen = target.get();
  EXPECT_EQ(effect, 1);
  EXPECT_EQ(seen.version, 5);
  EXPECT_EQ(seen.types,
            (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", kPrivateTarget}));
  const X11TransferPeer::Bytes expected = [] {
    auto record = MakePrivateFormData(kPrivate, QVData("oooo", 4));
    return X11TransferPeer::Bytes(record->handle->GetBuffer(),
                                  record->handle->GetBuffer() + record->handle->GetSize());
  }();
  EXPECT_EQ(seen.data, expected);
  EXPECT_EQ(seen.messages.front(), "XdndEnter");
  EXPECT_EQ(seen.messages.back(), "XdndDrop");
  // Feedback follows the target's status: nothing before it, copy after it.
  ASSERT_FALSE(m_feedback.empty());
  EXPECT_EQ(m_feedback.back(), 1);
}

TEST_F(X11DragSourceTest, EscapeCancelsTheDragWithNoEffect) {
  auto target = PlayTarget([this] {
    Display* d = m_peer.GetDisplay();
    const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
    XTestFakeKeyEvent(d, escape, True, CurrentTime);
    XTestFakeKeyEvent(d, escape, False, CurrentTime);
    XSync(d, False);
  });
  const int32_t effect = GetDragLoop()->Run({kPrivate}, 1, Callbacks());
  STargetSeen seen = target.get();
  EXPECT_EQ(effect, 0);
  EXPECT_EQ(seen.messages.back(), "XdndLeave");
}

TEST_F(X11DragSourceTest, DataBeyondOneRequestIsRefusedNotSentBroken) {
  long largest = XExtendedMaxRequestSize(m_x11->GetDisplay());
  if (largest == 0) largest = XMaxRequestSize(m_x11->GetDisplay());
  auto target = PlayTarget([this] { XTestFakeButtonEvent(m_peer.GetDisplay(), 1, False, CurrentTime); });
  GetDragLoop()->Run({kPrivate}, 1, Callbacks(static_cast<int32_t>(largest * 4)));
  STargetSeen seen = target.get();
  EXPECT_FALSE(seen.converted);
  EXPECT_TRUE(seen.data.empty());
}
