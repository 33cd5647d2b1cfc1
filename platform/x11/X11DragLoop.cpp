#include "platform/x11/X11DragLoop.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/api/NativeParamAccessors.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/SNativeFormData.h"
#include "platform/posix/QVProgramDropData.h"
#include "platform/posix/TransferFormatTable.h"
#include "platform/posix/TransferTargets.h"
#include "platform/x11/X11Protocol.h"

namespace Quivane::Legacy {

namespace {

// The effect bit as the drag source's callbacks number it: link is 3.
int32_t EffectNumber(int32_t bit) { return bit == 4 ? 3 : (bit == 1 || bit == 2 ? bit : 0); }

int32_t FirstAllowed(int32_t allowed) {
  for (int32_t bit : {1, 2, 4})
    if (allowed & bit) return bit;
  return 0;
}

}  // namespace

struct X11DragLoop::SDrag {
  SDrag(const std::vector<int32_t>& kinds, int32_t allowed, const SDragLoopCallbacks& callbacks)
      : allowed(allowed), callbacks(callbacks), local(kinds, callbacks) {}

  int32_t allowed;
  const SDragLoopCallbacks& callbacks;
  QVProgramDropData local;
  std::vector<Atom> types;
  std::map<Atom, SOffered> offered;
  STarget target;
  bool entered = false;  // our own target has heard its enter
  bool waitingStatus = false;
  bool moved = false;  // the pointer moved since the last position message
  int32_t effect = 0;  // the bit the target last answered
  bool escape = false;
  bool finished = false;
  int32_t finishedEffect = 0;
  int32_t x = -1, y = -1;
  uint64_t keyState = 0;
};

X11DragLoop::X11DragLoop(Display* display, X11DropTarget& actions,
                         std::function<NativeWindow(int32_t, int32_t)> ownWindowAt)
    : m_display(display),
      m_actions(actions),
      m_ownWindowAt(std::move(ownWindowAt)),
      m_xdnd(InternXdndAtoms(display)),
      m_targets(XInternAtom(display, "TARGETS", False)) {
  m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
}

X11DragLoop::~X11DragLoop() { XDestroyWindow(m_display, m_window); }

int X11DragLoop::IsDragEvent(Display*, XEvent* event, char* self) {
  const auto* loop = reinterpret_cast<X11DragLoop*>(self);
  if (event->xany.window == loop->m_window) return True;
  // Grabbed input is reported on the root window.
  return event->type == KeyPress || event->type == KeyRelease || event->type == ButtonPress ||
                 event->type == ButtonRelease || event->type == MotionNotify
             ? True
             : False;
}

int32_t X11DragLoop::Run(const std::vector<int32_t>& kinds, int32_t allowedEffects,
                         const SDragLoopCallbacks& callbacks) {
  if (m_running) return 0;
  m_running = true;
  SDrag drag(kinds, allowedEffects & 7, callbacks);
  for (int32_t kind : kinds) {
    std::vector<uint16_t> formats;
    TransferFormatTable::GetClipboardFormatsOfKind(kind, formats);
    for (uint16_t format : formats) {
      const std::string name = TransferTargets::GetTargetName(format);
      if (name.empty()) continue;
      const Atom atom = XInternAtom(m_display, name.c_str(), False);
      if (drag.offered.emplace(atom, SOffered{kind, format}).second) drag.types.push_back(atom);
    }
  }
  XChangeProperty(m_display, m_window, m_xdnd.typeList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(drag.types.data()),
                  static_cast<int>(drag.types.size()));
  std::vector<Atom> actions;
  for (int32_t bit : {1, 2, 4})
    if (drag.allowed & bit) actions.push_back(m_actions.ActionOf(bit));
  XChangeProperty(m_display, m_window, m_xdnd.actionList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(actions.data()), static_cast<int>(actions.size()));
  XSetSelectionOwner(m_display, m_xdnd.selection, m_window, CurrentTime);
  const ::Window root = DefaultRootWindow(m_display);
  XGrabPointer(m_display, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, None, None, CurrentTime);
  XGrabKeyboard(m_display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);

  int32_t result = 0;
  for (;;) {
    XEvent event;
    while (XCheckIfEvent(m_display, &event, &IsDragEvent, reinterpret_cast<char*>(this)))
      HandleEvent(drag, event);
    const SDragPointerState state = PointerState(drag);
    if (callbacks.progress) callbacks.progress(state);
    int32_t answer = callbacks.queryContinue ? callbacks.queryContinue(state) : 0;
    if (answer == 0) answer = DefaultDragQueryContinue(state);
    if (answer == 3) {
      Leave(drag);
      break;
    }
    if (answer == 2) {
      result = Drop(drag);
      break;
    }
    Track(drag, state);
    if (callbacks.giveFeedback) callbacks.giveFeedback(state, EffectNumber(drag.effect));
    WaitForEvents(20);
  }
  XUngrabKeyboard(m_display, CurrentTime);
  XUngrabPointer(m_display, CurrentTime);
  if (XGetSelectionOwner(m_display, m_xdnd.selection) == m_window)
    XSetSelectionOwner(m_display, m_xdnd.selection, None, CurrentTime);
  XFlush(m_display);
  m_running = false;
  return result;
}

void X11DragLoop::WaitForEvents(int milliseconds) {
  XFlush(m_display);
  if (XEventsQueued(m_display, QueuedAlready) > 0) return;
  pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
  poll(&descriptor, 1, milliseconds);
  XEventsQueued(m_display, QueuedAfterReading);
}

SDragPointerState X11DragLoop::PointerState(const SDrag& drag) const {
  ::Window root, child;
  int x = 0, y = 0, windowX, windowY;
  unsigned int mask = 0;
  XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &windowX, &windowY, &mask);
  SDragPointerState state;
  state.screenX = x;
  state.screenY = y;
  state.buttons =
      ((mask & Button1Mask) ? 1 : 0) | ((mask & Button3Mask) ? 2 : 0) | ((mask & Button2Mask) ? 4 : 0);
  state.modifierKeys =
      ((mask & Mod1Mask) ? 1 : 0) | ((mask & ShiftMask) ? 2 : 0) | ((mask & ControlMask) ? 4 : 0);
  state.escapePressed = drag.escape ? 1 : 0;
  return state;
}

void X11DragLoop::HandleEvent(SDrag& drag, const XEvent& event) {
  switch (event.type) {
    case KeyPress: {
      XKeyEvent key = event.xkey;
      if (XLookupKeysym(&key, 0) == XK_Escape) drag.escape = true;
      break;
    }
    case SelectionRequest:
      Serve(drag, event.xselectionrequest);
      break;
    case ClientMessage:
      if (static_cast<::Window>(event.xclient.data.l[0]) != drag.target.xid) break;
      if (event.xclient.message_type == m_xdnd.status) {
        drag.waitingStatus = false;
        const bool accepted = (event.xclient.data.l[1] & 1) != 0;
        const int32_t bit = m_actions.ActionBits(static_cast<Atom>(event.xclient.data.l[4]), m_window);
        // An action the source did not allow counts as none.
        drag.effect = accepted ? bit & drag.allowed : 0;
      } else if (event.xclient.message_type == m_xdnd.finished) {
        drag.finished = true;
        const bool accepted = (event.xclient.data.l[1] & 1) != 0;
        const int32_t bit = drag.target.version >= 5
                                ? m_actions.ActionBits(static_cast<Atom>(event.xclient.data.l[2]), m_window)
                                : drag.effect;
        drag.finishedEffect = accepted ? bit & drag.allowed : 0;
      }
      break;
    default:
      break;
  }
}

void X11DragLoop::Serve(SDrag& drag, const XSelectionRequestEvent& request) {
  const Atom property = request.property == None ? request.target : request.property;
  bool answered = false;
  if (request.selection == m_xdnd.selection && request.target == m_targets) {
    XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(drag.types.data()),
                    static_cast<int>(drag.types.size()));
    answered = true;
  } else if (auto found = drag.offered.find(request.target); request.selection == m_xdnd.selection &&
                                                             found != drag.offered.end() &&
                                                             drag.callbacks.requestData) {
    const SOffered& offered = found->second;
    QVData data, bytes;
    // Private kinds travel in their transfer record; built-in kinds come as their blocks.
    if (drag.callbacks.requestData(offered.kind, data)) {
      QVData block = data;
      if (TransferFormatTable::IsPrivateTransferKind(offered.kind))
        block = *MakePrivateFormData(offered.kind, data)->handle;
      answered = TransferTargets::ToTargetBytes(offered.format, block, bytes);
    }
    // Data beyond one request is refused rather than sent broken.
    long largest = XExtendedMaxRequestSize(m_display);
    if (largest == 0) largest = XMaxRequestSize(m_display);
    answered = answered && bytes.GetSize() <= largest * 4 - 1024;
    if (answered)
      XChangeProperty(m_display, request.requestor, property, request.target, 8, PropModeReplace,
                      bytes.GetBuffer(), bytes.GetSize());
  }
  ReplyToSelectionRequest(m_display, request, answered ? property : None);
}

X11DragLoop::STarget X11DragLoop::FindTarget(int32_t x, int32_t y) const {
  if (NativeWindow own = m_ownWindowAt(x, y)) return STarget{0, X11DropTarget::kVersion, own};
  const ::Window root = DefaultRootWindow(m_display);
  ::Window from = root, child = 0;
  int childX, childY;
  // From the top-level window down (a window manager's frame holds the client window),
  // the first window that declares itself a target.
  for (int depth = 0; depth < 8; ++depth) {
    if (!XTranslateCoordinates(m_display, root, from, x, y, &childX, &childY, &child) || !child) break;
    Atom type;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, child, m_xdnd.aware, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        count == 1 && format == 32) {
      const long version = *reinterpret_cast<long*>(data);
      XFree(data);
      if (version >= 3) return STarget{child, std::min(version, X11DropTarget::kVersion), 0};
      break;
    }
    if (data) XFree(data);
    from = child;
  }
  return STarget{};
}

int32_t X11DragLoop::DispatchOwn(SDrag& drag, int32_t kind) {
  int32_t effect = 0;
  NativeWindowDispatchDrop(NativeWindowFromHandle(drag.target.own), kind, &drag.local, drag.keyState, drag.x,
                           drag.y, effect, drag.allowed);
  return effect;
}

void X11DragLoop::Track(SDrag& drag, const SDragPointerState& state) {
  const auto x = static_cast<int32_t>(state.screenX), y = static_cast<int32_t>(state.screenY);
  drag.keyState = (state.buttons & 1 ? kPointerLeft : 0) | (state.buttons & 2 ? kPointerRight : 0) |
                  (state.buttons & 4 ? kPointerMiddle : 0) | (state.modifierKeys & 1 ? kPointerAlt : 0) |
                  (state.modifierKeys & 2 ? kPointerShift : 0) |
                  (state.modifierKeys & 4 ? kPointerControl : 0);
  drag.moved = drag.moved || x != drag.x || y != drag.y;
  drag.x = x;
  drag.y = y;
  const STarget target = FindTarget(x, y);
  if (!(target == drag.target)) {
    Leave(drag);
    drag.target = target;
    drag.moved = true;
    if (target.xid) {
      const long more = drag.types.size() > 3 ? 1 : 0;
      long first[3] = {0, 0, 0};
      for (size_t i = 0; i < 3 && i < drag.types.size(); ++i) first[i] = static_cast<long>(drag.types[i]);
      Send(target.xid, m_xdnd.enter, target.version << 24 | more, first[0], first[1], first[2]);
    }
  }
  if (!drag.moved) return;
  if (drag.target.own) {
    drag.effect = DispatchOwn(drag, drag.entered ? 1 : 2);
    drag.entered = true;
    drag.moved = false;
  } else if (drag.target.xid && !drag.waitingStatus) {
    // One position at a time: the next waits for the target's status.
    Send(drag.target.xid, m_xdnd.position, 0, static_cast<long>(x) << 16 | (y & 0xFFFF), CurrentTime,
         static_cast<long>(m_actions.ActionOf(FirstAllowed(drag.allowed))));
    drag.waitingStatus = true;
    drag.moved = false;
  }
}

void X11DragLoop::Leave(SDrag& drag) {
  if (drag.target.own && drag.entered) DispatchOwn(drag, 3);
  if (drag.target.xid) Send(drag.target.xid, m_xdnd.leave, 0, 0, 0, 0);
  drag.target = STarget{};
  drag.entered = false;
  drag.waitingStatus = false;
  drag.effect = 0;
}

int32_t X11DragLoop::Drop(SDrag& drag) {
  if (drag.target.own) {
    const int32_t effect = drag.effect ? DispatchOwn(drag, 4) : 0;
    if (!drag.effect) Leave(drag);
    return effect;
  }
  if (!drag.target.xid) return 0;
  // A target still to answer gets its time; one that refused only hears the leave.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeout);
  XEvent event;
  while (drag.waitingStatus && std::chrono::steady_clock::now() < deadline) {
    WaitForEvents(20);
    while (XCheckIfEvent(m_display, &event, &IsDragEvent, reinterpret_cast<char*>(this)))
      HandleEvent(drag, event);
  }
  if (!drag.effect) {
    Leave(drag);
    return 0;
  }
  Send(drag.target.xid, m_xdnd.drop, 0, CurrentTime, 0, 0);
  while (!drag.finished &&
         std::chrono::steady_clock::now() < deadline + std::chrono::milliseconds(m_timeout)) {
    WaitForEvents(20);
    while (XCheckIfEvent(m_display, &event, &IsDragEvent, reinterpret_cast<char*>(this)))
      HandleEvent(drag, event);
  }
  return drag.finished ? drag.finishedEffect : 0;
}

void X11DragLoop::Send(::Window to, Atom type, long l1, long l2, long l3, long l4) {
  SendClientMessage(m_display, to, type, {static_cast<long>(m_window), l1, l2, l3, l4});
}

}  // namespace Quivane::Legacy
