#include "db/scratch/QVTemporaryVector.h"

#include "document/QVVectorManager.h"
#include "raster/brush/QVBrushDraw.h"
#include "raster/brush/QVBrushStyleManager.h"

namespace Quivane {
namespace {

// Scratch vector kind of the vector manager.
constexpr int32_t kScratchVectorKind = 4;

std::unique_ptr<QVTemporaryVector>& Instance() {
  static std::unique_ptr<QVTemporaryVector> instance;
  return instance;
}

}  // namespace

QVTemporaryVector::~QVTemporaryVector() {
  // The engine first, then the objects, then the styles they use.
  m_draw.reset();
  m_vectors.reset();
  m_styles.reset();
}

void QVTemporaryVector::Initialize() {
  if (Instance()) return;
  Instance().reset(new QVTemporaryVector());
  QVTemporaryVector& set = *Instance();
  set.m_styles = std::make_shared<QVBrushStyleManager>();
  set.m_vectors =
      std::make_shared<QVVectorManager>(std::weak_ptr<QVLayer>(), set.m_styles, kScratchVectorKind);
  set.m_draw = std::make_shared<QVBrushDraw>();
}

std::shared_ptr<QVBrushStyleManager> QVTemporaryVector::GetBrushStyleManager() {
  if (!Instance()) return nullptr;
  Instance()->m_styles->Tidy();
  return Instance()->m_styles;
}

std::shared_ptr<QVVectorManager> QVTemporaryVector::GetVectorManager() {
  return Instance() ? Instance()->m_vectors : nullptr;
}

std::shared_ptr<QVBrushDraw> QVTemporaryVector::GetVectorDraw() {
  return Instance() ? Instance()->m_draw : nullptr;
}

}  // namespace Quivane
