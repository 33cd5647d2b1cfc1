#include "gui/menu/QVContextMenu.h"

#include <algorithm>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "gui/menu/QVMenuSpin.h"
#include "gui/menu/QVMenuView.h"
#include "gui/window/QVWindow.h"
#include "platform/api/NativeMonitors.h"

namespace Quivane {

namespace {

// A pop-up of the top band that leaves its owner's activation alone.
constexpr SWindowStyle kPopupStyle{6, 0, QVWindow::kKindModalPopup, QVWindow::kBehaviourPopupLeavesOwner};
constexpr int32_t kMenuViewID = 1;

SRect WorkAreaFor(const SRect& anchor) {
  SRect probe = anchor;
  probe.Normalize();
  if (probe.IsEmpty()) probe = SRect{probe.left, probe.top, probe.left + 1, probe.top + 1};
  return Legacy::NearestMonitor(probe).workArea;
}

}  // namespace

int32_t QVContextMenu::TrackPopupMenu(uint32_t& commandId, const std::shared_ptr<QVMenu>& menu,
                                      const std::shared_ptr<QVView>& owner, const SPoint& screenPoint) {
  // Zero wide, top and bottom swapped: the menu opens below the point or ends one pixel
  // below it.
  const SRect anchor{screenPoint.x, screenPoint.y + 1, screenPoint.x, screenPoint.y};
  return QVContextMenu().Run(commandId, menu, anchor, 0, owner, 1);
}

int32_t QVContextMenu::TrackPopupMenuAt(uint32_t& commandId, const std::shared_ptr<QVMenu>& menu,
                                        const std::shared_ptr<QVView>& owner, const SRect& anchor,
                                        int32_t below) {
  return QVContextMenu().Run(commandId, menu, anchor, 0, owner, below);
}

void QVContextMenu::TrackPopupMenuAndPerform(const std::shared_ptr<QVMenu>& menu,
                                             const std::shared_ptr<QVView>& owner,
                                             const SPoint& screenPoint) {
  const SRect anchor{screenPoint.x, screenPoint.y + 1, screenPoint.x, screenPoint.y};
  uint32_t commandId = 0;
  QVContextMenu().Run(commandId, menu, anchor, 1, owner, 1);
}

std::shared_ptr<QVWindow> QVContextMenu::CreatePopupWindow(int32_t popupKind) {
  const QVWindow::Pointer window = QVWindow::Create(kPopupStyle);
  auto menuView = QVView::MakeShared<QVMenuView>();
  auto spin = QVView::MakeShared<QVMenuSpin>();
  spin->SetMenuView(menuView);
  window->AddView(spin);
  const SRect client = window->GetClientView()->GetBounds();
  menuView->SetID(kMenuViewID);
  menuView->Move(client);
  menuView->SetShown(1);
  menuView->SetPopupKind(popupKind);
  menuView->SetWindow(window);
  spin->Move(client);
  spin->SetAutoResizeFlags(QVView::kResizeLeft | QVView::kResizeTop | QVView::kResizeRight |
                           QVView::kResizeBottom);
  spin->SetShown(1);
  menuView->SetFocus();
  return window;
}

std::shared_ptr<QVMenuView> QVContextMenu::GetMenuView(const std::shared_ptr<QVWindow>& window) {
  return window ? std::dynamic_pointer_cast<QVMenuView>(window->FindView(kMenuViewID)) : nullptr;
}

SRect QVContextMenu::PlaceBeside(const SRect& a, const SRect& w, int32_t width, int32_t height, int32_t below,
                                 int32_t preferRight, int32_t& opensRight) {
  height = std::min(height, w.GetHeight());
  int32_t left = a.left;
  int32_t top = w.top;
  opensRight = preferRight;
  if (below != 0) {
    if (w.bottom - a.bottom >= height) {
      top = a.bottom;
    } else if (a.top - w.top >= height) {
      top = a.top - height;
    } else if (w.right - a.right >= width) {
      left = a.right;
    } else if (a.left - w.left >= width) {
      left = a.left - width;
    }
    if (width > w.GetWidth() || left < w.left)
      left = w.left;
    else if (left + width > w.right)
      left = w.right - width;
    return SRect{left, top, left + width, top + height};
  }
  if (w.bottom - a.top >= height)
    top = a.top;
  else if (a.bottom - w.top >= height)
    top = a.bottom - height;
  const bool roomRight = w.right - a.right >= width;
  const bool roomLeft = a.left - w.left >= width;
  if (preferRight != 0) {
    opensRight = roomRight ? 1 : 0;
    left = roomRight ? a.right : roomLeft ? a.left - width : w.left;
  } else {
    opensRight = !roomLeft && roomRight ? 1 : 0;
    left = roomLeft ? a.left - width : roomRight ? a.right : w.left;
  }
  return SRect{left, top, left + width, top + height};
}

void QVContextMenu::PlaceMenuWindow(const std::shared_ptr<QVWindow>& window,
                                    const std::shared_ptr<QVMenu>& menu, const SRect& anchor, int32_t below,
                                    int32_t preferRight) {
  const std::shared_ptr<QVMenuView> menuView = GetMenuView(window);
  if (!menuView) return;
  menuView->SetMenu(menu);
  if (!menuView->GetPreferredSizeCached()) return;
  const SSize size = menuView->GetPreferredSize();
  const SRect frame = window->FrameFromClient(SRect{0, 0, size.width, size.height});
  int32_t opensRight = preferRight;
  SRect placed = PlaceBeside(anchor, WorkAreaFor(anchor), frame.GetWidth(), frame.GetHeight(), below,
                             preferRight, opensRight);
  menuView->SetOpensRight(opensRight);
  window->SetFrame(placed);
}

void QVContextMenu::CloseMenuWindow(const std::shared_ptr<QVWindow>& window) {
  if (!window) return;
  if (const std::shared_ptr<QVMenuView> menuView = GetMenuView(window)) menuView->CloseSubMenu();
  window->Close();
}

int32_t QVContextMenu::Run(uint32_t& commandId, const std::shared_ptr<QVMenu>& menu, const SRect& anchor,
                           int32_t performCommands, const std::shared_ptr<QVView>& owner, int32_t below) {
  m_performCommands = performCommands;
  m_menu = menu;
  m_window = CreatePopupWindow(0);
  const std::shared_ptr<QVMenuView> menuView = GetMenuView(m_window);
  // The connections end with the run: the menu view outlives this object only inside the
  // closed window.
  const QVEventHandler onCommand = [this](QVEvent& event) { return OnCommand(event); };
  boost::signals2::scoped_connection execute =
      menuView->GetEventSender().ConnectEvent(CommandExecuteEvent.GetID(), onCommand);
  boost::signals2::scoped_connection query =
      menuView->GetEventSender().ConnectEvent(CommandQueryEvent.GetID(), onCommand);
  boost::signals2::scoped_connection keys =
      menuView->ConnectKeyFilter([this](QVEvent& event) { return OnKeyDown(event); });
  PlaceMenuWindow(m_window, menu, anchor, below, 1);
  if (owner) m_window->BindView(owner);
  m_window->SetVisible(true);
  const int32_t chosen = m_window->RunModalLoop();
  CloseMenuWindow(m_window);
  commandId = static_cast<uint32_t>(chosen);
  if (chosen == 0) return 0;
  if (m_performCommands != 0) PerformCommand(commandId);
  return 1;
}

uint32_t QVContextMenu::OnCommand(QVEvent& event) {
  const QVCommandEventParameter parameter(event);
  if (event.GetEventID() == CommandExecuteEvent.GetID()) {
    m_window->EndModalLoop(static_cast<int32_t>(parameter.GetCommandID()));
    return 1;
  }
  if (m_performCommands != 0) return PerformCommandEvent(event);
  const std::shared_ptr<QVMenuItem> item =
      m_menu ? m_menu->FindItemByCommand(parameter.GetCommandID()) : nullptr;
  if (!item) return 0;
  QVCommandEventParameter answer(parameter);
  answer.SetEnabled(static_cast<uint32_t>(item->IsEnabled()));
  answer.WriteToEvent(event);
  return 1;
}

uint32_t QVContextMenu::OnKeyDown(QVEvent& event) {
  if (event.GetEventID() != KeyDownEvent.GetID()) return 0;
  if (QVKeyboardEventParameter(event).GetKeyCode() != kKeyCodeEscape) return 0;
  m_window->Close();
  return 1;
}

}  // namespace Quivane
