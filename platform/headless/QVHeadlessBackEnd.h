#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/api/QVWindowBackEnd.h"
#include "platform/posix/QVPointerInput.h"

namespace Quivane::Legacy {

// Windows as in-memory surfaces, for tests and machines without a display. Input is
// scripted: a pointer moved, pressed and turned as a user would, on a clock of its own.
class QVHeadlessBackEnd : public QVWindowBackEnd {
 public:
  struct SSurface {
    NativeWindow window = 0;
    SSurfaceSpec spec;
    bool visible = false;
    bool minimized = false;
    bool enabled = true;
    uint64_t parent = 0;  // the surface a child control lies in
    QVString title;
    uint64_t cursor = 0;
    std::vector<uint8_t> pixels;  // 32-bit, rows of frame width
    bool inputMethodOpen = false;
    uint32_t conversionMode = 0;  // 1 native, 2 katakana, 8 full width
    int32_t compositionsCompleted = 0;
  };

  int GetEventFd() const override { return -1; }
  void PumpEvents() override {}
  uint64_t CreateSurface(NativeWindow window, const SSurfaceSpec& spec) override;
  void DestroySurface(uint64_t surface) override;
  uint64_t CreateChildSurface(NativeWindow window, uint64_t parent) override;
  void EnableSurface(uint64_t surface, bool enable) override;
  uint64_t GetFocusSurface() const override { return m_focus; }
  void ShowSurface(uint64_t surface, bool show) override;
  bool IsSurfaceVisible(uint64_t surface) const override;
  void SetSurfaceFrame(uint64_t surface, const SRect& frame) override;
  SRect GetSurfaceFrame(uint64_t surface) const override;
  void SetSurfaceTitle(uint64_t surface, const QVString& title) override;
  void MinimizeSurface(uint64_t surface, bool minimize) override;
  void Restack(const std::vector<uint64_t>& topFirst) override;
  void Present(uint64_t surface, const SSurfacePixels& pixels, int32_t x, int32_t y) override;
  void SetInputFocus(uint64_t surface) override;
  void GrabPointer(uint64_t surface, bool grab) override { m_grab = grab ? surface : 0; }
  void GetPointerPosition(int32_t& x, int32_t& y) const override {
    x = m_x;
    y = m_y;
  }
  uint64_t CreateSystemCursor(int32_t number) override;
  uint64_t CreateImageCursor(const SSurfacePixels& pixels, int32_t hotX, int32_t hotY) override;
  void DeleteCursor(uint64_t cursor) override;
  void SetSurfaceCursor(uint64_t surface, uint64_t cursor) override;
  int32_t GetCursorSize() const override { return 32; }
  void GetPointerState(int32_t& x, int32_t& y, uint64_t& held) const override;
  uint64_t GetSurfaceAt(int32_t x, int32_t y) const override { return SurfaceAt(x, y); }
  std::vector<SMonitor> GetMonitors() const override { return m_monitors; }
  // The input method is recorded on the surface.
  void SetInputMethodOpen(uint64_t surface, bool open) override;
  bool IsInputMethodOpen(uint64_t surface) const override;
  void SetInputMethodNativeMode(uint64_t surface) override;
  void CompleteComposition(uint64_t surface) override;
  // A tip is as wide as its text at a fixed advance per unit, with a margin all round.
  void MeasureToolTip(const QVString& text, int32_t& width, int32_t& height) override;
  void ShowToolTip(const QVString& text, const SRect& frame) override;
  void HideToolTip() override { m_toolTip.visible = false; }

  // Scripted input, in screen points; the pointer reaches the topmost visible surface
  // under it, or the one holding the grab.
  void MovePointer(int32_t x, int32_t y);
  void PressButton(int32_t button);
  void ReleaseButton(int32_t button);
  void AdvanceClock(uint64_t milliseconds) { m_clock += milliseconds; }
  // Another program takes the keyboard focus: the application is deactivated.
  void FocusOtherProgram();
  // The screens change, as a display reconfiguration would change them.
  void SetMonitors(std::vector<SMonitor> monitors);

  // The system number of a cursor (0 for an image), -1 for one that does not exist; the
  // image and hot spot of an image cursor.
  struct SCursorImage {
    std::vector<uint8_t> pixels;  // premultiplied, rows of `width`
    int32_t width = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
  };
  int32_t CursorNumber(uint64_t cursor) const;
  const SCursorImage* CursorImage(uint64_t cursor) const;

  struct SToolTip {
    QVString text;
    SRect frame;
    bool visible = false;
  };
  static constexpr int32_t kTipAdvance = 7;
  static constexpr int32_t kTipLineHeight = 14;
  static constexpr int32_t kTipMargin = 3;
  const SToolTip& ToolTip() const { return m_toolTip; }

  const SSurface* Find(uint64_t surface) const;
  // The surface the window was made with, topmost first order of the stack.
  uint64_t SurfaceOf(NativeWindow window) const;
  const std::vector<uint64_t>& StackTopFirst() const { return m_stack; }
  uint64_t GetFocus() const { return m_focus; }

 private:
  uint64_t SurfaceAt(int32_t x, int32_t y) const;
  void Deliver(int32_t button, bool press);
  SSurface* FindMutable(uint64_t surface);

  std::map<uint64_t, SSurface> m_surfaces;
  std::vector<uint64_t> m_stack;
  uint64_t m_next = 1;
  uint64_t m_focus = 0;
  uint64_t m_grab = 0;
  uint64_t m_under = 0;
  int32_t m_x = -1;
  int32_t m_y = -1;
  uint64_t m_held = 0;
  uint64_t m_clock = 1000;
  std::map<uint64_t, int32_t> m_cursors;  // cursor -> system number, or 0 for an image
  std::map<uint64_t, SCursorImage> m_images;
  QVPointerInput m_input;
  SToolTip m_toolTip;
  std::vector<SMonitor> m_monitors{{SRect{0, 0, 1920, 1080}, SRect{0, 0, 1920, 1040}}};
};

}  // namespace Quivane::Legacy
