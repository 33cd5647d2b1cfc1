#include "vector/QVVectorFill.h"

#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "raster/brush/QVBrushStyleManager.h"
#include "raster/brush/QVVectorDraw.h"

namespace Quivane {

QVVectorFill::~QVVectorFill() = default;

std::shared_ptr<QVFillStyle> QVVectorFill::Registered(const QVVectorObject& object,
                                                      const std::shared_ptr<QVFillStyle>& style) {
  const auto manager = object.GetStyleManager();
  return style && manager ? manager->RegisterFillStyle(style) : style;
}

void QVVectorFill::SetFillStyle(const std::shared_ptr<QVFillStyle>& style) {
  m_style = Registered(*this, style);
}

bool QVVectorFill::HitTest(SPointD point, double tolerance) const {
  static_cast<void>(tolerance);
  return ContainsPoint(point);
}

void QVVectorFill::AppendPolygon(const QVVectorObject& object, QVVectorDraw& drawer) {
  for (const QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    node->AppendOutlinePoints(drawer);
  }
  drawer.FlushPolyline();
}

void QVVectorFill::AppendFillArea(QVVectorDraw& drawer) {
  AppendPolygon(*this, drawer);
  SetChanged(false);
}

void QVVectorFill::AppendOutline(QVVectorDraw& drawer) const { AppendPolygon(*this, drawer); }

void QVVectorFill::CopyKindDataFrom(const QVVectorObject& other) {
  const auto* fill = dynamic_cast<const QVVectorFill*>(&other);
  if (fill == nullptr) return;
  m_style = GetStyleManager() == fill->GetStyleManager() ? fill->m_style : Registered(*this, fill->m_style);
}

void QVVectorFill::ReadKindData(QVImportStream& stream) {
  const int32_t id = static_cast<int32_t>(stream.ReadUInt32());
  const auto manager = GetStyleManager();
  m_style = manager ? manager->FindFillStyle(id) : nullptr;
}

void QVVectorFill::WriteKindData(QVExportStream& stream) const {
  stream.WriteInt32(m_style ? m_style->GetElementId() : 0);
}

}  // namespace Quivane
