#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "appcore/QVUuid.h"
#include "foundation/QVString.h"
#include "platform/fonts/SystemFonts.h"
#include "text/QVFontInfoForMixed.h"

namespace Quivane {

// A font made of a base family and, for chosen classes of characters (see GetCharClass),
// other families with their own size ratios. An installed family is a mixed font with only
// its base family. Families are filed under keys: BaseKey() or ClassKey(class).
class QVMixedFont {
 public:
  using Pointer = std::shared_ptr<QVMixedFont>;

  QVMixedFont() = default;
  virtual ~QVMixedFont() = default;

  // The keys are numbered while the program runs and never stored.
  static int32_t BaseKey();
  // The key of a character class; 0 for a value that is no class with a family of its own.
  static int32_t ClassKey(int32_t charClass);

  void SetDisplayName(const std::shared_ptr<QVString>& name) { m_displayName = name; }
  const std::shared_ptr<QVString>& GetDisplayName() const { return m_displayName; }
  const std::shared_ptr<QVString>& GetUniqueName() const { return m_uniqueName; }
  // The unique name when it is not empty, else the display name.
  const std::shared_ptr<QVString>& GetKey() const;
  bool IsMixed() const { return m_mixed; }

  // Files the family under key, replacing what was there. A family under any other key than
  // the base key makes the font mixed and, when it has none yet, gives it a unique name.
  void SetClassFont(int32_t key, const SInstalledFont& family, double ratio);
  void SetBaseFont(const SInstalledFont& family) { SetClassFont(BaseKey(), family, 100.0); }

  QVFontInfoForMixed::Pointer GetFontInfo(int32_t key) const;
  // The family of the character's class, else the base family (none when there is none).
  QVFontInfoForMixed::Pointer GetFontInfoForChar(char16_t unit) const;
  std::shared_ptr<QVString> GetFamilyNameForChar(char16_t unit) const;
  // The ratio in percent; 1.0 when the font has no family at all.
  double GetRatioForChar(char16_t unit) const;

 private:
  std::shared_ptr<QVString> m_uniqueName;
  std::shared_ptr<QVString> m_displayName;
  std::map<int32_t, QVFontInfoForMixed::Pointer> m_families;
  bool m_mixed = false;
};

// ":" and 28 base-36 digits: the identifier's first and last 8 bytes, each a big-endian
// 64-bit number written as 14 digits, most significant first.
QVString MakeUniqueFontName(const QVUuid& uuid);

}  // namespace Quivane
