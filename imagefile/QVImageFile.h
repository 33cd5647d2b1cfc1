#pragma once

#include <cstdint>
#include <memory>

#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVExportStream;
class QVImageFileParameter;
class QVString;

// Base of the image codecs. A codec object serves one read or one write: the caller
// creates the codec's parameter, fills it, and runs ReadHeader then Read, or Write. The
// static operations are the service around a codec: they choose what the codec can store,
// convert the image, and make saving to a path safe.
class QVImageFile {
 public:
  // Pixel kinds of the codecs (offscreen formats without or with the alpha bit).
  static constexpr int32_t kGray = 0x10;
  static constexpr int32_t kGrayAlpha = 0x11;
  static constexpr int32_t kRGB = 0x20;
  static constexpr int32_t kRGBAlpha = 0x21;
  static constexpr int32_t kCMYK = 0x40;
  static constexpr int32_t kAlphaBit = 0x01;

  virtual ~QVImageFile() = default;

  // Whether the codec can write this pixel kind.
  virtual bool IsSupportedPixelKind(int32_t kind) const = 0;
  virtual bool IsSupportedChannelBytes(int32_t bytes) const = 0;
  virtual bool SupportsOneBit() const = 0;
  virtual std::unique_ptr<QVImageFileParameter> CreateParameter() const = 0;
  // Progress steps of a read or write of the parameter's size; 0 without a parameter.
  virtual int32_t GetProgressSteps(const QVImageFileParameter* parameter) const = 0;
  // Fills width, height, kind, channel bytes and resolution; false for data that are not
  // of this format or a variant the codec does not read.
  virtual bool ReadHeader(QVImageFileParameter& parameter) = 0;
  // Fills the parameter's offscreen, which the caller made from the header.
  virtual bool Read(QVImageFileParameter& parameter) = 0;
  // Writes the parameter's offscreen as a complete file; never lets an exception out.
  virtual bool Write(QVImageFileParameter& parameter) = 0;

  // Reads the image the parameters describe into a new offscreen with alpha, converted to
  // `format` and `channelBytes` when the flags ask. Empty when the header or the pixels
  // cannot be read, or for a CMYK image without `acceptFourChannel`. The resolution comes
  // out rounded to one decimal. QVAllocException 400 for a size the offscreen refuses.
  static QVVOffscreen::Pointer Read(QVImageFile& codec, QVImageFileParameter& parameter, bool convertFormat,
                                    int32_t format, bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                    bool acceptFourChannel, bool keepProfile, double& resolution);
  // Brings `image` to a kind and channel width the codec stores (see the fallbacks in the
  // definition) and writes it with the parameters' target. 1 on success.
  static int32_t Write(QVImageFile& codec, QVImageFileParameter& parameter,
                       const QVVOffscreen::Pointer& image, int32_t format, int32_t channelBytes, int32_t bits,
                       double resolution, int32_t copyMode, bool embedProfile);
  // Writes to a temporary sibling that replaces `path` only after success; every failure,
  // an exception included, gives 0 and leaves what stood at the path untouched.
  static int32_t SaveToPath(QVImageFile& codec, QVImageFileParameter& parameter, const QVString& path,
                            const QVVOffscreen::Pointer& image, int32_t format, int32_t channelBytes,
                            int32_t bits, double resolution, int32_t copyMode, bool embedProfile);
  // Writes to the export stream; `length` receives the bytes written. Exceptions pass on
  // after any temporary file is removed.
  static int32_t SaveToStream(QVImageFile& codec, QVImageFileParameter& parameter, QVExportStream& stream,
                              int32_t streamFlag, const QVVOffscreen::Pointer& image, int32_t format,
                              int32_t channelBytes, int32_t bits, double resolution, int32_t copyMode,
                              bool embedProfile, int32_t& length);
};

}  // namespace Quivane
