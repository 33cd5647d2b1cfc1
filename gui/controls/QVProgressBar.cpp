#include "gui/controls/QVProgressBar.h"

#include <algorithm>

#include "appcore/input/QVDrawEventParameter.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr int32_t kStripeWidth = 8;

}  // namespace

std::shared_ptr<QVProgressBar> QVProgressBar::Create() {
  auto bar = MakeShared<QVProgressBar>();
  bar->SetStyleA(0);
  bar->SetKeyAcceptMask(0);
  return bar;
}

int32_t QVProgressBar::GetFilledWidth() const {
  if (m_indeterminate || m_limit <= 0) return 0;
  const int64_t width = GetBounds().GetWidth();
  const int64_t position = std::clamp<int64_t>(m_position, 0, m_limit);
  // In long double: a byte position times the width may pass 64 bits, the quotient never does.
  return static_cast<int32_t>(static_cast<long double>(width) * static_cast<long double>(position) /
                              static_cast<long double>(m_limit));
}

void QVProgressBar::ChangeShown(int32_t filledBefore, bool stripesBefore) {
  if (filledBefore != GetFilledWidth() || stripesBefore != m_indeterminate) Invalidate();
}

void QVProgressBar::SetPosition(int64_t position) {
  const int32_t filled = GetFilledWidth();
  const bool stripes = m_indeterminate;
  m_position = position;
  m_indeterminate = false;
  ChangeShown(filled, stripes);
}

void QVProgressBar::SetLimit(int64_t limit) {
  const int32_t filled = GetFilledWidth();
  const bool stripes = m_indeterminate;
  m_limit = limit;
  m_indeterminate = false;
  ChangeShown(filled, stripes);
}

void QVProgressBar::SetIndeterminate(bool on) {
  const int32_t filled = GetFilledWidth();
  const bool stripes = m_indeterminate;
  m_indeterminate = on;
  ChangeShown(filled, stripes);
}

void QVProgressBar::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const auto context = draw.GetGraphicContext();
  if (!context) return;
  const SRect bounds = GetBounds();
  const QVChannel opaque = QVChannel::From8(255);
  const QVRGBColor fill = QVRGBColor::From8(64, 128, 208);
  context->FillRect(bounds.left, bounds.top, bounds.right, bounds.bottom, QVRGBColor::From8(255, 255, 255),
                    opaque);
  if (m_indeterminate) {
    for (int32_t x = bounds.left; x < bounds.right; x += 2 * kStripeWidth)
      context->FillRect(x, bounds.top, std::min(x + kStripeWidth, bounds.right), bounds.bottom, fill, opaque);
  } else {
    context->FillRect(bounds.left, bounds.top, bounds.left + GetFilledWidth(), bounds.bottom, fill, opaque);
  }
  context->FrameRect(bounds.left, bounds.top, bounds.right, bounds.bottom, 1, QVRGBColor::From8(96, 96, 96),
                     opaque);
}

}  // namespace Quivane
