// The renderer's upkeep of its composite: colour settings handed to the translation, the
// composite kept matched to the canvas and registered with its root layer, and the dirty
// composite blocks under a level rectangle recomposed.
#include "raster/QVBlockRender.h"
#include "raster/QVVBlockGetter.h"
#include "raster/render/QVRender.h"
#include "raster/render/QVRenderLayer.h"

namespace Quivane {

QVColorTranslator* QVRender::PrepareTranslation() {
  // Pending settings wait for translation to be switched on.
  if (m_translationEnabled == 0 || !m_translation) return nullptr;
  if (m_settingsChanged != 0) {
    m_translation->SetModuleKind(m_moduleKind);
    m_translation->SetProofProfile(m_proofProfile, m_intent);
    m_translation->SetSimulationCurves(m_curvesEnabled, m_curveMaps);
  } else if (m_curvesChanged != 0) {
    m_translation->SetSimulationCurves(m_curvesEnabled, m_curveMaps);
  }
  QVColorTranslator* translation = m_translation->IsReady() != 0 ? m_translation.get() : nullptr;
  m_settingsChanged = 0;
  m_curvesChanged = 0;
  return translation;
}

void QVRender::MatchComposite(QVRenderLayer* root) {
  const QVVOffscreen::Pointer base = m_source->GetLevelCount() > 0 ? m_source->GetBaseOffscreen() : nullptr;
  if (m_composite) {
    const QVVOffscreen::Pointer own =
        m_composite->GetLevelCount() > 0 ? m_composite->GetBaseOffscreen() : nullptr;
    if (!own || !base || own->GetWidth() != base->GetWidth() || own->GetHeight() != base->GetHeight()) {
      if (root != nullptr) root->RemoveDependentMipmap(m_composite.get());
      m_composite.reset();
    }
  }
  if (m_composite || !base) return;
  QVVOffscreen::Pointer offscreen = QVVOffscreen::CreateShared();
  offscreen->CopyLayoutAndSize(*base);
  m_composite = QVMipmap::Create(nullptr);
  m_composite->SetBaseOffscreen(offscreen);
  m_composite->AllocateLevels(base->GetWidth(), base->GetHeight(), 0);
  // From now on the document marks the composite dirty wherever the layers change.
  if (root != nullptr) {
    root->AddDependentMipmap(m_composite);
    root->PruneDependentMipmaps();
  }
}

void QVRender::ComposeLevelRect(const SRect& area) {
  const std::shared_ptr<QVRenderCanvas> canvas = m_canvas.lock();
  const QVVOffscreen::Pointer level = GetLevelOffscreen();
  if (!canvas || !level) return;
  QVBlockRender renderer;
  QVVBlockGetter parts(level.get(), area);
  QVColorTranslator* translation = PrepareTranslation();
  const std::shared_ptr<QVRenderLayer> root = canvas->GetRootLayer();
  MatchComposite(root.get());
  const QVVOffscreen::Pointer target = GetDrawnLevelOffscreen();
  SRect part;
  while (parts.Next(part) != 0) {
    if (target->IsUpToDateAt(part.left, part.top)) continue;
    canvas->ComposeBlock(part, renderer, GetLevelScalePercent(m_level), translation, m_composite,
                         m_workingMipmap.lock());
  }
}

}  // namespace Quivane
