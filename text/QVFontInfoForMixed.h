#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVString.h"
#include "platform/fonts/SystemFonts.h"

namespace Quivane {

// One family of a mixed font: the family record it was made from and its size ratio.
class QVFontInfoForMixed {
 public:
  using Pointer = std::shared_ptr<QVFontInfoForMixed>;

  QVFontInfoForMixed(const SInstalledFont& family, double ratio);
  virtual ~QVFontInfoForMixed() = default;

  const QVString& GetFamilyName() const { return m_familyName; }
  double GetSize() const { return m_size; }
  int32_t GetStyle() const { return m_style; }
  // The size ratio in percent (100 leaves the size as it is): the smaller of the two kept.
  double GetRatio() const;

 private:
  QVString m_familyName;
  double m_size;
  int32_t m_style;
  double m_firstRatio;
  double m_secondRatio;
};

}  // namespace Quivane
