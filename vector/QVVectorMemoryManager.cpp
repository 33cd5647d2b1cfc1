#include "vector/QVVectorMemoryManager.h"

#include "vector/QVVectorBalloon.h"
#include "vector/QVVectorBezierCurve.h"
#include "vector/QVVectorCubicBezierCurve.h"
#include "vector/QVVectorFill.h"
#include "vector/QVVectorRuler.h"
#include "vector/QVVectorSplineCurve.h"
#include "vector/QVVectorStroke.h"

namespace Quivane {
namespace {

template <class T, class Base>
QVVectorPoolBase<Base>* Ensure(std::unique_ptr<QVVectorPoolBase<Base>>& pool, int32_t startCount) {
  if (!pool) pool = std::make_unique<QVVectorPool<T, Base>>(startCount);
  return pool.get();
}

}  // namespace

QVVectorMemoryManager::QVVectorMemoryManager() = default;

QVVectorMemoryManager::~QVVectorMemoryManager() {
  m_rulers.reset();
  m_balloons.reset();
  m_fills.reset();
  m_strokes.reset();
  m_splines.reset();
  m_cubics.reset();
  m_beziers.reset();
  m_curves.reset();
}

QVVectorMemoryManager::CurvePool* QVVectorMemoryManager::GetCurvePool() {
  return Ensure<QVVectorCurve>(m_curves, 32);
}

QVVectorMemoryManager::CurvePool* QVVectorMemoryManager::GetBezierCurvePool() {
  return Ensure<QVVectorBezierCurve>(m_beziers, 256);
}

QVVectorMemoryManager::CurvePool* QVVectorMemoryManager::GetCubicBezierCurvePool() {
  return Ensure<QVVectorCubicBezierCurve>(m_cubics, 32);
}

QVVectorMemoryManager::CurvePool* QVVectorMemoryManager::GetSplineCurvePool() {
  return Ensure<QVVectorSplineCurve>(m_splines, 256);
}

QVVectorMemoryManager::ObjectPool* QVVectorMemoryManager::GetStrokePool() {
  return Ensure<QVVectorStroke>(m_strokes, 64);
}

QVVectorMemoryManager::ObjectPool* QVVectorMemoryManager::GetFillPool() {
  return Ensure<QVVectorFill>(m_fills, 8);
}

QVVectorMemoryManager::ObjectPool* QVVectorMemoryManager::GetBalloonPool() {
  return Ensure<QVVectorBalloon>(m_balloons, 8);
}

QVVectorMemoryManager::ObjectPool* QVVectorMemoryManager::GetRulerPool() {
  return Ensure<QVVectorRuler>(m_rulers, 8);
}

}  // namespace Quivane
