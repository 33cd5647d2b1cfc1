#include "imagefile/QVImageFile.h"

#include <cstdlib>
#include <memory>

#include "color/QVColorManagement.h"
#include "color/QVRGBToCMYKTransform.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVTemporaryFilePath.h"
#include "foundation/services/ColorProfiles.h"
#include "imagefile/ImagePixelConversion.h"
#include "imagefile/QVImageFileParameter.h"
#include "imagefile/TemporaryImageFile.h"
#include "raster/OffscreenColorTransform.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenFill.h"

namespace Quivane {

namespace {

bool IsOffscreenFormat(int32_t format) {
  return format == QVVOffscreen::kSingleChannel || format == QVVOffscreen::kGrayAlpha ||
         format == QVVOffscreen::kFourChannel || format == QVVOffscreen::kCMYK;
}

// A new image of the given size and layout; empty for a layout no offscreen has.
QVVOffscreen::Pointer MakeImage(uint32_t width, uint32_t height, int32_t channelBytes, int32_t format) {
  if (!IsOffscreenFormat(format) || (channelBytes != 1 && channelBytes != 2 && channelBytes != 4)) return {};
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, height, channelBytes, format);
  return image;
}

// `image` copied into a new image of the given layout; empty when the copy is refused.
QVVOffscreen::Pointer CopyInto(QVVOffscreen& image, int32_t channelBytes, int32_t format, int32_t copyMode) {
  auto copy = MakeImage(image.GetWidth(), image.GetHeight(), channelBytes, format);
  if (!copy) return {};
  const auto width = static_cast<int32_t>(image.GetWidth());
  const auto height = static_cast<int32_t>(image.GetHeight());
  if (CopyOffscreenRect(copy.get(), 0, 0, width, height, &image, 0, 0, copyMode) == 0) return {};
  return copy;
}

void RemoveProfileFile(const QVImageFileParameter& parameter) {
  QVString profile;
  if (parameter.GetProfilePath(profile) && FilePathExists(profile)) DeleteFilePath(profile);
}

// The kind the codec stores in place of `format`: without alpha when alpha is refused
// (a one-channel image becomes gray), and colour in place of a refused CMYK.
int32_t StoredFormat(const QVImageFile& codec, int32_t format) {
  if (codec.IsSupportedPixelKind(format)) return format;
  if ((format & QVImageFile::kAlphaBit) != 0) {
    if (format == QVVOffscreen::kSingleChannel)
      format = QVImageFile::kGray;
    else if (codec.IsSupportedPixelKind(format & ~QVImageFile::kAlphaBit))
      format &= ~QVImageFile::kAlphaBit;
  }
  if ((format & QVImageFile::kCMYK) != 0 && !codec.IsSupportedPixelKind(format))
    format = codec.IsSupportedPixelKind(QVImageFile::kRGBAlpha) ? QVImageFile::kRGBAlpha : QVImageFile::kRGB;
  return format;
}

// Colour images become CMYK only through a colour management whose first profile is CMYK
// and second RGB; otherwise the image stays as it is.
QVVOffscreen::Pointer ConvertToCMYK(const QVVOffscreen::Pointer& image, int32_t channelBytes, int32_t format,
                                    const std::shared_ptr<QVColorManagement>& management) {
  if (!management || management->GetDestinationColorSpace() != kColorSpaceRGB ||
      management->GetSourceColorSpace() != kColorSpaceCMYK)
    return image;
  auto cmyk = MakeImage(image->GetWidth(), image->GetHeight(), channelBytes, format | QVImageFile::kAlphaBit);
  if (!cmyk || TransformOffscreenColorsInBounds(cmyk.get(), image.get(),
                                                std::make_shared<QVRGBToCMYKTransform>(management)) == 0)
    return image;
  return cmyk;
}

// A profile suits an image when its colour space is that of the image's colour.
bool ProfileSuits(int32_t colorSpace, int32_t imageFormat) {
  return (colorSpace == kColorSpaceRGB && (imageFormat & 0x20) != 0) ||
         (colorSpace == kColorSpaceCMYK && (imageFormat & 0x40) != 0);
}

void EmbedProfile(QVImageFileParameter& parameter, const QVColorManagement& management, int32_t imageFormat) {
  const QVString& second = management.GetDestinationProfile();
  if (second.GetLength() == 0 || !FilePathExists(second)) return;
  if (ProfileSuits(management.GetDestinationColorSpace(), imageFormat)) {
    parameter.SetProfilePath(second);
    return;
  }
  const QVString& first = management.GetSourceProfile();
  if (first.GetLength() != 0 && FilePathExists(first) &&
      ProfileSuits(management.GetSourceColorSpace(), imageFormat))
    parameter.SetProfilePath(first);
}

}  // namespace

QVVOffscreen::Pointer QVImageFile::Read(QVImageFile& codec, QVImageFileParameter& parameter,
                                        bool convertFormat, int32_t format, bool convertWidth,
                                        int32_t channelBytes, int32_t copyMode, bool acceptFourChannel,
                                        bool keepProfile, double& resolution) {
  if (!codec.ReadHeader(parameter)) return {};
  const int64_t width = parameter.GetWidth();
  const int64_t height = std::llabs(int64_t{parameter.GetHeight()});
  const int32_t readBytes = parameter.GetChannelBytes();
  const int32_t readFormat = parameter.GetPixelKind() | kAlphaBit;
  resolution = static_cast<int64_t>(parameter.GetResolution() * 10 + 0.5) * 0.1;
  if ((readFormat & kCMYK) != 0 && !acceptFourChannel) return {};
  if (width <= 0 || height <= 0 || height > 0x7FFFFFFF) return {};
  // The header's size is outside input: the offscreen's own limits decide (QVAllocException
  // 400, nothing allocated) before the codec allocates anything for the pixels.
  auto image = MakeImage(static_cast<uint32_t>(width), static_cast<uint32_t>(height), readBytes, readFormat);
  if (!image) return {};
  parameter.SetOffscreen(image.get());
  if (parameter.GetProgressLimit() <= 0) parameter.SetProgressLimit(codec.GetProgressSteps(&parameter));
  const bool read = codec.Read(parameter);
  parameter.SetOffscreen(nullptr);
  if (!keepProfile) RemoveProfileFile(parameter);
  if (!read) return {};
  if ((parameter.GetPixelKind() & kAlphaBit) != 0) ReleaseEmptyBlocks(*image);
  const int32_t wantedFormat = convertFormat ? format : readFormat;
  const int32_t wantedBytes = convertWidth ? channelBytes : readBytes;
  if (wantedFormat == readFormat && wantedBytes == readBytes) return image;
  return CopyInto(*image, wantedBytes, wantedFormat, copyMode);
}

int32_t QVImageFile::Write(QVImageFile& codec, QVImageFileParameter& parameter,
                           const QVVOffscreen::Pointer& image, int32_t format, int32_t channelBytes,
                           int32_t bits, double resolution, int32_t copyMode, bool embedProfile) {
  if (!image) return 0;
  format = StoredFormat(codec, format);
  if (!codec.IsSupportedChannelBytes(channelBytes)) channelBytes = 1;
  if (bits == 1 && !codec.SupportsOneBit()) bits = 8;
  const std::shared_ptr<QVColorManagement> management = parameter.GetColorManagement();
  QVVOffscreen::Pointer source = image;
  if (source->GetPixelFormat() == QVVOffscreen::kSingleChannel && (format & kAlphaBit) == 0) {
    const int32_t target = (format & kGray) != 0 ? QVVOffscreen::kGrayAlpha : QVVOffscreen::kFourChannel;
    source = ConvertOneChannelToImage(*source, target, channelBytes);
    if (!source) return 0;
  }
  const int32_t sourceFormat = source->GetPixelFormat();
  if ((format != sourceFormat && sourceFormat != (format | kAlphaBit)) ||
      channelBytes != source->GetChannelBytes()) {
    if ((sourceFormat & kRGB) != 0 && (format & kCMYK) != 0) {
      source = ConvertToCMYK(source, channelBytes, format, management);
    } else {
      source = CopyInto(*source, channelBytes, format | kAlphaBit, copyMode);
      if (!source) return 0;
    }
  }
  parameter.SetOffscreen(source.get());
  parameter.SetWidth(static_cast<int32_t>(source->GetWidth()));
  parameter.SetHeight(static_cast<int32_t>(source->GetHeight()));
  parameter.SetPixelKind(format);
  parameter.SetChannelBytes(channelBytes);
  parameter.SetResolution(resolution);
  if (bits == 1) parameter.SetOneBit(1);
  if (management && embedProfile) EmbedProfile(parameter, *management, source->GetPixelFormat());
  if (parameter.GetProgressLimit() <= 0) parameter.SetProgressLimit(codec.GetProgressSteps(&parameter));
  const bool written = codec.Write(parameter);
  parameter.SetOffscreen(nullptr);
  return written ? 1 : 0;
}

int32_t QVImageFile::SaveToPath(QVImageFile& codec, QVImageFileParameter& parameter, const QVString& path,
                                const QVVOffscreen::Pointer& image, int32_t format, int32_t channelBytes,
                                int32_t bits, double resolution, int32_t copyMode, bool embedProfile) {
  try {
    QVTemporaryFilePath target(path);
    int32_t written = 0;
    if (parameter.GetNeedsFile() != 0) {
      parameter.SetPath(target.GetPath());
      written =
          Write(codec, parameter, image, format, channelBytes, bits, resolution, copyMode, embedProfile);
    } else {
      auto file = std::make_shared<QVFileStream>(target.GetPath(), QVFileHandle::kOpenAlways,
                                                 QVFileHandle::kAccessWrite, 0);
      QVExportStream stream(file);
      parameter.SetExportStream(&stream);
      parameter.SetStreamFlag(0);
      written =
          Write(codec, parameter, image, format, channelBytes, bits, resolution, copyMode, embedProfile);
      parameter.SetExportStream(nullptr);
      if (written != 0) stream.Flush();
    }
    if (written == 0) return 0;
    return target.Commit() ? 1 : 0;
  } catch (...) {
    parameter.SetExportStream(nullptr);
    return 0;
  }
}

int32_t QVImageFile::SaveToStream(QVImageFile& codec, QVImageFileParameter& parameter, QVExportStream& stream,
                                  int32_t streamFlag, const QVVOffscreen::Pointer& image, int32_t format,
                                  int32_t channelBytes, int32_t bits, double resolution, int32_t copyMode,
                                  bool embedProfile, int32_t& length) {
  if (parameter.GetNeedsFile() == 0) {
    parameter.SetExportStream(&stream);
    parameter.SetStreamFlag(streamFlag);
    const int32_t written =
        Write(codec, parameter, image, format, channelBytes, bits, resolution, copyMode, embedProfile);
    parameter.SetExportStream(nullptr);
    length = parameter.GetLength();
    return written;
  }
  TemporaryImageFile file;
  parameter.SetPath(file.GetPath());
  const int32_t written =
      Write(codec, parameter, image, format, channelBytes, bits, resolution, copyMode, embedProfile);
  if (written == 0) return 0;
  QVFileStream input(file.GetPath(), QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
  const int64_t size = input.GetLength();
  if (size > 0x7FFFFFFF) ThrowQVException(2);
  length = static_cast<int32_t>(size);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(size)]);
  input.Read(bytes.get(), length);
  stream.WriteBytes(bytes.get(), length);
  return written;
}

}  // namespace Quivane
