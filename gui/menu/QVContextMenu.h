#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVEvent;
class QVMenu;
class QVMenuView;
class QVView;
class QVWindow;

// Shows a menu as a framework pop-up window next to a point or a rectangle, runs it
// modally and returns, or performs, the chosen command. One object lives for one run; the
// window is closed before the run returns, and so before a chosen command is performed.
// The pieces that make and place pop-up windows serve the sub-menus of the menu views too.
class QVContextMenu {
 public:
  // The menu opens with its top-left corner at the point, or, without room below, with its
  // bottom edge one pixel below the point. 1 and the chosen command, or 0 and command 0.
  static int32_t TrackPopupMenu(uint32_t& commandId, const std::shared_ptr<QVMenu>& menu,
                                const std::shared_ptr<QVView>& owner, const SPoint& screenPoint);
  // The same beside an anchor rectangle: below it when `below` is 1, else beside it.
  static int32_t TrackPopupMenuAt(uint32_t& commandId, const std::shared_ptr<QVMenu>& menu,
                                  const std::shared_ptr<QVView>& owner, const SRect& anchor, int32_t below);
  // Queries go to the application's command chain, which also performs the chosen command.
  static void TrackPopupMenuAndPerform(const std::shared_ptr<QVMenu>& menu,
                                       const std::shared_ptr<QVView>& owner, const SPoint& screenPoint);

  // A pop-up window holding a menu spin with the menu view (view id 1) inside.
  static std::shared_ptr<QVWindow> CreatePopupWindow(int32_t popupKind);
  // The window's menu view; empty for an empty window.
  static std::shared_ptr<QVMenuView> GetMenuView(const std::shared_ptr<QVWindow>& window);
  // Gives the menu view its menu, then sizes the window to it and places it by the anchor
  // inside the work area of the anchor's monitor: below or above the anchor when `below` is
  // 1, else beside it, preferring the right side when `preferRight` is 1.
  static void PlaceMenuWindow(const std::shared_ptr<QVWindow>& window, const std::shared_ptr<QVMenu>& menu,
                              const SRect& anchor, int32_t below, int32_t preferRight);
  // Closes the window and the sub-menu windows below it.
  static void CloseMenuWindow(const std::shared_ptr<QVWindow>& window);
  // Where a window of size (width, height) goes by the anchor inside the work area, and
  // the side it opened to (1 right, 0 left).
  static SRect PlaceBeside(const SRect& anchor, const SRect& workArea, int32_t width, int32_t height,
                           int32_t below, int32_t preferRight, int32_t& opensRight);

  int32_t Run(uint32_t& commandId, const std::shared_ptr<QVMenu>& menu, const SRect& anchor,
              int32_t performCommands, const std::shared_ptr<QVView>& owner, int32_t below);

 private:
  uint32_t OnCommand(QVEvent& event);
  uint32_t OnKeyDown(QVEvent& event);

  std::shared_ptr<QVWindow> m_window;
  std::shared_ptr<QVMenu> m_menu;
  int32_t m_performCommands = 0;
};

}  // namespace Quivane
