#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/QVWindowBackEnd.h"
#include "platform/posix/QVPointerInput.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11DragLoop.h"
#include "platform/x11/X11DropTarget.h"
#include "platform/x11/X11InputContext.h"
#include "platform/x11/X11Keyboard.h"

namespace Quivane::Legacy {

// Native windows on an X server through Xlib, on the user-interface thread. The display
// connection's descriptor joins that thread's poll; events become window messages.
// Frames are put on the screen through one shared-memory image per window.
class QVX11BackEnd : public QVWindowBackEnd {
 public:
  // Null when no display can be opened (the name null: $DISPLAY).
  static std::unique_ptr<QVX11BackEnd> Open(const char* displayName);
  ~QVX11BackEnd() override;

  int GetEventFd() const override;
  void PumpEvents() override;
  uint64_t CreateSurface(NativeWindow window, const SSurfaceSpec& spec) override;
  void DestroySurface(uint64_t surface) override;
  uint64_t CreateChildSurface(NativeWindow window, uint64_t parent) override;
  void EnableSurface(uint64_t surface, bool enable) override;
  uint64_t GetFocusSurface() const override;
  void ShowSurface(uint64_t surface, bool show) override;
  bool IsSurfaceVisible(uint64_t surface) const override;
  void SetSurfaceFrame(uint64_t surface, const SRect& frame) override;
  SRect GetSurfaceFrame(uint64_t surface) const override;
  void SetSurfaceTitle(uint64_t surface, const QVString& title) override;
  void MinimizeSurface(uint64_t surface, bool minimize) override;
  void Restack(const std::vector<uint64_t>& topFirst) override;
  void Present(uint64_t surface, const SSurfacePixels& pixels, int32_t x, int32_t y) override;
  // The surface's shared image when the server shares memory and its pixels are in the
  // frames' order.
  uint8_t* GetFrameMemory(uint64_t surface, int32_t width, int32_t height, int32_t& stride) override;
  void SetInputFocus(uint64_t surface) override;
  void GetPointerPosition(int32_t& x, int32_t& y) const override;
  void GrabPointer(uint64_t surface, bool grab) override;
  uint64_t CreateSystemCursor(int32_t number) override;
  uint64_t CreateImageCursor(const SSurfacePixels& pixels, int32_t hotX, int32_t hotY) override;
  void DeleteCursor(uint64_t cursor) override;
  void SetSurfaceCursor(uint64_t surface, uint64_t cursor) override;
  int32_t GetCursorSize() const override;
  void GetPointerState(int32_t& x, int32_t& y, uint64_t& held) const override;
  uint64_t GetSurfaceAt(int32_t x, int32_t y) const override;
  std::vector<SMonitor> GetMonitors() const override;
  void SetInputMethodOpen(uint64_t surface, bool open) override;
  bool IsInputMethodOpen(uint64_t surface) const override;
  // XIM has no conversion modes: the input method keeps its own.
  void SetInputMethodNativeMode(uint64_t) override {}
  void CompleteComposition(uint64_t surface) override;
  void MeasureToolTip(const QVString& text, int32_t& width, int32_t& height) override;
  void ShowToolTip(const QVString& text, const SRect& frame) override;
  void HideToolTip() override;

  Display* GetDisplay() const { return m_display; }
  ::Window GetXWindow(uint64_t surface) const;
  // The tip's window, 0 before the first tip.
  ::Window GetToolTipWindow() const { return m_tip.xid; }
  // The tip's colours: its background and its frame and text.
  static constexpr unsigned long kTipBackground = 0xFFFFE1;
  static constexpr unsigned long kTipInk = 0x000000;
  static constexpr int kTipMargin = 3;  // between the frame and the text
  X11Clipboard& GetClipboard() { return *m_transfer; }
  // Receives the input-extension device events (the pen's) with their data fetched.
  void SetDeviceEventSink(std::function<void(const XGenericEventCookie&)> sink) {
    m_deviceEventSink = std::move(sink);
  }

 private:
  struct SSurface {
    NativeWindow window = 0;
    ::Window xid = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    GC gc = nullptr;
    SRect frame;
    bool visible = false;
    bool enabled = true;
    uint64_t parent = 0;      // the surface a child control lies in
    XImage* image = nullptr;  // the shared-memory image frames pass through
    XShmSegmentInfo segment{};
    uint64_t cursor = 0;  // the cursor defined last; the pointer asks for it on every move
  };

  // The tip: an override-redirect window drawn with the server's own fonts.
  struct SToolTip {
    ::Window xid = 0;
    GC gc = nullptr;
    XFontSet fonts = nullptr;
    std::string text;  // UTF-8
    int32_t width = 0;
    int32_t height = 0;
  };

  explicit QVX11BackEnd(Display* display);
  bool EnsureToolTip();
  void DrawToolTip();
  SSurface* FindSurface(uint64_t surface);
  const SSurface* FindSurface(uint64_t surface) const;
  SSurface* FindByXid(::Window xid);
  bool EnsureImage(SSurface& surface, int32_t width, int32_t height);
  void FreeImage(SSurface& surface);
  void Translate(const XEvent& event);
  void TranslateConfigure(SSurface& surface, const XConfigureEvent& event);
  void TranslateKey(SSurface& surface, const XKeyEvent& event);
  // Text an input method committed with a key press goes to the window's input-method
  // handlers, or arrives as characters; false for a plain key.
  bool TranslateCommit(uint64_t id, SSurface& surface, XKeyEvent& event);
  // Committed text to the window's input-method handlers, or as characters when it takes none.
  void CommitText(X11InputContext& context, const SSurface& surface, const std::string& text);
  X11InputContext* InputContextOf(uint64_t id) const;
  void OpenInputMethod();
  void TranslateFocusOut(SSurface& surface);
  uint64_t HeldFromState(unsigned int state) const;
  void TranslateFocus(SSurface& surface, const XFocusChangeEvent& event);
  // Screens, work area, input devices and clipboard owner: events of the root window.
  void SelectSystemEvents();
  bool TranslateSystemEvent(XEvent& event);
  void PostToAnyWindow(uint32_t message, uint64_t wParam, int64_t lParam);
  void ReportApplicationFocus();
  bool HasWindowManager() const;

  Display* m_display;
  Atom m_deleteWindow;
  Atom m_protocols;
  bool m_hasShm = false;
  std::map<uint64_t, SSurface> m_surfaces;
  std::map<::Window, uint64_t> m_byXid;
  std::unique_ptr<X11Keyboard> m_keyboard;
  uint64_t m_extraHeld = 0;
  uint64_t m_next = 1;
  QVPointerInput m_input;
  NativeWindow m_focusWindow = 0;      // the window of ours holding the keyboard focus
  NativeWindow m_lastFocusWindow = 0;  // the one that held it last
  bool m_applicationFocused = false;   // as last reported to the layer
  int m_randrEvent = -1;               // first event numbers of the extensions, -1 without
  int m_fixesEvent = -1;
  int m_inputOpcode = -1;
  Atom m_clipboard = 0;
  Atom m_workArea = 0;
  SToolTip m_tip;
  std::unique_ptr<X11Clipboard> m_transfer;
  std::unique_ptr<X11DropTarget> m_dropTarget;
  std::shared_ptr<X11DragLoop> m_dragLoop;
  XIM m_im = nullptr;
  std::function<void(const XGenericEventCookie&)> m_deviceEventSink;
  std::map<uint64_t, std::unique_ptr<X11InputContext>> m_inputContexts;  // of top-level surfaces
};

}  // namespace Quivane::Legacy
