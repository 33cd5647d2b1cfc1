#include "gui/menu/QVMenuView.h"

#include <algorithm>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVTimerEventParameter.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "gui/controls/ControlText.h"
#include "gui/menu/QVContextMenu.h"
#include "gui/window/QVWindow.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr uint32_t kSubMenuTimer = 1;
// Pointer moves and buttons; Enter, Escape, Tab, arrows and other keys.
constexpr uint32_t kMouseAccept = 3;
constexpr uint32_t kKeyAccept = 0x37;
constexpr uint32_t kKeyCodeRight = 120;
constexpr uint32_t kKeyCodeUp = 121;

// Base pixels of the layout: the check column, the margins around the list, the padding of
// a text row, the height of a separator row, the arrow column and the gap before it.
constexpr int32_t kCheckColumn = 34;
constexpr int32_t kTextLeft = 38;
constexpr int32_t kMargin = 3;
constexpr int32_t kRowPadding = 8;
constexpr int32_t kSeparatorHeight = 7;
constexpr int32_t kArrowColumn = 16;
constexpr int32_t kEmptyWidth = 76;
// A disabled menu's background moves 31/255 of the way to white.
constexpr uint8_t kLightenWeight = 31;

bool IsEvent(const QVEvent& event, const QVNamedIdentifier& id) { return event.GetEventID() == id.GetID(); }

}  // namespace

QVMenuView::QVMenuView() {
  SetStyleA(kMouseAccept);
  SetKeyAcceptMask(kKeyAccept);
}

void QVMenuView::OnCreated() { SetShown(0); }

void QVMenuView::SetMenu(const std::shared_ptr<QVMenu>& menu) {
  CloseSubMenu();
  m_menu = menu;
  m_hot = -1;
  Layout();
}

void QVMenuView::QueryState(SItem& entry) {
  QVMenuItem& item = *entry.item;
  entry.enabled = item.IsEnabled();
  entry.checked = item.GetChecked();
  const uint32_t commandId = item.GetCommandID();
  if (commandId == 0 || entry.separator != 0) return;
  QVCommandEventParameter query(static_cast<uint32_t>(CommandQueryEvent.GetID()));
  query.SetCommandID(commandId);
  query.SetArgument(item.GetCommandArgument());
  QVEvent event(CommandQueryEvent.GetID());
  query.WriteToEvent(event);
  if (DispatchEvent(event) == 0) return;
  const QVCommandEventParameter answer(event);
  if (answer.HasEnabled()) entry.enabled = static_cast<int32_t>(answer.IsEnabled());
  if (answer.HasCheckState()) entry.checked = static_cast<int32_t>(answer.GetCheckState());
  if (answer.HasText()) item.SetText(answer.GetText());
  if (answer.HasMnemonic()) item.SetMnemonic(answer.GetMnemonic());
  if (answer.HasValue()) item.SetEllipsis(static_cast<int32_t>(answer.GetValue()));
}

void QVMenuView::Layout() {
  m_items.clear();
  if (!m_menu) {
    SetPreferredSize(SSize{1, 1});
    Move(SRect{0, 0, 1, 1});
    return;
  }
  const int32_t margin = ScaleToDisplayY(kMargin);
  const int32_t textLeft = ScaleToDisplayX(kTextLeft);
  const int32_t arrow = ScaleToDisplayX(kArrowColumn);
  m_itemHeight = MeasureControlText(QVString(u" ")).height + ScaleToDisplayY(kRowPadding);
  int32_t widest = 0;
  int32_t y = margin;
  for (int32_t index = 0; index < m_menu->GetItemCount(); ++index) {
    SItem entry;
    entry.item = m_menu->GetItem(index);
    entry.separator = entry.item->IsSeparator();
    QueryState(entry);
    const int32_t height = entry.separator != 0 ? ScaleToDisplayY(kSeparatorHeight) : m_itemHeight;
    entry.itemRect = SRect{0, y, 0, y + height};
    if (entry.separator == 0) {
      entry.label = entry.item->GetText();
      if (entry.item->HasEllipsis() != 0) entry.label.Append(QVString(u"..."));
      const SSize size = MeasureControlText(entry.label);
      entry.labelWidth = size.width;
      entry.labelHeight = size.height;
      widest = std::max(widest, size.width);
    }
    y += height;
    m_items.push_back(std::move(entry));
  }
  const int32_t width = m_items.empty()
                            ? ScaleToDisplayX(kEmptyWidth)
                            : std::max(ScaleToDisplayX(kEmptyWidth), textLeft + widest + 2 * arrow);
  for (SItem& entry : m_items) {
    entry.itemRect.right = width;
    entry.checkRect = SRect{0, entry.itemRect.top, ScaleToDisplayX(kCheckColumn), entry.itemRect.bottom};
    entry.textRect = SRect{textLeft, entry.itemRect.top, width - arrow, entry.itemRect.bottom};
    entry.arrowRect = SRect{width - arrow, entry.itemRect.top, width - margin, entry.itemRect.bottom};
  }
  // The first and last rows reach the view's edges, so that selecting them scrolls a spun
  // menu fully to its ends.
  if (!m_items.empty()) {
    m_items.front().itemRect.top = 0;
    m_items.back().itemRect.bottom = y + margin;
  }
  SetPreferredSize(SSize{width, y + margin});
  Move(SRect{0, 0, width, y + margin});
  Invalidate();
}

SRect QVMenuView::GetItemRect(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return SRect{};
  return m_items[static_cast<size_t>(index)].itemRect;
}

int32_t QVMenuView::HitTestItem(const SPoint& point) const {
  for (size_t index = 0; index < m_items.size(); ++index) {
    const SRect& r = m_items[index].itemRect;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return static_cast<int32_t>(index);
  }
  return -1;
}

SRect QVMenuView::ItemRectOnScreen(int32_t index) const {
  const SRect inRoot = RectToRoot(GetItemRect(index));
  const std::shared_ptr<QVWindow> window = m_window.lock();
  if (!window) return inRoot;
  const SPoint topLeft = window->ClientToScreen(SPoint{inRoot.left, inRoot.top});
  return SRect{topLeft.x, topLeft.y, topLeft.x + inRoot.GetWidth(), topLeft.y + inRoot.GetHeight()};
}

bool QVMenuView::HasSubMenu(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < m_items.size() &&
         m_items[static_cast<size_t>(index)].item->GetSubMenu() != nullptr;
}

bool QVMenuView::IsSelectable(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < m_items.size() &&
         m_items[static_cast<size_t>(index)].separator == 0;
}

void QVMenuView::SetHot(int32_t index, bool delayed) {
  if (index == m_hot) return;
  m_hot = index;
  Invalidate();
  KillTimer(kSubMenuTimer);
  // Resting on an item opens its sub-menu, or closes the one open, after the delay.
  if (delayed && (HasSubMenu(index) || m_open >= 0))
    SetTimer(kSubMenuTimer, QVTimeSecond::FromMilliseconds(kSubMenuDelayMilliseconds));
}

void QVMenuView::OpenSubMenu(int32_t index, bool selectFirst) {
  if (!HasSubMenu(index)) {
    CloseSubMenu();
    return;
  }
  if (index == m_open && m_subMenuWindow) return;
  const SRect anchor = ItemRectOnScreen(index);
  const std::shared_ptr<QVMenu> subMenu = m_items[static_cast<size_t>(index)].item->GetSubMenu();
  const std::shared_ptr<QVMenuView> self = std::static_pointer_cast<QVMenuView>(SharedFromThis());
  if (m_open < 0 || !m_subMenuWindow) {
    m_subMenuWindow = QVContextMenu::CreatePopupWindow(m_popupKind);
    const std::shared_ptr<QVMenuView> child = QVContextMenu::GetMenuView(m_subMenuWindow);
    child->GetEventSender().ConnectAllEvents(BindEventHandler(self, &QVMenuView::OnSubMenuEvent));
    child->ConnectKeyFilter(BindEventHandler(self, &QVMenuView::OnSubMenuKey));
    QVContextMenu::PlaceMenuWindow(m_subMenuWindow, subMenu, anchor, 0, m_opensRight);
    m_subMenuWindow->BindView(self);
    m_subMenuWindow->SetVisible(true);
  } else {
    QVContextMenu::PlaceMenuWindow(m_subMenuWindow, subMenu, anchor, 0, m_opensRight);
  }
  if (selectFirst) {
    const std::shared_ptr<QVMenuView> child = QVContextMenu::GetMenuView(m_subMenuWindow);
    child->m_keyboardMode = 1;
    child->SetHot(child->NextSelectable(1), false);
  }
  m_open = index;
  Invalidate();
}

void QVMenuView::CloseSubMenu() {
  KillTimer(kSubMenuTimer);
  if (m_open >= 0 && m_subMenuWindow) QVContextMenu::CloseMenuWindow(m_subMenuWindow);
  if (m_open >= 0) Invalidate();
  m_open = -1;
}

void QVMenuView::PerformItem(int32_t index) {
  if (!IsSelectable(index)) return;
  const SItem& entry = m_items[static_cast<size_t>(index)];
  if (entry.enabled == 0) return;
  const uint32_t commandId = entry.item->GetCommandID();
  if (commandId != 0) PerformCommandWithParameter(commandId, entry.item->GetCommandArgument());
}

int32_t QVMenuView::NextSelectable(int32_t step) const {
  const int32_t count = static_cast<int32_t>(m_items.size());
  int32_t index = m_hot;
  for (int32_t tried = 0; tried < count; ++tried) {
    index = index < 0 && step < 0 ? count - 1 : (index + step + count) % count;
    if (IsSelectable(index)) return index;
  }
  return -1;
}

void QVMenuView::OnMouseMove(QVEvent& event) {
  const QVMouseEventParameter mouse(event);
  const bool leave = IsEvent(event, MouseLeaveEvent);
  if (m_keyboardMode != 0) {
    // Opened from the keyboard: only a real movement of the pointer inside takes over.
    if (leave) return;
    const SRect bounds = GetBounds();
    const bool lastInside = m_lastPoint.x >= bounds.left && m_lastPoint.x < bounds.right &&
                            m_lastPoint.y >= bounds.top && m_lastPoint.y < bounds.bottom;
    if (!lastInside) {
      m_lastPoint = mouse.GetPoint();
      return;
    }
    if (mouse.GetPoint() == m_lastPoint) return;
    m_keyboardMode = 0;
  }
  if (leave) {
    m_lastPoint = SPoint{-1, -1};
    SetHot(-1, true);
    return;
  }
  m_lastPoint = mouse.GetPoint();
  SetHot(HitTestItem(m_lastPoint), true);
}

void QVMenuView::OnLeftButton(QVEvent& event) {
  const int32_t index = HitTestItem(QVMouseEventParameter(event).GetPoint());
  if (IsEvent(event, MouseLeftDownEvent) || IsEvent(event, MouseRightDownEvent)) {
    if (!HasSubMenu(index)) return;
    KillTimer(kSubMenuTimer);
    OpenSubMenu(index, false);
  } else if (IsEvent(event, MouseLeftUpEvent) || IsEvent(event, MouseRightUpEvent)) {
    if (!HasSubMenu(index)) PerformItem(index);
  }
}

void QVMenuView::OnRightButton(QVEvent& event) { OnLeftButton(event); }

void QVMenuView::OnKeyboardEvent(QVEvent& event) {
  if (IsEvent(event, FocusInEvent) || IsEvent(event, FocusOutEvent)) {
    QVView::OnKeyboardEvent(event);
    return;
  }
  if (IsEvent(event, KeyDownEvent) && TakeKey(event)) return;
  ForwardKey(event);
}

bool QVMenuView::TakeKey(QVEvent& event) {
  const QVKeyboardEventParameter key(event);
  const uint32_t code = key.GetKeyCode();
  if (code == kKeyCodeReturn || code == kKeyCodeKeypadEnter) {
    PerformItem(m_hot);
    return true;
  }
  if (code == kKeyCodeRight) {
    if (!HasSubMenu(m_hot)) return false;
    m_keyboardMode = 1;
    KillTimer(kSubMenuTimer);
    OpenSubMenu(m_hot, true);
    return true;
  }
  if (code == kKeyCodeUp || code == kKeyCodeDown) {
    if (m_items.empty()) return false;
    m_keyboardMode = 1;
    SetHot(NextSelectable(code == kKeyCodeUp ? -1 : 1), false);
    return true;
  }
  return false;
}

uint32_t QVMenuView::ForwardKey(QVEvent& event) { return m_keyFilter(event); }

void QVMenuView::OnTimerEvent(QVEvent& event) {
  if (QVTimerEventParameter(event).GetTimerID() != kSubMenuTimer) return;
  KillTimer(kSubMenuTimer);
  OpenSubMenu(m_hot, false);
}

uint32_t QVMenuView::OnSubMenuEvent(QVEvent& event) {
  // Command events climb to whoever opened the first window of the chain.
  if (IsEvent(event, CommandExecuteEvent) || IsEvent(event, CommandQueryEvent)) return DispatchEvent(event);
  return 0;
}

uint32_t QVMenuView::OnSubMenuKey(QVEvent& event) {
  const QVKeyboardEventParameter key(event);
  if (IsEvent(event, KeyDownEvent) && m_open >= 0 &&
      (key.GetKeyCode() == kKeyCodeLeft || key.GetKeyCode() == kKeyCodeEscape)) {
    CloseSubMenu();
    return 1;
  }
  return ForwardKey(event);
}

void QVMenuView::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const std::shared_ptr<QVGraphicContext> context = draw.GetGraphicContext();
  if (context) {
    QVRGBColor background = QVApplicationColor::Get(5);
    const QVRGBColor text = QVApplicationColor::Get(6);
    const QVRGBColor disabled = QVRGBColor::MixFixed96(text, background);
    const QVRGBColor highlight = QVRGBColor::MixHalf(background, QVApplicationColor::Get(13));
    if (!IsEnabledInTree())
      background = QVRGBColor::Mix(background, QVRGBColor::From8(255, 255, 255), kLightenWeight);
    const QVChannel opaque = QVChannel::From8(255);
    const SRect bounds = GetBounds();
    context->FillRect(bounds.left, bounds.top, bounds.right, bounds.bottom, background, opaque);
    context->DrawShadedFrame(bounds.left + ScaleToDisplayX(kCheckColumn), bounds.top + 2,
                             bounds.left + ScaleToDisplayX(kCheckColumn) + 1, bounds.bottom - 2, 1, false,
                             background, opaque);
    const int32_t highlighted = m_hot >= 0 ? m_hot : m_open;
    const QVFont font = GetControlFont();
    for (size_t index = 0; index < m_items.size(); ++index) {
      const SItem& entry = m_items[index];
      const SRect& t = entry.textRect;
      if (entry.separator != 0) {
        const int32_t y = t.top + (t.GetHeight() - 2) / 2;
        context->DrawShadedFrame(t.left, y, t.right, y + 2, 1, false, background, opaque);
        continue;
      }
      if (static_cast<int32_t>(index) == highlighted) {
        const SRect& r = entry.itemRect;
        context->DrawBevel(r.left, r.top, r.right, r.bottom, false, false, true, true,
                           entry.enabled != 0 ? highlight : background, QVChannel::From8(128));
      }
      const QVRGBColor& ink = entry.enabled != 0 ? text : disabled;
      context->DrawText(t.left, t.top + (t.GetHeight() - entry.labelHeight) / 2, entry.label, font, ink,
                        opaque);
      if (entry.checked != 0) {
        const SRect& c = entry.checkRect;
        const int32_t w = c.GetWidth(), h = c.GetHeight();
        const int32_t left = c.left + (w - w / 2) / 2, top = c.top + (h - h / 2) / 2;
        context->DrawTick(left, top, left + w / 2, top + h / 2, ink, opaque);
      }
      if (entry.item->GetSubMenu()) {
        const SRect& a = entry.arrowRect;
        const int32_t side = a.GetHeight() / 2;
        const int32_t top = a.top + (a.GetHeight() - side) / 2;
        context->FillTriangleRight(a.right - side, top, a.right, top + side, ink, opaque);
      }
    }
  }
  QVView::OnDraw(event);
}

}  // namespace Quivane
