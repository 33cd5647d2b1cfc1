#pragma once

#include <cstdint>

namespace Quivane {

class QVColorManagement;
class QVVOffscreen;

// Converts the colour image `rgb` into the CMYK image `cmyk` of the same size through the
// colour management's RGB-to-CMYK transform; 1 when done. The colour management provides
// the conversion once its transforms exist; until one is installed, savers leave colour
// images unconverted.
using OffscreenCMYKConversion = int32_t (*)(QVVOffscreen& cmyk, QVVOffscreen& rgb,
                                            QVColorManagement& management);

// Installs the conversion (null removes it); safe from any thread.
void SetOffscreenCMYKConversion(OffscreenCMYKConversion conversion);
OffscreenCMYKConversion GetOffscreenCMYKConversion();

}  // namespace Quivane
