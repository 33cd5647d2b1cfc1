#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>

#include "platform/api/SNativeMessage.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11DropOffer.h"
#include "platform/x11/X11Protocol.h"

namespace Quivane::Legacy {

// Our top-level windows as targets of XDND (version 5) drags of other programs: enter,
// position, leave and drop reach the window's drop callback as kinds 2, 1, 3 and 4, and
// its answer goes back as the status and finish messages. File lists dropped on the
// application window open the files.
class X11DropTarget {
 public:
  static constexpr long kVersion = 5;

  // `keyState` gives the kPointer* bits held now; the drag's data is read through `reader`.
  X11DropTarget(Display* display, X11Clipboard& reader, std::function<uint64_t()> keyState);

  void MakeAware(::Window xid);
  // An XDND message to one of our windows; false for any other client message.
  bool HandleMessage(NativeWindow window, ::Window xid, const XClientMessageEvent& event);

  // The effect bits (1 copy, 2 move, 4 link) of an XDND action, and the action of a chosen
  // effect bit.
  int32_t ActionBits(Atom action, ::Window source) const;
  Atom ActionOf(int32_t effectBit) const;

 private:
  struct SDrag {
    ::Window source = 0;
    NativeWindow window = 0;
    std::unique_ptr<X11DropOffer> offer;
    bool entered = false;
    bool openFiles = false;  // a file list over the application window
    int32_t x = 0, y = 0;
    int32_t allowed = 0;
    int32_t effect = 0;  // the bit last answered
    Time time = CurrentTime;
  };

  void Enter(NativeWindow window, const XClientMessageEvent& event);
  void Position(::Window xid, const XClientMessageEvent& event);
  void Leave();
  void Drop(::Window xid, const XClientMessageEvent& event);
  int32_t Dispatch(int32_t kind);

  Display* m_display;
  X11Clipboard& m_reader;
  std::function<uint64_t()> m_keyState;
  SXdndAtoms m_xdnd;
  Atom m_copy, m_move, m_link, m_ask;
  SDrag m_drag;
};

}  // namespace Quivane::Legacy
