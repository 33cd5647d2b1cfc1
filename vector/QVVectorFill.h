#pragma once

#include <memory>

#include "vector/QVVectorObject.h"

namespace Quivane {

// A closed area painted with a fill style.
class QVVectorFill : public QVVectorObject {
 public:
  ~QVVectorFill() override;

  std::shared_ptr<QVFillStyle> GetFillStyle() const override { return m_style; }
  // Keeps the instance registered with the owner's style manager; empty empties.
  void SetFillStyle(const std::shared_ptr<QVFillStyle>& style) override;
  bool HitTest(SPointD point, double tolerance) const override;
  // The polygon, finished; clears the changed flag.
  void AppendFillArea(QVVectorDraw& drawer) override;
  void AppendOutline(QVVectorDraw& drawer) const override;
  void CopyKindDataFrom(const QVVectorObject& other) override;
  void ReadKindData(QVImportStream& stream) override;
  void WriteKindData(QVExportStream& stream) const override;

  // The path's polygon (each node's point and inner samples, the first point again for a
  // closed path) relative to the drawer's origin, then the drawer's finishing call.
  static void AppendPolygon(const QVVectorObject& object, QVVectorDraw& drawer);
  // A style registered with `object`'s style manager (`style` itself without one).
  static std::shared_ptr<QVFillStyle> Registered(const QVVectorObject& object,
                                                 const std::shared_ptr<QVFillStyle>& style);

 private:
  std::shared_ptr<QVFillStyle> m_style;
};

}  // namespace Quivane
