#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// One set of colour-management choices: engine, rendering intent and the RGB and CMYK
// profiles. Preferences, dialogs and output jobs fill one and hand it to a
// QVColorManagement, which builds its transforms from it. Paths are checked where the
// profiles are loaded, not here.
class QVColorManagementInfoset {
 public:
  virtual ~QVColorManagementInfoset() = default;

  int32_t GetEngineKind() const { return m_engineKind; }
  void SetEngineKind(int32_t kind) { m_engineKind = kind; }
  int32_t GetRenderingIntent() const { return m_renderingIntent; }
  void SetRenderingIntent(int32_t intent) { m_renderingIntent = intent; }
  void GetRGBProfilePath(QVString& path) const { path = m_rgbProfilePath; }
  void SetRGBProfilePath(const QVString& path) { m_rgbProfilePath = path; }
  void GetCMYKProfilePath(QVString& path) const { path = m_cmykProfilePath; }
  void SetCMYKProfilePath(const QVString& path) { m_cmykProfilePath = path; }

 private:
  int32_t m_engineKind = 2;       // the ICC profile library
  int32_t m_renderingIntent = 1;  // perceptual
  QVString m_rgbProfilePath;
  QVString m_cmykProfilePath;
};

}  // namespace Quivane
