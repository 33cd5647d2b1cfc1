#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVEventSignal.h"
#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

class QVGraphicContext;
class QVRGBColor;
class QVWindow;

// The framework-drawn caption of a window: a bar the window is moved by, with its close,
// maximise and minimise buttons at the right end. It answers the window's hit test over
// its buttons (framework codes 3 close, 4 maximise, 5 minimise) and, when a button is
// clicked, sends the window its frame-button command.
class QVWindowTitleBar : public QVView {
 public:
  // Button mask bits: the buttons the window's style asks for, the small caption and the
  // style bit the bar passes on.
  enum : uint32_t { kClose = 0x1, kMinimize = 0x2, kMaximize = 0x4, kSmallCaption = 0x8, kStyleBit = 0x10 };

  void BindWindow(const std::shared_ptr<QVWindow>& window);
  void SetButtonMask(uint32_t mask) { m_buttons = mask; }
  uint32_t GetButtonMask() const { return m_buttons; }
  // Set for a window whose unanswered title-bar hit test counts as client.
  void SetFlag(int32_t flag) { m_flag = flag; }
  void SetCaption(const QVString& caption);
  const QVString& GetCaption() const { return m_caption; }
  // The height of the top edge drawn by the bar itself when the window has no top edge.
  void SetEdgeHeight(int32_t height) { m_edgeHeight = height; }

  // The framework hit-test code of a point in the bar's coordinates: a button's code, or 0.
  int32_t ButtonAt(const SPoint& point) const;

  int32_t HitTest(const SPoint& point, int32_t& part) override;
  void OnDraw(QVEvent& event) override;
  void OnLeftButton(QVEvent& event) override;

 private:
  // The button rectangles from the right end: close, maximise, minimise.
  SRect ButtonRect(int32_t index) const;
  void DrawCaption(QVGraphicContext& context, int32_t right, const QVRGBColor& ink) const;

  std::weak_ptr<QVWindow> m_window;
  QVConnection m_hitTestConnection;
  uint32_t m_buttons = 0;
  int32_t m_flag = 0;
  int32_t m_edgeHeight = 0;
  int32_t m_pressed = 0;  // the code of the button the press began on
  QVString m_caption;
};

}  // namespace Quivane
