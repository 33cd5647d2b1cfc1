#include "raster/overlay/QVRubberBandDraw.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "appcore/QVViewInterface.h"
#include "foundation/PixelRounding.h"
#include "raster/OffscreenFill.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/draw/SLineSegment.h"
#include "raster/overlay/QVCursorDraw.h"

namespace Quivane {
namespace {

constexpr int32_t kMaskInvert = 3;

SPoint RoundPoint(const SPointD& p) {
  return SPoint{static_cast<int32_t>(RoundHalfAway(p.x)), static_cast<int32_t>(RoundHalfAway(p.y))};
}

SPointD Plus(const SPointD& a, const SPointD& b) { return SPointD{a.x + b.x, a.y + b.y}; }

SRectD ToRectD(const SRect& r) {
  return SRectD{SPointD{static_cast<double>(r.left), static_cast<double>(r.top)},
                SPointD{static_cast<double>(r.right), static_cast<double>(r.bottom)}};
}

}  // namespace

const QVRGBColor& QVRubberBandDraw::GetBandColour() {
  static const QVRGBColor colour = QVRGBColor::From8(85, 85, 85);
  return colour;
}

QVRubberBandDraw::QVRubberBandDraw(OffscreenContextMaker makeContext)
    : m_makeContext(std::move(makeContext)) {}

void QVRubberBandDraw::SetView(const std::shared_ptr<QVCanvasView>& view) {
  if (view == nullptr) return;
  m_matrix = view->GetCanvasToViewMatrix();
  const SPoint scroll = view->GetScrollOffset();
  m_matrix.m02 += scroll.x;
  m_matrix.m12 += scroll.y;
  m_viewBounds = view->GetBounds();
  SetClipRect(view->GetVisibleCanvasRect());
  m_zoom = view->GetZoomPercent() * 0.01;
  SetStep(kDefaultStep / m_zoom);
  if (m_overlay == nullptr) {
    m_overlay = QVVOffscreen::CreateShared();
    m_overlay->SetupFourChannel(static_cast<uint32_t>(m_viewBounds.GetWidth()),
                                static_cast<uint32_t>(m_viewBounds.GetHeight()), 1);
  }
}

void QVRubberBandDraw::SetTipRadius(double radius) {
  m_tipRadius = radius;
  m_hasPreviousStep = false;
  const double r = m_zoom * radius;
  m_tipOutline = QVCursorDraw::TraceEllipse(SPointD{0.0, 0.0}, r, r, 0.0, 0.5);
}

void QVRubberBandDraw::AddSegment(const SPoint& a, const SPoint& b) {
  m_segments.push_back(a);
  m_segments.push_back(b);
}

void QVRubberBandDraw::AddSegment(const SPointD& a, const SPointD& b) {
  AddSegment(RoundPoint(a), RoundPoint(b));
}

void QVRubberBandDraw::DrawOutlineStep(const SPointD& centre, const SPointD& direction) {
  const double r = m_tipRadius;
  const SPointD left = ToView(SPointD{centre.x + r * direction.y, centre.y - r * direction.x});
  const SPointD right = ToView(SPointD{centre.x - r * direction.y, centre.y + r * direction.x});
  if (m_hasPreviousStep) {
    AddSegment(m_previousLeft, left);
    AddSegment(m_previousRight, right);
  }
  m_dirty.Include(left);
  m_dirty.Include(right);
  m_previousLeft = left;
  m_previousRight = right;
  m_hasPreviousStep = true;
}

void QVRubberBandDraw::DrawTipOutline(const SPointD& point) {
  if (m_tipOutline.empty()) return;
  const SPointD q = ToView(point);
  AddSegment(Plus(q, m_tipOutline.back()), Plus(q, m_tipOutline.front()));
  for (size_t i = 1; i < m_tipOutline.size(); ++i)
    AddSegment(Plus(q, m_tipOutline[i - 1]), Plus(q, m_tipOutline[i]));
  const double reach = m_zoom * m_tipRadius;
  m_dirty.Union(SRectD{SPointD{q.x - reach, q.y - reach}, SPointD{q.x + reach, q.y + reach}});
  // The next outline step starts a new stroke edge.
  m_hasPreviousStep = false;
}

void QVRubberBandDraw::DrawLine(const SPointD& from, const SPointD& to) {
  const SPointD a = ToView(from);
  const SPointD b = ToView(to);
  AddSegment(a, b);
  m_dirty.Include(a);
  m_dirty.Include(b);
}

void QVRubberBandDraw::FlushPolyline() {
  const std::vector<SPointD>& points = GetPoints();
  if (points.empty()) return;
  SPointD previous = ToView(points.front());
  m_dirty.Include(previous);
  for (size_t i = 1; i < points.size(); ++i) {
    const SPointD next = ToView(points[i]);
    AddSegment(previous, next);
    m_dirty.Include(next);
    previous = next;
  }
  ClearPoints();
}

void QVRubberBandDraw::DrawHandle(const SPointD& point, int32_t kind) {
  const SPoint q = RoundPoint(ToView(point));
  int32_t half = 0;
  if (kind == kHollowSquare || kind == kFilledSquare) {
    half = 2;
  } else if (kind == kCross) {
    half = 3;
  }
  const SRect square{q.x - half, q.y - half, q.x + half, q.y + half};
  if (kind == kHollowSquare) {
    const SPoint corners[4] = {square.GetCorner(0), square.GetCorner(1), square.GetCorner(2),
                               square.GetCorner(3)};
    for (int i = 0; i < 4; ++i) AddSegment(corners[i], corners[(i + 1) % 4]);
  } else if (kind == kFilledSquare && m_overlay != nullptr) {
    std::unique_ptr<QVGraphicContext> context = m_makeContext(m_overlay);
    assert(context != nullptr);
    context->SetClipRect(m_overlay->GetBounds());
    context->FillRect(square.left, square.top, square.right, square.bottom, QVRGBColor::From8(0, 0, 0),
                      QVChannel::From8(255));
  } else if (kind == kCross) {
    AddSegment(SPoint{square.left, q.y}, SPoint{square.right, q.y});
    AddSegment(SPoint{q.x, square.top}, SPoint{q.x, square.bottom});
  }
  m_dirty.Union(ToRectD(square));
}

void QVRubberBandDraw::Flush(const std::shared_ptr<QVViewInterface>& view) {
  SRect area = m_dirty.GetEnclosingRect();
  area.Inflate(1, 1);
  if (m_overlay != nullptr && !m_segments.empty()) {
    std::vector<SLineSegment> segments;
    segments.reserve(m_segments.size() / 2);
    for (size_t i = 0; i + 1 < m_segments.size(); i += 2) {
      segments.push_back(
          SLineSegment{m_segments[i].x, m_segments[i].y, m_segments[i + 1].x, m_segments[i + 1].y});
    }
    std::unique_ptr<QVGraphicContext> context = m_makeContext(m_overlay);
    assert(context != nullptr);
    context->SetClipRect(m_overlay->GetBounds());
    context->DrawSegments(segments, area, 1, QVRGBColor::From8(0, 0, 0), QVChannel::From8(255));
  }
  m_segments.clear();
  if (m_erasePending) {
    SRect repaint = area;
    repaint.Union(m_drawnRect);
    if (view != nullptr) view->InvalidateRect(repaint);
    m_drawnRect = area;
    m_erasePending = false;
  } else {
    if (view != nullptr) view->InvalidateRect(area);
    m_drawnRect.Union(area);
  }
  m_dirty = SRectD{};
}

void QVRubberBandDraw::Erase() {
  if (m_drawnRect.IsEmpty()) return;
  if (m_overlay != nullptr) ClearOffscreenRect(*m_overlay, m_drawnRect);
  m_erasePending = true;
}

void QVRubberBandDraw::Vevud(QVGraphicContext& context, const SRect& update,
                             const std::shared_ptr<QVViewInterface>& view) {
  if (view == nullptr || m_overlay == nullptr) return;
  context.DrawMaskColour(update.left, update.top, m_overlay, update.left, update.top, update.GetWidth(),
                         update.GetHeight(), GetBandColour(), kMaskInvert);
}

void QVRubberBandDraw::Reset() {
  m_dirty = SRectD{};
  m_drawnRect = SRect{};
  m_tipOutline.clear();
  ClearPoints();
  m_segments.clear();
  m_hasPreviousStep = false;
  m_erasePending = false;
  m_overlay.reset();
}

void QVRubberBandDraw::Clear(const std::shared_ptr<QVViewInterface>& view) {
  if (!m_drawnRect.IsEmpty() && view != nullptr) view->InvalidateRect(m_drawnRect);
  Reset();
}

SRect QVRubberBandDraw::TakeDrawnRect() {
  const SRect drawn = m_drawnRect;
  Reset();
  return drawn;
}

}  // namespace Quivane
