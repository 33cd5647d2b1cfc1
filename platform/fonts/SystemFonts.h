#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// One installed face: family, point size (0 for scalable faces) and style bits (1 bold,
// 2 italic).
struct SInstalledFont {
  QVString family;
  double size = 0.0;
  int32_t style = 0;
};

// The family, point size and style of a system interface font kind 1 to 11: fontconfig's
// default sans-serif face (monospace for kinds 3 and 4) at the interface size, kind 8 at 0.75
// of it. QVException 1 for another kind or when fontconfig has no face.
QVString GetSystemFontDescription(int32_t kind, double& size, uint32_t& style);

// The installed families, each once, without vertical ('@') names, sorted unit by unit.
// The list is left as it was when fontconfig cannot list.
void EnumerateFontFamilyNames(std::vector<QVString>& out);
// One entry per family and style, sorted by family, then style.
void EnumerateFontFaces(std::vector<SInstalledFont>& out);

// The point size of the interface fonts.
constexpr double kInterfaceFontSize = 9.0;

}  // namespace Quivane
