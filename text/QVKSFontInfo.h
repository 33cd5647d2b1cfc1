#pragma once

#include <memory>

#include "foundation/QVString.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

// A font the laid-out text has looked up, with the family it was asked for: the cache through
// which each family's glyph coverage is asked of the system once.
class QVKSFontInfo {
 public:
  QVKSFontInfo(std::shared_ptr<QVFont> font, const QVString& fontName)
      : m_font(std::move(font)), m_fontName(fontName) {}
  virtual ~QVKSFontInfo() = default;

  const std::shared_ptr<QVFont>& GetFont() const { return m_font; }
  QVString GetFontName() const { return m_fontName; }

 private:
  std::shared_ptr<QVFont> m_font;
  QVString m_fontName;
};

}  // namespace Quivane
