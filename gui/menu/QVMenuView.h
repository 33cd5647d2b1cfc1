#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/QVEventSignal.h"
#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

class QVMenu;
class QVMenuItem;
class QVWindow;

// The items of one menu laid out as a vertical list in a pop-up window: caption, check
// mark column, a triangle for sub-menus and etched separators. It asks the command
// handlers about every item each time it lays out, tracks pointer and keyboard, opens
// sub-menus in further pop-up windows after a hover delay, and performs the chosen item's
// command through itself, so that whoever opened the window hears the command events on
// its event sender. Keys it does not take go to its key filter.
class QVMenuView : public QVView {
 public:
  // A pointer resting on an item opens its sub-menu after this delay.
  static constexpr int64_t kSubMenuDelayMilliseconds = 290;

  QVMenuView();

  // Stores the menu and lays the view out again; its preferred size follows the items.
  void SetMenu(const std::shared_ptr<QVMenu>& menu);
  // The pop-up window the view lives in, which places its sub-menus on the screen.
  void SetWindow(const std::shared_ptr<QVWindow>& window) { m_window = window; }
  // The kind of pop-up the view's window is; its sub-menu windows are made of the same kind.
  void SetPopupKind(int32_t popupKind) { m_popupKind = popupKind; }
  const std::shared_ptr<QVMenu>& GetMenu() const { return m_menu; }
  // 1 when the window opened to the right of its anchor, 0 to the left; sub-menus follow.
  void SetOpensRight(int32_t right) { m_opensRight = right; }
  int32_t GetItemHeight() const { return m_itemHeight; }
  int32_t GetHotIndex() const { return m_hot; }
  int32_t GetOpenIndex() const { return m_open; }
  // The item's rectangle in view coordinates; empty outside the items.
  SRect GetItemRect(int32_t index) const;
  // The window of the open sub-menu; empty when none is open.
  std::shared_ptr<QVWindow> GetSubMenuWindow() const { return m_open >= 0 ? m_subMenuWindow : nullptr; }
  // Keys no menu view of the chain took reach these handlers.
  QVConnection ConnectKeyFilter(const QVEventHandler& handler) { return m_keyFilter.connect(handler); }
  // Closes the open sub-menu's window and, through it, every window below it.
  void CloseSubMenu();

  void OnCreated() override;
  void OnDraw(QVEvent& event) override;
  void OnMouseMove(QVEvent& event) override;
  void OnLeftButton(QVEvent& event) override;
  void OnRightButton(QVEvent& event) override;
  void OnKeyboardEvent(QVEvent& event) override;
  void OnTimerEvent(QVEvent& event) override;

 private:
  struct SItem {
    std::shared_ptr<QVMenuItem> item;
    int32_t separator = 0;
    SRect itemRect;
    SRect checkRect;
    SRect textRect;
    SRect arrowRect;
    QVString label;
    int32_t labelWidth = 0;
    int32_t labelHeight = 0;
    int32_t enabled = 0;
    int32_t checked = 0;
  };

  void Layout();
  // Asks the handlers about the item's command; unanswered states stay the item's own.
  void QueryState(SItem& entry);
  int32_t HitTestItem(const SPoint& point) const;
  // The item's rectangle in screen points, through the window's client area.
  SRect ItemRectOnScreen(int32_t index) const;
  void SetHot(int32_t index, bool delayed);
  void OpenSubMenu(int32_t index, bool selectFirst);
  void PerformItem(int32_t index);
  bool HasSubMenu(int32_t index) const;
  bool IsSelectable(int32_t index) const;
  // The next selectable item from the hot one, wrapping; -1 when there is none.
  int32_t NextSelectable(int32_t step) const;
  bool TakeKey(QVEvent& event);
  uint32_t ForwardKey(QVEvent& event);
  uint32_t OnSubMenuEvent(QVEvent& event);
  uint32_t OnSubMenuKey(QVEvent& event);

  std::shared_ptr<QVMenu> m_menu;
  std::vector<SItem> m_items;
  int32_t m_hot = -1;
  int32_t m_open = -1;
  std::weak_ptr<QVWindow> m_window;
  std::shared_ptr<QVWindow> m_subMenuWindow;
  SPoint m_lastPoint{-1, -1};
  int32_t m_keyboardMode = 0;
  int32_t m_itemHeight = 1;
  int32_t m_popupKind = 0;
  int32_t m_opensRight = 1;
  QVEventSignal m_keyFilter;
};

}  // namespace Quivane
