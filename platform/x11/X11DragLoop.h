#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/api/QVDragLoop.h"
#include "platform/api/SNativeMessage.h"
#include "platform/x11/X11DropTarget.h"
#include "platform/x11/X11Protocol.h"

namespace Quivane::Legacy {

// The program's drags as an XDND (version 5) source: a loop of its own grabs pointer and
// keyboard, offers the dragged kinds as selection targets, talks to the XdndAware window
// under the pointer and serves XdndSelection from the drag source. Over the program's own
// windows it calls their drop callbacks directly.
class X11DragLoop : public QVDragLoop {
 public:
  // `ownWindowAt` names our window at a screen point (0 for none).
  X11DragLoop(Display* display, X11DropTarget& actions,
              std::function<NativeWindow(int32_t, int32_t)> ownWindowAt);
  ~X11DragLoop() override;
  X11DragLoop(const X11DragLoop&) = delete;
  X11DragLoop& operator=(const X11DragLoop&) = delete;

  int32_t Run(const std::vector<int32_t>& kinds, int32_t allowedEffects,
              const SDragLoopCallbacks& callbacks) override;
  // How long the drop's finish is waited for, in milliseconds.
  void SetTimeout(int milliseconds) { m_timeout = milliseconds; }

 private:
  struct SOffered {
    int32_t kind = 0;
    uint16_t format = 0;
  };
  // The window the pointer is over: another program's XdndAware window or one of ours.
  struct STarget {
    ::Window xid = 0;
    long version = 0;
    NativeWindow own = 0;
    bool operator==(const STarget& other) const { return xid == other.xid && own == other.own; }
  };
  struct SDrag;

  static int IsDragEvent(Display*, XEvent* event, char* self);
  STarget FindTarget(int32_t x, int32_t y) const;
  SDragPointerState PointerState(const SDrag& drag) const;
  void HandleEvent(SDrag& drag, const XEvent& event);
  void Serve(SDrag& drag, const XSelectionRequestEvent& request);
  void Track(SDrag& drag, const SDragPointerState& state);
  void Leave(SDrag& drag);
  int32_t Drop(SDrag& drag);
  int32_t DispatchOwn(SDrag& drag, int32_t kind);
  void Send(::Window to, Atom type, long l1, long l2, long l3, long l4);
  void WaitForEvents(int milliseconds);

  Display* m_display;
  X11DropTarget& m_actions;
  std::function<NativeWindow(int32_t, int32_t)> m_ownWindowAt;
  ::Window m_window = 0;
  SXdndAtoms m_xdnd;
  Atom m_targets;
  int m_timeout = 3000;
  bool m_running = false;
};

}  // namespace Quivane::Legacy
