#pragma once

#include <array>
#include <cstdint>

#include "foundation/QVString.h"
#include "raster/QVChannel.h"

namespace Quivane {

// Queries of one profile file; 0 or false when it cannot be read as a profile.
int32_t ReadProfileColorSpace(const QVString& path);
int32_t ReadProfileDeviceClass(const QVString& path);
bool ReadProfileDescription(QVString& text, const QVString& path);

// The profiles colour management falls back on; empty at start. A setter keeps the path
// only when a file (not a folder) exists there.
void SetDefaultRGBProfilePath(const QVString& path);
void SetDefaultCMYKProfilePath(const QVString& path);
QVString GetDefaultRGBProfilePath();
QVString GetDefaultCMYKProfilePath();

using QVChannelArray = std::array<QVChannel, 4>;
// Packed 8-bit pixels: RGB (code 2) as blue, green, red bytes; CMYK (code 6) as cyan,
// magenta, yellow, black. Other codes do nothing.
void PackChannels(uint8_t* bytes, const QVChannelArray& channels, int32_t colorSpace);
void UnpackChannels(QVChannelArray& channels, const uint8_t* bytes, int32_t colorSpace);

}  // namespace Quivane
