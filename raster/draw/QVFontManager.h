#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/QVNamedIdentifier.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

// The interface fonts, by the number of their key; each is filled at start-up from a system
// font kind: FontKeySystem 1, FontKeyVariableWidth 2, FontKeyFixedWidth 3,
// FontKeyFixedWidthAlternate 4, FontKeyDefaultGui 5, FontKeyCaption 7, FontKeySmallMessage 8
// (the message font at three quarters of its size), FontKeyMenu 9, FontKeyStatus 10,
// FontKeyMessage 11.
extern const QVNamedIdentifier FontKeySystem;
extern const QVNamedIdentifier FontKeyVariableWidth;
extern const QVNamedIdentifier FontKeyFixedWidth;
extern const QVNamedIdentifier FontKeyFixedWidthAlternate;
extern const QVNamedIdentifier FontKeyDefaultGui;
extern const QVNamedIdentifier FontKeyCaption;
extern const QVNamedIdentifier FontKeySmallMessage;
extern const QVNamedIdentifier FontKeyMenu;
extern const QVNamedIdentifier FontKeyStatus;
extern const QVNamedIdentifier FontKeyMessage;

// The process-wide registry of named fonts. Fonts are handed out shared, so one taken out
// stays valid when its entry is replaced. User-interface thread only.
class QVFontManager {
 public:
  QVFontManager() = default;
  QVFontManager(const QVFontManager&) = delete;
  QVFontManager& operator=(const QVFontManager&) = delete;
  virtual ~QVFontManager();

  // Makes the instance with the ten interface fonts unless one exists. A system font that
  // cannot be described raises its QVException and leaves no instance behind.
  static void Create();
  // QVException 1 before Create.
  static QVFontManager& GetInstance();
  static void Destroy();

  // QVException 2 for an unregistered id.
  std::shared_ptr<QVFont> GetFont(uint32_t id) const;
  int32_t HasFont(uint32_t id) const;
  // Registers a copy of the font, its native font made at once, replacing an earlier entry.
  void SetFont(uint32_t id, const QVFont& font);
  // SetFont on the instance.
  static void SetInstanceFont(uint32_t id, const QVFont& font);
  // Registers the family, size and style the native font service gives for the kind.
  void RegisterSystemFont(uint32_t id, int32_t kind);

 private:
  std::map<uint32_t, std::shared_ptr<QVFont>> m_fonts;
};

}  // namespace Quivane
