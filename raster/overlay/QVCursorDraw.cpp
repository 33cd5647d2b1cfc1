#include "raster/overlay/QVCursorDraw.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

#include "appcore/QVEvent.h"
#include "appcore/QVViewInterface.h"
#include "raster/OffscreenFill.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/overlay/CursorWindowMode.h"

namespace Quivane {
namespace {

constexpr double kSameValue = 1e-8;
// Outlines up to this size in both directions are too small to find on their own.
constexpr int32_t kTinySide = 5;
constexpr int32_t kCrossImageSide = 21;
constexpr int32_t kDotsImageSide = 17;
// Where the four dots sit from the centre, and where the cross's arms start and end.
constexpr int32_t kDotDistance = 8;
constexpr int32_t kCrossInner = 6;
constexpr int32_t kCrossOuter = 10;
constexpr int32_t kMaskInvert = 3;
constexpr int32_t kCopy = 1;
const SPoint kNowhere{-1, -1};

// Trigonometric values are cut to 8 decimals so that the outline does not wobble with the
// last bits of the library's results.
double SnapTo8Decimals(double v) {
  const double scaled = v * 1e8;
  return std::trunc(scaled >= 0.0 ? scaled + 0.50000001 : scaled - 0.50000001) * 1e-8;
}

// Outline points sit on a 1/256 pixel grid, so the same shape always gives the same pixels.
double SnapTo256th(double v) {
  constexpr double kHalfStep = 1.0 / 512.0;
  return std::trunc((v >= 0.0 ? v + kHalfStep : v - kHalfStep) * 256.0) / 256.0;
}

bool Near(double a, double b) { return std::fabs(a - b) <= kSameValue; }

bool SameDisplay(const SCanvasDisplayRecord& a, const SCanvasDisplayRecord& b) {
  return Near(a.scalePercent, b.scalePercent) && Near(a.rotationDegrees, b.rotationDegrees) &&
         a.flipHorizontal == b.flipHorizontal && a.flipVertical == b.flipVertical;
}

struct SEllipse {
  SPointD centre;
  double a = 0.0;
  double b = 0.0;
  double cosA = 1.0;
  double sinA = 0.0;

  SPointD At(float t) const {
    const double theta = 2.0 * std::numbers::pi * static_cast<double>(t);
    const double c = SnapTo8Decimals(std::cos(theta));
    const double s = SnapTo8Decimals(std::sin(theta));
    return SPointD{centre.x + a * c * cosA + b * s * sinA, centre.y + b * s * cosA - a * c * sinA};
  }
};

// Appends the points strictly between (t0, p0) and (t1, p1), first half first.
void Refine(const SEllipse& ellipse, double tolerance, float t0, const SPointD& p0, float t1,
            const SPointD& p1, std::vector<SPointD>& out) {
  const float t = t0 + (t1 - t0) / 2.0f;
  const SPointD p = ellipse.At(t);
  const double distance = std::hypot(p.x - (p0.x + p1.x) / 2.0, p.y - (p0.y + p1.y) / 2.0);
  if (distance <= tolerance || t - t0 <= 0.0001f) return;
  Refine(ellipse, tolerance, t0, p0, t, p, out);
  out.push_back(p);
  Refine(ellipse, tolerance, t, p, t1, p1, out);
}

// The closed outline through DrawLine of width 1, each point rounded after the offset.
}  // namespace

const QVRGBColor& QVCursorDraw::GetCursorColour() {
  static const QVRGBColor colour = QVRGBColor::From8(85, 85, 85);
  return colour;
}

QVCursorDraw::QVCursorDraw(OffscreenContextMaker makeContext, CursorWindowMaker makeWindow)
    : m_display(ReadCanvasDisplayRecord(nullptr)),
      m_windowMode(GetCursorWindowMode()),
      m_makeContext(std::move(makeContext)),
      m_makeWindow(std::move(makeWindow)) {}

QVCursorDraw::~QVCursorDraw() = default;

bool QVCursorDraw::IsHidden() const { return m_shape == nullptr || m_position == kNowhere; }

SRect QVCursorDraw::GetImageBounds() const {
  if (m_shape == nullptr || m_image == nullptr) return SRect{};
  return m_image->GetBounds();
}

std::vector<SPointD> QVCursorDraw::TraceEllipse(const SPointD& centre, double a, double b, double angle,
                                                double tolerance) {
  const double turn = -angle * std::numbers::pi / 180.0;
  const SEllipse ellipse{centre, a, b, SnapTo8Decimals(std::cos(turn)), SnapTo8Decimals(std::sin(turn))};
  const SPointD start = ellipse.At(0.0f);
  const SPointD end = ellipse.At(1.0f);
  std::vector<SPointD> points{start};
  Refine(ellipse, tolerance, 0.0f, start, 1.0f, end, points);
  points.push_back(end);
  return points;
}

QVCursorDraw::SOutline QVCursorDraw::BuildOutline(const SCursorShape& shape) const {
  double s = shape.size;
  if ((shape.flags & SCursorShape::kSizeInViewPixels) == 0) s *= m_display.scalePercent / 100.0;
  const bool tall = (shape.flags & SCursorShape::kAspectScalesHeight) != 0;
  const double a = tall ? s : s * shape.aspect;
  const double b = tall ? s * shape.aspect : s;

  SOutline outline;
  outline.points = TraceEllipse(SPointD{0.5, 0.5}, a, b, shape.angle, 0.5);
  SPointD low = outline.points.front();
  SPointD high = low;
  for (const SPointD& p : outline.points) {
    low = SPointD{std::min(low.x, p.x), std::min(low.y, p.y)};
    high = SPointD{std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  const double left = std::floor(low.x);
  const double top = std::floor(low.y);
  for (SPointD& p : outline.points) p = SPointD{SnapTo256th(p.x - left), SnapTo256th(p.y - top)};
  // The last column and row hold the points at the far edge.
  outline.imageRect = SRect{0, 0, static_cast<int32_t>(std::ceil(high.x) - left) + 1,
                            static_cast<int32_t>(std::ceil(high.y) - top) + 1};
  return outline;
}

bool QVCursorDraw::IsUnchanged(const SCanvasDisplayRecord& record, const SCursorShape& shape,
                               bool force) const {
  if (!SameDisplay(record, m_display) || force || shape.flags != m_shape->flags) return false;
  if ((shape.flags & SCursorShape::kOutline) == 0) return true;
  return shape.shapeReference == m_shape->shapeReference && Near(shape.angle, m_shape->angle) &&
         Near(shape.size, m_shape->size) && Near(shape.aspect, m_shape->aspect);
}

void QVCursorDraw::Update(const QVViewInterface* view, const SCursorShape& shape, bool force) {
  const SCanvasDisplayRecord record = ReadCanvasDisplayRecord(view);
  if (m_shape != nullptr) {
    if (IsUnchanged(record, shape, force)) return;
    *m_shape = shape;
  } else {
    m_shape = std::make_unique<SCursorShape>(shape);
  }
  m_display = record;

  const uint32_t flags = shape.flags;
  const bool withOutline = (flags & SCursorShape::kOutline) != 0;
  SOutline outline;
  SRect bounds;
  if (withOutline) {
    outline = BuildOutline(shape);
    bounds = outline.imageRect;
  } else if ((flags & SCursorShape::kCentreDot) != 0) {
    bounds = SRect{0, 0, 1, 1};
  }

  const bool tiny = withOutline && bounds.GetWidth() <= kTinySide && bounds.GetHeight() <= kTinySide;
  const bool cross =
      (flags & SCursorShape::kCross) != 0 || (tiny && (flags & SCursorShape::kCrossOnTinyOutline) != 0);
  const bool dots = tiny && (flags & SCursorShape::kDotsOnTinyOutline) != 0 &&
                    (flags & SCursorShape::kCrossOnTinyOutline) == 0;
  SPoint shift;
  if (cross || dots) {
    const int32_t side = cross ? kCrossImageSide : kDotsImageSide;
    const int32_t half = side / 2;
    shift = SPoint{half - bounds.GetWidth() / 2, half - bounds.GetHeight() / 2};
    bounds = SRect{0, 0, side, side};
  }
  const SPoint centre{bounds.GetWidth() / 2, bounds.GetHeight() / 2};
  if (!PrepareImage(bounds)) return;

  ClearOffscreenRect(*m_image, m_image->AlignToBlocks(bounds));
  std::unique_ptr<QVGraphicContext> context = m_makeContext(m_image);
  assert(context != nullptr);
  context->SetClipRect(bounds);
  const QVRGBColor colour = m_windowMode != 0 ? GetCursorColour() : QVRGBColor::From8(0, 0, 0);
  const QVChannel alpha = QVChannel::From8(255);
  if (withOutline) context->DrawPolyline(outline.points, shift, true, colour, alpha);
  if ((flags & (SCursorShape::kCentreDot | SCursorShape::kCross)) != 0) {
    context->FillPixel(centre.x, centre.y, colour, alpha);
  }
  if (dots) {
    context->FillPixel(centre.x - kDotDistance, centre.y, colour, alpha);
    context->FillPixel(centre.x, centre.y - kDotDistance, colour, alpha);
    context->FillPixel(centre.x + kDotDistance, centre.y, colour, alpha);
    context->FillPixel(centre.x, centre.y + kDotDistance, colour, alpha);
  } else if (cross) {
    context->DrawLine(centre.x - kCrossInner, centre.y, centre.x - kCrossOuter, centre.y, 1, colour, alpha);
    context->DrawLine(centre.x + kCrossInner, centre.y, centre.x + kCrossOuter, centre.y, 1, colour, alpha);
    context->DrawLine(centre.x, centre.y - kCrossInner, centre.x, centre.y - kCrossOuter, 1, colour, alpha);
    context->DrawLine(centre.x, centre.y + kCrossInner, centre.x, centre.y + kCrossOuter, 1, colour, alpha);
  }
}

bool QVCursorDraw::PrepareImage(const SRect& bounds) {
  const int32_t width = bounds.GetWidth();
  const int32_t height = bounds.GetHeight();
  if (width > kMaximumSide || height > kMaximumSide || width < 0 || height < 0) {
    m_image.reset();
    return false;
  }
  if (m_image == nullptr) {
    m_image = QVVOffscreen::CreateShared();
    m_image->SetupFourChannel(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1);
  } else if (m_image->GetBounds() != bounds) {
    m_image->Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  }
  return true;
}

SRect QVCursorDraw::GetCentredImageRect(SPoint position) const {
  SRect rect = GetImageBounds();
  const SPoint centre = rect.GetCenter();
  rect.Offset(position.x - centre.x, position.y - centre.y);
  return rect;
}

void QVCursorDraw::Show(const std::weak_ptr<QVViewInterface>& view, SPoint position,
                        const SCursorShape& shape) {
  const std::shared_ptr<QVViewInterface> shown = view.lock();
  if (shown == nullptr) return;
  if ((shape.flags & SCursorShape::kShowOutsideView) == 0) {
    const SRect bounds = shown->GetBounds();
    if (position.x < bounds.left || position.x >= bounds.right || position.y < bounds.top ||
        position.y >= bounds.bottom) {
      position = kNowhere;
    }
  }
  const int32_t mode = GetCursorWindowMode();
  if (mode != m_windowMode) {
    m_windowMode = mode;
    CloseWindow();
  }
  Update(shown.get(), shape, false);
  if (m_windowMode != 0) {
    ShowInWindow(*shown, position);
  } else {
    ShowInView(*shown, position);
  }
}

void QVCursorDraw::ShowInWindow(QVViewInterface& view, SPoint position) {
  if (m_window == nullptr) m_window = m_makeWindow([this](QVGraphicContext& context) { Draw(context); });
  assert(m_window != nullptr);
  if (position == kNowhere) {
    m_window->SetVisible(false);
    return;
  }
  if (!view.IsOnScreen()) return;
  if (!m_window->IsVisible()) m_window->SetVisible(true);
  const SRect bounds = GetImageBounds();
  const SRect frame = GetCentredImageRect(view.ViewToScreen(position));
  const SRect current = m_window->GetFrame();
  if (bounds.GetWidth() != current.GetWidth() || bounds.GetHeight() != current.GetHeight()) {
    m_window->SetStoredSize(SSize{bounds.GetWidth(), bounds.GetHeight()});
  }
  // The window shows the image at its own top-left corner.
  m_position = bounds.GetCenter();
  m_window->SetFrame(frame);
}

void QVCursorDraw::ShowInView(QVViewInterface& view, SPoint position) {
  if (!m_lastRect.IsEmpty()) view.InvalidateRect(m_lastRect);
  const bool onScreen = view.IsOnScreen();
  m_position = onScreen ? position : kNowhere;
  if (m_position == kNowhere) {
    m_lastRect = SRect{};
  } else {
    view.InvalidateRect(GetCentredImageRect(m_position));
  }
}

void QVCursorDraw::MoveTo(const std::weak_ptr<QVViewInterface>& view, SPoint position) {
  if (m_shape == nullptr) return;
  const SCursorShape shape = *m_shape;
  Show(view, position, shape);
}

void QVCursorDraw::Hide(const std::weak_ptr<QVViewInterface>& view) {
  const std::shared_ptr<QVViewInterface> shown = view.lock();
  if (shown == nullptr) return;
  m_lastRect = shown->GetBounds();
  if (m_shape != nullptr) {
    MoveTo(view, kNowhere);
  } else {
    shown->InvalidateRect(m_lastRect);
  }
  m_lastRect = SRect{};
  m_position = kNowhere;
}

void QVCursorDraw::Reset(const std::weak_ptr<QVViewInterface>& view) {
  Hide(view);
  m_shape.reset();
}

void QVCursorDraw::Refresh(const std::weak_ptr<QVViewInterface>& view) {
  if (m_shape == nullptr) return;
  const SCursorShape shape = *m_shape;
  m_shape.reset();
  const std::shared_ptr<QVViewInterface> shown = view.lock();
  Update(shown.get(), shape, false);
}

void QVCursorDraw::Draw(QVGraphicContext& context) {
  if (m_image == nullptr) return;
  if (m_position == kNowhere) {
    m_lastRect = SRect{};
    return;
  }
  const SRect rect = GetCentredImageRect(m_position);
  if (rect.IsEmpty()) {
    m_lastRect = SRect{};
    return;
  }
  const int32_t width = rect.GetWidth();
  const int32_t height = rect.GetHeight();
  if (m_windowMode != 0) {
    context.DrawOffscreen(rect.left, rect.top, m_image, 0, 0, width, height, QVChannel::From8(255), kCopy);
  } else {
    context.DrawMaskColour(rect.left, rect.top, m_image, 0, 0, width, height, GetCursorColour(), kMaskInvert);
  }
  m_lastRect = rect;
}

void QVCursorDraw::OnViewDraw(const std::weak_ptr<QVViewInterface>& view, QVGraphicContext& context) {
  if (m_windowMode != 0) return;
  const std::shared_ptr<QVViewInterface> shown = view.lock();
  if (shown == nullptr || !shown->IsOnScreen()) {
    m_position = kNowhere;
    m_lastRect = SRect{};
  }
  if (m_position == kNowhere) return;
  Draw(context);
}

void QVCursorDraw::OnViewEvent(const std::weak_ptr<QVViewInterface>& view, const QVEvent& event) {
  const std::shared_ptr<QVViewInterface> shown = view.lock();
  if (shown == nullptr) return;
  const int32_t id = event.GetEventID();
  if (CanvasDisplayChangedEvent == id) {
    if (m_shape == nullptr) return;
    Refresh(view);
    if (m_windowMode != 0 && m_window != nullptr && m_window->IsVisible()) {
      MoveTo(view, shown->ScreenToView(m_window->GetFrame().GetCenter()));
    }
  } else if (ViewPointerStateEvent == id || ViewTreeStateEvent == id) {
    if (shown->IsOnScreen()) {
      if (m_shape != nullptr) Update(shown.get(), SCursorShape(*m_shape), true);
    } else {
      Hide(view);
    }
  }
}

void QVCursorDraw::CloseWindow() {
  if (m_window == nullptr) return;
  m_window->Close();
  m_window.reset();
}

}  // namespace Quivane
