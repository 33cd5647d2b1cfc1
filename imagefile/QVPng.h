#pragma once

#include "imagefile/QVImageFile.h"

namespace Quivane {

class QVString;

// PNG files: reads every variant libpng expands to 8- or 16-bit gray, gray with alpha, RGB
// or RGB with alpha (palettes become RGB, a tRNS chunk becomes alpha), and writes those
// four kinds with 8 or 16 bits per channel. Rows move through a band of at most 256 rows,
// so memory beyond the offscreen stays bounded (an interlaced file is read whole). Every
// library error and stream failure ends the operation with false.
class QVPng : public QVImageFile {
 public:
  static bool IsPngExtension(const QVString& extension);

  bool IsSupportedPixelKind(int32_t kind) const override;
  bool IsSupportedChannelBytes(int32_t bytes) const override;
  bool SupportsOneBit() const override { return false; }
  std::unique_ptr<QVImageFileParameter> CreateParameter() const override;
  // One step per 256 x 256 block.
  int32_t GetProgressSteps(const QVImageFileParameter* parameter) const override;
  bool ReadHeader(QVImageFileParameter& parameter) override;
  // The offscreen must have the header's size and channel bytes, with format 0x11 for a
  // gray file and 0x21 for a colour one; 1 channel byte reduces 16-bit samples to 8 bits.
  bool Read(QVImageFileParameter& parameter) override;
  bool Write(QVImageFileParameter& parameter) override;
};

}  // namespace Quivane
