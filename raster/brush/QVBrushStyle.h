#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "appcore/SPointD.h"
#include "raster/brush/SVectorPointData.h"

namespace Quivane {

// One brush style of vector strokes, known by its element id. This narrow form is a round
// brush with constant effectors: the answers vector lines rely on (footprint, effective size
// and density, outline offsets) follow from its scale alone; the brush engine's styles
// override them.
class QVBrushStyle {
 public:
  // Flag bits: a dab at every node; a dab at the closing end (such styles always draw in
  // full passes); the dab direction is wanted.
  static constexpr uint32_t kDabAtEveryNode = 0x2;
  static constexpr uint32_t kDabAtClosingEnd = 0x20;
  static constexpr uint32_t kWantsDirection = 0x40;

  virtual ~QVBrushStyle() = default;

  int32_t GetElementId() const { return m_id; }
  void SetElementId(int32_t id) { m_id = id; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  // Base rotation in degrees.
  double GetAngle() const { return m_angle; }
  void SetAngle(double degrees) { m_angle = degrees; }
  // How the style's dabs combine with the layer (the brush engine's composite code).
  int32_t GetCompositeMode() const { return m_compositeMode; }
  void SetCompositeMode(int32_t mode) { m_compositeMode = mode; }
  // Factor applied to the line width.
  double GetScale() const { return m_scale; }
  void SetScale(double scale) { m_scale = scale; }

  virtual std::shared_ptr<QVBrushStyle> Clone() const { return std::make_shared<QVBrushStyle>(*this); }
  // Whether the two styles draw alike: of one class, with equal settings (the id does not
  // count).
  virtual bool IsEquivalent(const QVBrushStyle& other) const {
    return typeid(*this) == typeid(other) && m_flags == other.m_flags && m_angle == other.m_angle &&
           m_scale == other.m_scale && m_compositeMode == other.m_compositeMode;
  }

  // Radius of the footprint at a point: the effective size times the record's size factor,
  // halved, at least 1.
  virtual double FootprintRadius(const SVectorPointData& record, double width, bool forBounds) const;
  // The width through the size effector (constant here, and skipped for an absolute size).
  virtual double EffectiveSize(const SVectorPointData& record, double width) const;
  virtual double GetBaseDensity() const { return 1.0; }
  virtual double EffectiveDensity(const SVectorPointData& record) const;
  // From the path point to the outline edge: the footprint radius along the tangent's normal.
  virtual SPointD OutlineOffset(const SVectorPointData& record, double width, SPointD tangent) const;
  virtual bool AllowsPixelSnapping() const { return true; }
  virtual bool WantsDirection() const { return (m_flags & kWantsDirection) != 0; }
  // The size and density a stroke writes back into a record.
  virtual void ConvertPointData(const SVectorPointData& record, double& size, double& density) const;

 private:
  int32_t m_id = 0;
  uint32_t m_flags = 0;
  double m_angle = 0;
  double m_scale = 1;
  int32_t m_compositeMode = 0;
};

}  // namespace Quivane
