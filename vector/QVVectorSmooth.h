#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "appcore/SPointD.h"

namespace Quivane {

class QVVectorCurve;
class QVVectorIntersect;
class QVVectorObject;

// Whether a path through A, B, C turns at B rather than going on nearly straight; distance is
// how far B may lie off the chord A-C on a gentle bend, scale stretches the length thresholds.
bool IsCorner(SPointD a, SPointD b, SPointD c, double distance, double scale);

// Turns a vector object into a spline object with fewer nodes: the spline runs through the
// same nodes first, then nodes go as long as the line stays within the tolerance of the source
// spans and the pressure profile within the level's bounds. The result replaces the source in
// its owner's list (inserted before it, the source removed); nothing is recorded for undo.
// Made for one call and thrown away.
class QVVectorSmooth {
 public:
  // What a smoothing level allows: the pressure ratio and floor, the number of extra passes
  // and how much the tolerance shrinks before each.
  struct SLevelSettings {
    float pressureRatio;
    float minPressure;
    int32_t repeats;
    int32_t step;
  };

  QVVectorSmooth() = default;
  QVVectorSmooth(const QVVectorSmooth&) = delete;
  QVVectorSmooth& operator=(const QVVectorSmooth&) = delete;
  virtual ~QVVectorSmooth();

  static SLevelSettings SettingsForLevel(int32_t level);
  // The tolerance the smoothing command derives from its level.
  static double ToleranceForLevel(int32_t level);

  // The region that limits region smoothing, made empty on first use.
  std::shared_ptr<QVVectorIntersect> GetIntersect();
  // The smoothed object replacing object; an object without nodes or owner comes back as it is.
  QVVectorObject* SmoothObject(QVVectorObject* object, int32_t level, double tolerance, bool clearCorners);
  // A freshly drawn stroke: also finds its corners and trims short hooks at its ends.
  QVVectorObject* SmoothStroke(QVVectorObject* object, int32_t level, double tolerance, bool pressureRelative,
                               bool cornerMode, double scale);
  // A straight-segment object rebuilt as a spline through the same nodes, none removed.
  QVVectorObject* Respline(QVVectorObject* object);

 private:
  QVVectorObject* Smooth(int32_t level, bool cornerMode, bool strokeMode);
  void Prepare(bool cornerMode);
  void SubdivideLongSpans();
  bool InScope(const QVVectorCurve& node) const;
  void ClearCornerMarks();
  void MarkCorners();
  bool RemovalPass();
  bool IsRemovable(QVVectorCurve* node) const;
  bool CheckSources(QVVectorCurve* key, QVVectorCurve* candidate, int32_t mode, float pressure) const;
  bool CheckSpan(const QVVectorCurve& s, const QVVectorCurve& c, int32_t mode, float pressure) const;
  bool PressureWithin(float reference, float value) const;
  void RemoveNode(QVVectorCurve* node);
  void MergeCloseCorners();
  double Reach(const QVVectorCurve& node) const;
  void TrimEnd(bool atStart, double f);
  void AbandonResult();
  void ReplaceSource();

  std::multimap<QVVectorCurve*, QVVectorCurve*> m_sourceOf;
  std::shared_ptr<QVVectorIntersect> m_intersect;
  int32_t m_wholeObject = 1;
  int32_t m_clearCorners = 0;
  QVVectorObject* m_result = nullptr;
  QVVectorObject* m_source = nullptr;
  double m_tolerance = 0;
  int32_t m_pressureRelative = 0;
  float m_pressureRatio = 1.0f;
  float m_minPressure = 0;
  double m_scale = 1.0;
};

}  // namespace Quivane
