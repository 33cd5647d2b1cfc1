#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// The format identifier text under which a format's export settings are kept, for the
// format names "bmp", "dib", "jpg", "jpeg", "png", "tif", "tiff", "tga" and "print"
// (compared as the codecs compare extensions); empty for any other name.
QVString GetImageFormatID(const QVString& name);
// False, leaving `out` unchanged, when the name has no identifier.
bool FindImageFormatID(QVString& out, const QVString& name);

}  // namespace Quivane
