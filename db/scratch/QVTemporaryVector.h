#pragma once

#include <memory>

namespace Quivane {

class QVBrushDraw;
class QVBrushStyleManager;
class QVVectorManager;

// The process-wide scratch set for vector strokes that belong to no layer: one brush style
// manager, a vector manager bound to it and a brush draw engine, shared by every piece of
// code that builds or renders a throw-away vector object. Made once at start-up and never
// replaced; no lock guards it, so users on one thread share its state.
class QVTemporaryVector {
 public:
  virtual ~QVTemporaryVector();

  // Creates the set once; further calls do nothing.
  static void Initialize();
  // Each getter is empty before Initialize. The style manager is tidied first.
  static std::shared_ptr<QVBrushStyleManager> GetBrushStyleManager();
  static std::shared_ptr<QVVectorManager> GetVectorManager();
  static std::shared_ptr<QVBrushDraw> GetVectorDraw();

 private:
  QVTemporaryVector() = default;

  std::shared_ptr<QVBrushStyleManager> m_styles;
  std::shared_ptr<QVVectorManager> m_vectors;
  std::shared_ptr<QVBrushDraw> m_draw;
};

}  // namespace Quivane
