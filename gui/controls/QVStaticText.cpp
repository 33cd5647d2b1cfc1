#include "gui/controls/QVStaticText.h"

#include "appcore/input/QVDrawEventParameter.h"
#include "gui/controls/ControlText.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr int32_t kAlignLeft = 1;

}  // namespace

std::shared_ptr<QVStaticText> QVStaticText::Create(const QVString& text) {
  auto view = MakeShared<QVStaticText>();
  view->SetStyleA(0);
  view->SetKeyAcceptMask(0);
  view->m_text = text;
  return view;
}

void QVStaticText::SetText(const QVString& text) {
  m_text = text;
  SetPreferredSize(MeasureControlText(m_text));
  Invalidate();
}

void QVStaticText::ComputeSizeHints() { SetPreferredSize(MeasureControlText(m_text)); }

void QVStaticText::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  if (const auto context = draw.GetGraphicContext())
    DrawControlText(*context, GetBounds(), m_text, kAlignLeft, IsEnabledInTree());
}

}  // namespace Quivane
