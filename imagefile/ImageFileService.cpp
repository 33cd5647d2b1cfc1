#include "imagefile/ImageFileService.h"

#include <algorithm>
#include <memory>

#include "foundation/QVExportStream.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVString.h"
#include "imagefile/QVImageFile.h"
#include "imagefile/QVImageFileParameter.h"
#include "imagefile/QVPng.h"
#include "imagefile/TemporaryImageFile.h"

namespace Quivane {

namespace {

struct SCodecEntry {
  bool (*accepts)(const QVString& extension);
  std::unique_ptr<QVImageFile> (*make)();
};

template <class Codec>
std::unique_ptr<QVImageFile> Make() {
  return std::make_unique<Codec>();
}

// The codecs in the order their extension tests are tried: BMP, PNG, JPEG, TIFF, Targa.
// Each codec takes its place in that order when it is added.
constexpr SCodecEntry kCodecs[] = {
    {QVPng::IsPngExtension, Make<QVPng>},
};

constexpr int32_t kLargestLength = 0x7FFFFFFF;

// Loads through the codec with the input already set in the parameters.
QVVOffscreen::Pointer ReadWithCodec(QVImageFile& codec, QVImageFileParameter& parameters, bool convertFormat,
                                    int32_t format, bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                    bool acceptFourChannel, bool keepProfile, QVString& profilePath,
                                    double& resolution) {
  try {
    auto image = QVImageFile::Read(codec, parameters, convertFormat, format, convertWidth, channelBytes,
                                   copyMode, acceptFourChannel, keepProfile, resolution);
    if (keepProfile) parameters.GetProfilePath(profilePath);
    return image;
  } catch (...) {
    QVString profile;
    if (parameters.GetProfilePath(profile) && FilePathExists(profile)) DeleteFilePath(profile);
    throw;
  }
}

// Copies `length` bytes of the stream from `start` into the file.
void CopyRange(QVImportStream& stream, int32_t start, int32_t length, const QVString& path) {
  constexpr int32_t kChunk = 1 << 16;
  auto file = std::make_shared<QVFileStream>(path, QVFileHandle::kOpenAlways, QVFileHandle::kAccessWrite, 0);
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[kChunk]);
  stream.SetPosition(start);
  for (int32_t done = 0; done < length;) {
    const int32_t count = std::min(kChunk, length - done);
    stream.ReadBytes(chunk.get(), count);
    file->Write(chunk.get(), count);
    done += count;
  }
}

int32_t SaveToPathWith(const QVString& path, const QVVOffscreen::Pointer& image, int32_t format,
                       int32_t channelBytes, double resolution, int32_t copyMode, bool embedProfile,
                       QVImageFileParameter* parameters, const std::shared_ptr<QVProgress>& progress,
                       int32_t bits) {
  QVString extension;
  GetFileExtension(extension, path);
  auto codec = CreateImageFileByExtension(extension);
  if (!codec) return 0;
  std::unique_ptr<QVImageFileParameter> own;
  if (parameters == nullptr) {
    own = codec->CreateParameter();
    parameters = own.get();
  }
  if (progress) parameters->SetProgress(progress);
  return QVImageFile::SaveToPath(*codec, *parameters, path, image, format, channelBytes, bits, resolution,
                                 copyMode, embedProfile);
}

}  // namespace

bool IsImageFileExtension(const QVString& extension) {
  for (const SCodecEntry& codec : kCodecs)
    if (codec.accepts(extension)) return true;
  return false;
}

std::unique_ptr<QVImageFile> CreateImageFileByExtension(const QVString& extension) {
  for (const SCodecEntry& codec : kCodecs)
    if (codec.accepts(extension)) return codec.make();
  return nullptr;
}

std::shared_ptr<QVImageFileParameter> CreateImageFileParameters(const QVString& extension) {
  auto codec = CreateImageFileByExtension(extension);
  if (!codec) return nullptr;
  return codec->CreateParameter();
}

int32_t GetImageFileStepCount(const QVString& extension, int32_t width, int32_t height) {
  auto codec = CreateImageFileByExtension(extension);
  if (!codec) return 0;
  auto parameters = codec->CreateParameter();
  parameters->SetWidth(width);
  parameters->SetHeight(height);
  return codec->GetProgressSteps(parameters.get());
}

QVVOffscreen::Pointer LoadImageFile(const QVString& path, bool convertFormat, int32_t format,
                                    bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                    bool acceptFourChannel, bool keepProfile, QVString& profilePath,
                                    double& resolution, const std::shared_ptr<QVProgress>& progress) {
  if (!FilePathExists(path)) return {};
  QVString extension;
  GetFileExtension(extension, path);
  auto codec = CreateImageFileByExtension(extension);
  if (!codec) return {};
  auto parameters = codec->CreateParameter();
  parameters->SetProgress(progress);
  std::unique_ptr<QVImportStream> input;
  if (parameters->GetNeedsFile() != 0) {
    parameters->SetPath(path);
  } else {
    auto file =
        std::make_shared<QVFileStream>(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessSharedRead, 0);
    const int64_t size = file->GetLength();
    if (size <= 0 || size > kLargestLength) return {};
    input = std::make_unique<QVImportStream>(file);
    parameters->SetImportStream(input.get());
    parameters->SetStart(0);
    parameters->SetLength(static_cast<int32_t>(size));
  }
  return ReadWithCodec(*codec, *parameters, convertFormat, format, convertWidth, channelBytes, copyMode,
                       acceptFourChannel, keepProfile, profilePath, resolution);
}

QVVOffscreen::Pointer LoadImageFile(const QVString& path, bool convertFormat, int32_t format,
                                    bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                    double& resolution) {
  QVString profilePath;
  return LoadImageFile(path, convertFormat, format, convertWidth, channelBytes, copyMode, false, false,
                       profilePath, resolution, nullptr);
}

QVVOffscreen::Pointer LoadImageFromStream(QVImportStream& stream, int32_t start, int32_t length,
                                          const QVString& extension, bool convertFormat, int32_t format,
                                          bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                          bool acceptFourChannel, bool keepProfile, QVString& profilePath,
                                          double& resolution, const std::shared_ptr<QVProgress>& progress) {
  if (start < 0 || length <= 0) return {};
  auto codec = CreateImageFileByExtension(extension);
  if (!codec) return {};
  auto parameters = codec->CreateParameter();
  parameters->SetProgress(progress);
  if (parameters->GetNeedsFile() == 0) {
    parameters->SetImportStream(&stream);
    parameters->SetStart(start);
    parameters->SetLength(length);
    return ReadWithCodec(*codec, *parameters, convertFormat, format, convertWidth, channelBytes, copyMode,
                         acceptFourChannel, keepProfile, profilePath, resolution);
  }
  TemporaryImageFile file;
  CopyRange(stream, start, length, file.GetPath());
  parameters->SetPath(file.GetPath());
  return ReadWithCodec(*codec, *parameters, convertFormat, format, convertWidth, channelBytes, copyMode,
                       acceptFourChannel, keepProfile, profilePath, resolution);
}

QVVOffscreen::Pointer LoadImageFromStream(QVImportStream& stream, int32_t start, int32_t length,
                                          const QVString& extension, bool convertFormat, int32_t format,
                                          bool convertWidth, int32_t channelBytes, int32_t copyMode,
                                          double& resolution) {
  QVString profilePath;
  return LoadImageFromStream(stream, start, length, extension, convertFormat, format, convertWidth,
                             channelBytes, copyMode, false, false, profilePath, resolution, nullptr);
}

int32_t SaveImageFile(const QVString& path, const QVVOffscreen::Pointer& image, int32_t format,
                      int32_t channelBytes, double resolution, int32_t copyMode) {
  return SaveToPathWith(path, image, format, channelBytes, resolution, copyMode, false, nullptr, nullptr,
                        8 * channelBytes);
}

int32_t SaveImageFileWithParameters(const QVString& path, const QVVOffscreen::Pointer& image, int32_t format,
                                    int32_t channelBytes, double resolution, int32_t copyMode,
                                    bool embedProfile, QVImageFileParameter* parameters,
                                    const std::shared_ptr<QVProgress>& progress) {
  return SaveToPathWith(path, image, format, channelBytes, resolution, copyMode, embedProfile, parameters,
                        progress, 8 * channelBytes);
}

int32_t SaveImageFileWithBits(const QVString& path, const QVVOffscreen::Pointer& image, int32_t format,
                              int32_t channelBytes, double resolution, int32_t copyMode, bool embedProfile,
                              QVImageFileParameter* parameters, const std::shared_ptr<QVProgress>& progress,
                              int32_t bits) {
  return SaveToPathWith(path, image, format, channelBytes, resolution, copyMode, embedProfile, parameters,
                        progress, bits);
}

int32_t SaveImageToStream(const QVString& extension, QVExportStream& stream, int32_t streamFlag,
                          const QVVOffscreen::Pointer& image, int32_t format, int32_t channelBytes,
                          double resolution, int32_t copyMode, int32_t& length) {
  return SaveImageToStreamWithParameters(extension, stream, streamFlag, image, format, channelBytes,
                                         resolution, copyMode, length, 8 * channelBytes, false, nullptr,
                                         nullptr);
}

int32_t SaveImageToStreamWithParameters(const QVString& extension, QVExportStream& stream, int32_t streamFlag,
                                        const QVVOffscreen::Pointer& image, int32_t format,
                                        int32_t channelBytes, double resolution, int32_t copyMode,
                                        int32_t& length, int32_t bits, bool embedProfile,
                                        QVImageFileParameter* parameters,
                                        const std::shared_ptr<QVProgress>& progress) {
  auto codec = CreateImageFileByExtension(extension);
  if (!codec) return 0;
  std::unique_ptr<QVImageFileParameter> own;
  if (parameters == nullptr) {
    own = codec->CreateParameter();
    parameters = own.get();
  }
  if (progress) parameters->SetProgress(progress);
  return QVImageFile::SaveToStream(*codec, *parameters, stream, streamFlag, image, format, channelBytes, bits,
                                   resolution, copyMode, embedProfile, length);
}

}  // namespace Quivane
