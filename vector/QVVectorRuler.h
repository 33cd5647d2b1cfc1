#pragma once

#include <array>

#include "vector/QVVectorObject.h"

namespace Quivane {

// A vector line that serves as a ruler: an active flag and an optional set of four points.
class QVVectorRuler : public QVVectorObject {
 public:
  static constexpr uint32_t kActive = 0x1;
  static constexpr uint32_t kHasPoints = 0x100;

  bool HasKindOption() const override { return (m_rulerFlags & kActive) != 0; }
  bool HitTest(SPointD point, double tolerance) const override;
  void AppendOutline(QVVectorDraw& drawer) const override;
  void CopyKindDataFrom(const QVVectorObject& other) override;
  // The four points are read only when the stored flags carry 0x100; else they stay.
  void ReadKindData(QVImportStream& stream) override;
  void WriteKindData(QVExportStream& stream) const override;

  uint32_t GetRulerFlags() const { return m_rulerFlags; }
  void SetRulerFlags(uint32_t flags) { m_rulerFlags = flags; }
  const std::array<SPointD, 4>& GetPoints() const { return m_points; }
  void SetPoints(const std::array<SPointD, 4>& points) { m_points = points; }

 private:
  uint32_t m_rulerFlags = kActive;
  std::array<SPointD, 4> m_points{};
};

}  // namespace Quivane
