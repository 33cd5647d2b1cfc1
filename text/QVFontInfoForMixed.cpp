#include "text/QVFontInfoForMixed.h"

#include <algorithm>

namespace Quivane {

QVFontInfoForMixed::QVFontInfoForMixed(const SInstalledFont& family, double ratio)
    : m_familyName(family.family),
      m_size(family.size),
      m_style(family.style),
      m_firstRatio(ratio),
      m_secondRatio(ratio) {}

double QVFontInfoForMixed::GetRatio() const { return std::min(m_firstRatio, m_secondRatio); }

}  // namespace Quivane
