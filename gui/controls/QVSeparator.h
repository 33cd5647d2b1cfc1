#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

class QVFont;
class QVGraphicContext;
class QVRGBColor;

// A passive line: horizontal, optionally with a caption set into it, or vertical. The
// operations take the separator as a view and do nothing (getters: the default) for a view
// of another class.
class QVSeparator : public QVView {
 public:
  static std::shared_ptr<QVSeparator> Create();

  static void SetText(const Pointer& view, const QVString& text);
  // 1 left, 2 centred, 3 right, 4 left after a short lead-in line; other values act as 1.
  static void SetAlignment(const Pointer& view, int32_t alignment);
  // Shows at the next repaint.
  static void SetThickness(const Pointer& view, int32_t thickness);
  static void SetVertical(const Pointer& view, bool vertical);
  static void SetFont(const Pointer& view, const std::shared_ptr<QVFont>& font);
  // The separator's font, else the control font.
  static std::shared_ptr<QVFont> GetFont(const Pointer& view);

  void OnDraw(QVEvent& event) override;

 private:
  static QVSeparator* As(const Pointer& view) { return dynamic_cast<QVSeparator*>(view.get()); }
  // The caption's width, drawn; 0 without a caption.
  int32_t DrawCaption(QVGraphicContext& gc, const SRect& r, const QVRGBColor& colour);

  QVString m_text;
  bool m_vertical = false;
  int32_t m_alignment = 1;
  int32_t m_thickness = 1;
  std::shared_ptr<QVFont> m_font;
};

}  // namespace Quivane
