#pragma once

#include <memory>

#include "vector/QVVectorPool.h"

namespace Quivane {

class QVVectorCurve;
class QVVectorObject;

// The pools of one vector layer, one per class of node and object, each created on first
// use. Objects and nodes must all be released before the manager goes.
class QVVectorMemoryManager {
 public:
  using CurvePool = QVVectorPoolBase<QVVectorCurve>;
  using ObjectPool = QVVectorPoolBase<QVVectorObject>;

  QVVectorMemoryManager();
  QVVectorMemoryManager(const QVVectorMemoryManager&) = delete;
  QVVectorMemoryManager& operator=(const QVVectorMemoryManager&) = delete;
  // The pools go in reverse order: objects before the nodes they held.
  virtual ~QVVectorMemoryManager();

  CurvePool* GetCurvePool();
  CurvePool* GetBezierCurvePool();
  CurvePool* GetCubicBezierCurvePool();
  CurvePool* GetSplineCurvePool();
  ObjectPool* GetStrokePool();
  ObjectPool* GetFillPool();
  ObjectPool* GetBalloonPool();
  ObjectPool* GetRulerPool();

 private:
  std::unique_ptr<CurvePool> m_curves;
  std::unique_ptr<CurvePool> m_beziers;
  std::unique_ptr<CurvePool> m_cubics;
  std::unique_ptr<CurvePool> m_splines;
  std::unique_ptr<ObjectPool> m_strokes;
  std::unique_ptr<ObjectPool> m_fills;
  std::unique_ptr<ObjectPool> m_balloons;
  std::unique_ptr<ObjectPool> m_rulers;
};

}  // namespace Quivane
