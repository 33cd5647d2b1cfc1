#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/api/QVSystemClipboard.h"
#include "platform/posix/QVClipboardContents.h"

namespace Quivane::Legacy {

// The clipboard as the X CLIPBOARD selection, owned by a window of its own. It answers
// TARGETS, TIMESTAMP and every offered format, sends large data in increments (INCR), and
// makes promised formats when another program asks. Data of other programs is read with
// XConvertSelection, serving our own requests while it waits, up to a time-out.
class X11Clipboard : public QVSystemClipboard {
 public:
  // `lost` is called when another program takes the clipboard from us.
  X11Clipboard(Display* display, std::function<void()> lost);
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  void SetContents(std::vector<NativeFormDataPtr> items, const std::vector<int32_t>& promisedKinds) override;
  void Clear() override;
  void RenderItem(NativeFormDataPtr item) override;
  bool IsOwner() const override { return m_owner; }
  void GetFormats(std::vector<uint16_t>& formats) override;
  NativeFormDataPtr GetItem(int32_t kind, uint16_t format) override;
  void RenderAll() override;

  // Takes the events of the clipboard's window and of increments under way; false for any
  // other event.
  bool HandleEvent(const XEvent& event);
  ::Window GetWindow() const { return m_window; }
  // The bytes of a target of a selection's owner, serving our own requests meanwhile;
  // false when none come in time. Drops read the drag's selection this way.
  bool ReadSelection(Atom selection, Atom target, Time time, QVData& bytes);
  // Serves the clipboard's events until `done` holds; false when the time-out passes.
  bool WaitUntil(const std::function<bool()>& done);
  // How long a reply of another program is waited for, in milliseconds.
  void SetTimeout(int milliseconds) { m_timeout = milliseconds; }

 private:
  // Data sent to a requestor in increments.
  struct SOutgoing {
    ::Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    QVData bytes;
    int32_t offset = 0;
  };

  static int IsOurs(Display*, XEvent* event, char* self);
  bool IsOwnEvent(const XEvent& event) const;
  Time TakeTimestamp();
  void Serve(const XSelectionRequestEvent& request);
  bool Answer(Atom target, ::Window requestor, Atom property);
  void PutTargets(::Window requestor, Atom property);
  void SendNextIncrement(const XPropertyEvent& event);
  bool ReadProperty(QVData& bytes, Atom& type);
  bool ReadIncrements(QVData& bytes);

  Display* m_display;
  std::function<void()> m_lost;
  ::Window m_window = 0;
  Atom m_clipboard, m_targets, m_timestamp, m_incr, m_property, m_manager, m_saveTargets, m_atomType;
  QVClipboardContents m_contents;
  bool m_owner = false;
  Time m_time = 0;
  int32_t m_chunk = 0;
  int m_timeout = 3000;
  std::vector<SOutgoing> m_outgoing;
  // What the waits look for.
  bool m_notified = false;
  XSelectionEvent m_notify{};
  bool m_newValue = false;
  Time m_propertyTime = 0;
};

}  // namespace Quivane::Legacy
