#pragma once

#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"

namespace Quivane {

// An engine that renders vector objects: shapes and strokes emit their geometry through it in
// canvas coordinates, and each engine turns it into its own drawing. The base accepts every
// emission and draws nothing.
class QVVectorDraw {
 public:
  static constexpr double kDefaultStep = 4.0;

  virtual ~QVVectorDraw() = default;

  // One step along a stroke's outline: its centre and unit direction.
  virtual void DrawOutlineStep(const SPointD& centre, const SPointD& direction) {
    static_cast<void>(centre);
    static_cast<void>(direction);
  }
  // The outline of the brush tip around the point.
  virtual void DrawTipOutline(const SPointD& point) { static_cast<void>(point); }
  virtual void DrawLine(const SPointD& from, const SPointD& to) {
    static_cast<void>(from);
    static_cast<void>(to);
  }
  // Takes the pending points as one polyline.
  virtual void FlushPolyline() {}

  // The canvas area of interest.
  void SetClipRect(const SRect& clip) { m_clip = clip; }
  SRect GetClipRect() const { return m_clip; }
  void SetOrigin(const SPoint& origin) { m_origin = origin; }
  SPoint GetOrigin() const { return m_origin; }
  // The spacing, in canvas units, at which emitting code samples curves.
  void SetStep(double step) { m_step = step; }
  double GetStep() const { return m_step; }
  // The pending polyline, filled by the emitting code.
  void AddPoint(const SPointD& point) { m_points.push_back(point); }
  const std::vector<SPointD>& GetPoints() const { return m_points; }

 protected:
  void ClearPoints() { m_points.clear(); }

 private:
  SRect m_clip;
  SPoint m_origin;
  double m_step = kDefaultStep;
  std::vector<SPointD> m_points;
};

}  // namespace Quivane
