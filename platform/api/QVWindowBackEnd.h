#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// How a surface is made: its frame on the screen and the traits that need the system.
struct SSurfaceSpec {
  SRect frame;
  bool framed = false;            // drawn with the system's frame when a window manager runs
  bool layered = false;           // per-pixel alpha: a visual with an alpha channel
  bool overrideRedirect = false;  // the topmost band: no window manager ever moves it
};

// Pixels handed to a surface: 32-bit pixels of blue, green, red and a fourth byte (alpha,
// premultiplied, for a layered surface), rows `stride` bytes apart.
struct SSurfacePixels {
  const uint8_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// One screen of the desktop: its area and the part of it windows may cover (without the
// panels a desktop keeps), both in screen points.
struct SMonitor {
  SRect frame;
  SRect workArea;
};

// The system side of native windows: X11 for the program, in-memory surfaces for tests.
// Everything is called on the user-interface thread. A surface posts the window's messages
// (pointer, exposure, moves, sizes, close requests, keys) to the queue of that thread.
class QVWindowBackEnd {
 public:
  virtual ~QVWindowBackEnd() = default;

  // The file descriptor whose readiness means events arrived (-1 when there is none), and
  // the step that turns the arrived events into posted messages.
  virtual int GetEventFd() const = 0;
  virtual void PumpEvents() = 0;

  // Returns the surface number (never 0); throws QVException 1 on failure.
  virtual uint64_t CreateSurface(NativeWindow window, const SSurfaceSpec& spec) = 0;
  virtual void DestroySurface(uint64_t surface) = 0;
  // A hidden surface of 1 x 1 at (0, 0) inside another, for a child control; its frame is
  // in the parent's client coordinates, and the pointer passes through it to the parent.
  virtual uint64_t CreateChildSurface(NativeWindow window, uint64_t parent) = 0;
  // A disabled surface receives no input.
  virtual void EnableSurface(uint64_t surface, bool enable) = 0;
  // The surface holding the keyboard focus, 0 for none of ours.
  virtual uint64_t GetFocusSurface() const = 0;
  virtual void ShowSurface(uint64_t surface, bool show) = 0;
  virtual bool IsSurfaceVisible(uint64_t surface) const = 0;
  virtual void SetSurfaceFrame(uint64_t surface, const SRect& frame) = 0;
  virtual SRect GetSurfaceFrame(uint64_t surface) const = 0;
  virtual void SetSurfaceTitle(uint64_t surface, const QVString& title) = 0;
  // Takes a shown surface off the screen as an icon (or hidden, without a window manager)
  // and gives it back.
  virtual void MinimizeSurface(uint64_t surface, bool minimize) = 0;
  // Applies a stacking order, topmost first; surfaces not listed keep their place.
  virtual void Restack(const std::vector<uint64_t>& topFirst) = 0;
  // Puts pixels at a client point of the surface.
  virtual void Present(uint64_t surface, const SSurfacePixels& pixels, int32_t x, int32_t y) = 0;
  // Memory for a frame of the surface that Present then shows without copying it (rows
  // `stride` bytes apart), valid until the next frame; null when the back end has none.
  virtual uint8_t* GetFrameMemory(uint64_t, int32_t, int32_t, int32_t&) { return nullptr; }
  virtual void SetInputFocus(uint64_t surface) = 0;
  // Where the pointer is, in screen points.
  virtual void GetPointerPosition(int32_t& x, int32_t& y) const = 0;
  // Routes every pointer event to the surface until released (the move and size loop).
  virtual void GrabPointer(uint64_t surface, bool grab) = 0;

  // Cursors: a shape of the system by framework cursor number (0 for a number without
  // one), or an image of premultiplied 32-bit pixels with its hot spot.
  virtual uint64_t CreateSystemCursor(int32_t number) = 0;
  virtual uint64_t CreateImageCursor(const SSurfacePixels& pixels, int32_t hotX, int32_t hotY) = 0;
  virtual void DeleteCursor(uint64_t cursor) = 0;
  virtual void SetSurfaceCursor(uint64_t surface, uint64_t cursor) = 0;
  // The size the system draws cursors at.
  virtual int32_t GetCursorSize() const = 0;
  // The screen point of the pointer and the kPointer* bits of the buttons and modifiers
  // held now.
  virtual void GetPointerState(int32_t& x, int32_t& y, uint64_t& held) const = 0;
  // The surface shown at a screen point, topmost first; 0 for none of ours.
  virtual uint64_t GetSurfaceAt(int32_t x, int32_t y) const = 0;

  // The process's one tip: a topmost surface of the back end's own showing one line of
  // text, made on first use. It takes no input.
  virtual void MeasureToolTip(const QVString& text, int32_t& width, int32_t& height) = 0;
  virtual void ShowToolTip(const QVString& text, const SRect& frame) = 0;
  virtual void HideToolTip() = 0;

  // The input method of a top-level surface: open (keys compose text through it) or closed,
  // switched to native full-width conversion while open, and a running composition
  // completed (its text committed). A surface without an input method is closed.
  virtual void SetInputMethodOpen(uint64_t surface, bool open) = 0;
  virtual bool IsInputMethodOpen(uint64_t surface) const = 0;
  virtual void SetInputMethodNativeMode(uint64_t surface) = 0;
  virtual void CompleteComposition(uint64_t surface) = 0;

  // The screens, the primary one first; never empty.
  virtual std::vector<SMonitor> GetMonitors() const = 0;

  // The back end chosen for this process: QV_PLATFORM=x11|headless, x11 when DISPLAY is
  // set. Made on first use; null when the chosen one cannot start (no display).
  static QVWindowBackEnd* Get();
  // Replaces the process's back end (tests start each back end themselves).
  static void Install(std::unique_ptr<QVWindowBackEnd> backEnd);
};

}  // namespace Quivane::Legacy
