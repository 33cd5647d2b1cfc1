#pragma once

#include <cstdint>
#include <memory>

#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVExportStream;
class QVImageFile;
class QVImageFileParameter;
class QVImportStream;
class QVProgress;
class QVString;

// Loading and saving offscreen images through the image codecs, chosen by file extension
// in the order BMP, PNG, JPEG, TIFF, Targa (the first codec whose test accepts the
// extension). Every call makes its own codec and parameters and removes every temporary
// file it made before it returns.

bool IsImageFileExtension(const QVString& extension);
// None when no codec claims the extension.
std::unique_ptr<QVImageFile> CreateImageFileByExtension(const QVString& extension);
std::shared_ptr<QVImageFileParameter> CreateImageFileParameters(const QVString& extension);
// 0 without a codec.
int32_t GetImageFileStepCount(const QVString& extension, int32_t width, int32_t height);

// The image at the path in a new offscreen with alpha (see QVImageFile::Read for the
// conversions and flags). Empty for a missing or empty file, an extension no codec
// claims, or data the codec cannot read. `profilePath` receives a kept profile's path.
QVVOffscreen::Pointer LoadImageFile(const QVString& path, bool convertFormat, int32_t format,
                                    bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                    bool acceptFourChannel, bool keepProfile, QVString& profilePath,
                                    double& resolution, const std::shared_ptr<QVProgress>& progress);
QVVOffscreen::Pointer LoadImageFile(const QVString& path, bool convertFormat, int32_t format,
                                    bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                    double& resolution);
// The same for `length` bytes of the stream from `start`, in the format the extension names.
QVVOffscreen::Pointer LoadImageFromStream(QVImportStream& stream, int32_t start, int32_t length,
                                          const QVString& extension, bool convertFormat, int32_t format,
                                          bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                          bool acceptFourChannel, bool keepProfile, QVString& profilePath,
                                          double& resolution, const std::shared_ptr<QVProgress>& progress);
QVVOffscreen::Pointer LoadImageFromStream(QVImportStream& stream, int32_t start, int32_t length,
                                          const QVString& extension, bool convertFormat, int32_t format,
                                          bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                          double& resolution);

// Saves safely to the path (see QVImageFile::SaveToPath); 1 on success, 0 otherwise.
int32_t SaveImageFile(const QVString& path, const QVVOffscreen::Pointer& image, int32_t format,
                      int32_t channelBytes, double resolution, int32_t copyMode);
int32_t SaveImageFileWithParameters(const QVString& path, const QVVOffscreen::Pointer& image, int32_t format,
                                    int32_t channelBytes, double resolution, int32_t copyMode,
                                    bool embedProfile, QVImageFileParameter* parameters,
                                    const std::shared_ptr<QVProgress>& progress);
// `bits` 1 asks for a one-bit file where the codec has one.
int32_t SaveImageFileWithBits(const QVString& path, const QVVOffscreen::Pointer& image, int32_t format,
                              int32_t channelBytes, double resolution, int32_t copyMode, bool embedProfile,
                              QVImageFileParameter* parameters, const std::shared_ptr<QVProgress>& progress,
                              int32_t bits);
// Writes to the export stream in the format the extension names; `length` receives the
// bytes written.
int32_t SaveImageToStream(const QVString& extension, QVExportStream& stream, int32_t streamFlag,
                          const QVVOffscreen::Pointer& image, int32_t format, int32_t channelBytes,
                          double resolution, int32_t copyMode, int32_t& length);
int32_t SaveImageToStreamWithParameters(const QVString& extension, QVExportStream& stream, int32_t streamFlag,
                                        const QVVOffscreen::Pointer& image, int32_t format,
                                        int32_t channelBytes, double resolution, int32_t copyMode,
                                        int32_t& length, int32_t bits, bool embedProfile,
                                        QVImageFileParameter* parameters,
                                        const std::shared_ptr<QVProgress>& progress);

}  // namespace Quivane
