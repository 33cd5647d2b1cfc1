#include "vector/QVVectorRuler.h"

#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "vector/QVVectorFill.h"

namespace Quivane {

bool QVVectorRuler::HitTest(SPointD point, double tolerance) const {
  return HitTestStroke(point, tolerance, nullptr);
}

void QVVectorRuler::AppendOutline(QVVectorDraw& drawer) const { QVVectorFill::AppendPolygon(*this, drawer); }

void QVVectorRuler::CopyKindDataFrom(const QVVectorObject& other) {
  const auto* ruler = dynamic_cast<const QVVectorRuler*>(&other);
  if (ruler == nullptr) return;
  m_rulerFlags = ruler->m_rulerFlags & kStoredMask;
  m_points = ruler->m_points;
}

void QVVectorRuler::ReadKindData(QVImportStream& stream) {
  m_rulerFlags = stream.ReadUInt32();
  if (!(m_rulerFlags & kHasPoints)) return;
  for (SPointD& point : m_points) {
    point.x = stream.ReadDouble();
    point.y = stream.ReadDouble();
  }
}

void QVVectorRuler::WriteKindData(QVExportStream& stream) const {
  stream.WriteUInt32(m_rulerFlags & kStoredMask);
  if (!(m_rulerFlags & kHasPoints)) return;
  for (const SPointD& point : m_points) {
    stream.WriteDouble(point.x);
    stream.WriteDouble(point.y);
  }
}

}  // namespace Quivane
