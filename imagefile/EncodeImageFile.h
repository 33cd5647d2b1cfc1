#pragma once

#include <memory>

#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVData;
class QVString;

// The image as a file of the type the extension names, held in memory: colour with alpha,
// 8 bits per one-byte channel, 72 dots per inch, no embedded profile. Empty without an image,
// for an extension no codec claims, or when the codec could not write it.
std::shared_ptr<QVData> EncodeImageFile(const QVVOffscreen::Pointer& image, const QVString& extension);

}  // namespace Quivane
