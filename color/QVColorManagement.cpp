#include "color/QVColorManagement.h"

#include "foundation/services/ColorProfiles.h"

namespace Quivane {

namespace {

void ChangeProfile(QVString& path, int32_t& colorSpace, int32_t& stale, const QVString& newPath) {
  if (QVString::IsEqual(path, newPath, QVString::kIgnoreCase)) return;
  path = newPath;
  colorSpace = GetProfileColorSpace(newPath);
  stale = 1;
}

}  // namespace

void QVColorManagement::SetEngineKind(int32_t kind) {
  if (kind == m_engineKind) return;
  m_engineKind = kind;
  m_transformsStale = 1;
}

void QVColorManagement::SetRenderingIntent(int32_t intent) {
  if (intent == m_renderingIntent) return;
  m_renderingIntent = intent;
  m_transformsStale = 1;
}

void QVColorManagement::SetSourceProfile(const QVString& path) {
  ChangeProfile(m_sourcePath, m_sourceColorSpace, m_transformsStale, path);
}

void QVColorManagement::SetDestinationProfile(const QVString& path) {
  ChangeProfile(m_destinationPath, m_destinationColorSpace, m_transformsStale, path);
}

void QVColorManagement::SetAdjustment(int32_t enabled, const SAdjustmentCurveBlock& curves,
                                      const SAdjustmentLevelBlock& levels) {
  m_adjustmentEnabled = enabled;
  m_curves = curves;
  m_levels = levels;
  m_tablesStale = 1;
}

void QVColorManagement::GetAdjustment(int32_t& enabled, SAdjustmentCurveBlock& curves,
                                      SAdjustmentLevelBlock& levels) const {
  enabled = m_adjustmentEnabled;
  curves = m_curves;
  levels = m_levels;
}

bool QVColorManagement::IsRGBCMYKPair() const {
  return (m_sourceColorSpace == kColorSpaceRGB && m_destinationColorSpace == kColorSpaceCMYK) ||
         (m_sourceColorSpace == kColorSpaceCMYK && m_destinationColorSpace == kColorSpaceRGB);
}

}  // namespace Quivane
