#include "gui/menu/QVMenuSpin.h"

#include "appcore/QVEvent.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/menu/QVMenuView.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr uint32_t kScrollTimer = 1;

}  // namespace

void QVMenuSpin::OnCreated() {
  m_viewport = QVView::Create();
  m_viewport->SetShown(1);
  m_viewport->SetEnabled(1);
  AddChild(m_viewport);
}

void QVMenuSpin::SetMenuView(const std::shared_ptr<QVMenuView>& menuView) {
  m_menuView = menuView;
  m_viewport->AddChild(menuView);
  Layout();
}

void QVMenuSpin::OnFrameChanged() {
  QVView::OnFrameChanged();
  Layout();
}

void QVMenuSpin::Layout() {
  SRect r = GetBounds();
  const int32_t arrow = ScaleToDisplayY(kArrowHeight);
  const bool wanted = m_menuView && r.GetHeight() < m_menuView->GetFrame().GetHeight();
  if (wanted) {
    r.top += arrow;
    r.bottom -= arrow;
  }
  if (m_viewport) m_viewport->Move(r);
  if (wanted != (m_scrolling != 0)) {
    m_scrolling = wanted ? 1 : 0;
    m_upEnabled = m_downEnabled = m_upHot = m_downHot = 0;
    Invalidate();
    if (wanted)
      SetTimer(kScrollTimer, QVTimeSecond::FromMilliseconds(kScrollMilliseconds));
    else
      KillTimer(kScrollTimer);
  }
  UpdateScroll();
}

void QVMenuSpin::UpdateScroll() {
  int32_t up = 0;
  int32_t down = 0;
  if (m_scrolling != 0 && m_viewport && m_menuView) {
    const SRect c = m_viewport->GetBounds();
    SRect m = m_menuView->GetFrame();
    const int32_t height = m.GetHeight();
    if (c.GetHeight() < height) {
      up = 1;
      if (m.top >= 0) {
        m.top = c.top;
        m.bottom = c.top + height;
        up = 0;
      }
      down = 1;
      if (c.GetHeight() >= m.bottom) {
        m.bottom = c.bottom;
        m.top = c.bottom - height;
        down = 0;
      }
    } else {
      m.top = 0;
      m.bottom = height;
    }
    m_menuView->Move(m);
  }
  const SRect bounds = GetBounds();
  const int32_t arrow = ScaleToDisplayY(kArrowHeight);
  if (up != m_upEnabled) {
    m_upEnabled = up;
    m_upHot = 0;
    InvalidateRect(SRect{bounds.left, bounds.top, bounds.right, bounds.top + arrow});
  }
  if (down != m_downEnabled) {
    m_downEnabled = down;
    m_downHot = 0;
    InvalidateRect(SRect{bounds.left, bounds.bottom - arrow, bounds.right, bounds.bottom});
  }
}

void QVMenuSpin::OnTimerEvent(QVEvent&) {
  if (!m_menuView) return;
  const int32_t half = m_menuView->GetItemHeight() / 2;
  const int32_t step = m_upEnabled != 0 && m_upHot != 0       ? half
                       : m_downEnabled != 0 && m_downHot != 0 ? -half
                                                              : 0;
  if (step == 0) return;
  SRect frame = m_menuView->GetFrame();
  frame.Offset(0, step);
  m_menuView->Move(frame);
  UpdateScroll();
}

void QVMenuSpin::OnMouseMove(QVEvent& event) {
  if (event.GetEventID() == MouseLeaveEvent.GetID()) {
    m_upHot = m_downHot = 0;
    return;
  }
  if (m_scrolling == 0) return;
  const SPoint point = QVMouseEventParameter(event).GetPoint();
  const SRect bounds = GetBounds();
  const int32_t arrow = ScaleToDisplayY(kArrowHeight);
  const bool across = point.x >= bounds.left && point.x < bounds.right;
  m_upHot = across && point.y >= bounds.top && point.y < bounds.top + arrow ? 1 : 0;
  m_downHot = across && point.y < bounds.bottom && point.y >= bounds.bottom - arrow ? 1 : 0;
  if ((m_upHot != 0 || m_downHot != 0) && m_menuView) m_menuView->CloseSubMenu();
}

void QVMenuSpin::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const std::shared_ptr<QVGraphicContext> context = draw.GetGraphicContext();
  if (context && m_scrolling != 0) {
    const SRect b = GetBounds();
    const int32_t third = ScaleToDisplayY(kArrowHeight) / 3;
    const QVRGBColor text = QVApplicationColor::Get(6);
    const QVRGBColor dimmed = QVRGBColor::MixFixed96(text, QVApplicationColor::Get(5));
    const QVChannel opaque = QVChannel::From8(255);
    context->FillTriangleUp(b.left, b.top + third, b.right, b.top + 2 * third,
                            m_upEnabled != 0 ? text : dimmed, opaque);
    context->FillTriangleDown(b.left, b.bottom - 2 * third, b.right, b.bottom - third,
                              m_downEnabled != 0 ? text : dimmed, opaque);
  }
  QVView::OnDraw(event);
}

}  // namespace Quivane
