#pragma once

#include <cstdint>
#include <memory>

#include "gui/view/QVView.h"

namespace Quivane {

class QVMenuView;

// The container of a pop-up's menu view. When the menu is taller than the window it keeps
// an arrow area at the top and at the bottom and, while the pointer rests on one, scrolls
// the menu half an item every 50 ms until its end shows.
class QVMenuSpin : public QVView {
 public:
  static constexpr int32_t kArrowHeight = 20;
  static constexpr int64_t kScrollMilliseconds = 50;

  // Puts the menu view into the spin's viewport and lays the spin out.
  void SetMenuView(const std::shared_ptr<QVMenuView>& menuView);
  // Places the viewport and starts or stops scrolling as the menu fits or not.
  void Layout();
  bool IsScrolling() const { return m_scrolling != 0; }

  void OnCreated() override;
  void OnFrameChanged() override;
  void OnDraw(QVEvent& event) override;
  void OnMouseMove(QVEvent& event) override;
  void OnTimerEvent(QVEvent& event) override;

 private:
  // Keeps the menu inside its scroll range and notes which ends can still scroll.
  void UpdateScroll();

  std::shared_ptr<QVView> m_viewport;
  std::shared_ptr<QVMenuView> m_menuView;
  int32_t m_scrolling = 0;
  int32_t m_upEnabled = 0;
  int32_t m_downEnabled = 0;
  int32_t m_upHot = 0;
  int32_t m_downHot = 0;
};

}  // namespace Quivane
