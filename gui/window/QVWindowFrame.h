#pragma once

#include <cstdint>

#include "gui/view/QVView.h"

namespace Quivane {

// One framework-drawn edge of a window: it answers the window part under a point, the
// corners taking the first and last stretch of the edge, as long as the title bar is high
// (or the edge is thick when there is no title bar).
class QVWindowFrame : public QVView {
 public:
  enum ESide : int32_t { kLeft = 1, kTop = 2, kRight = 3, kBottom = 4 };

  // Kind 2 for a resizable window's edge, 1 otherwise.
  QVWindowFrame(int32_t kind, int32_t side) : m_kind(kind), m_side(side) {}

  int32_t GetSide() const { return m_side; }
  void SetThickness(int32_t thickness) { m_thickness = thickness; }
  int32_t GetThickness() const { return m_thickness; }
  void SetTitleBarHeight(int32_t height) { m_titleBarHeight = height; }

  int32_t HitTest(const SPoint& point, int32_t& part) override;
  void OnDraw(QVEvent& event) override;

 private:
  int32_t m_kind;
  int32_t m_side;
  int32_t m_thickness = 0;
  int32_t m_titleBarHeight = 0;
};

}  // namespace Quivane
