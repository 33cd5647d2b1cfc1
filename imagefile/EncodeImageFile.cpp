#include "imagefile/EncodeImageFile.h"

#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVString.h"
#include "imagefile/ImageFileService.h"
#include "imagefile/QVImageFile.h"

namespace Quivane {
namespace {

constexpr int32_t kChannelBytes = 1;
constexpr int32_t kBits = 8;
constexpr double kResolution = 72.0;
constexpr int32_t kCopyMode = 1;

}  // namespace

std::shared_ptr<QVData> EncodeImageFile(const QVVOffscreen::Pointer& image, const QVString& extension) {
  if (!image) return nullptr;
  const auto memory = std::make_shared<QVDataStream>();
  {
    QVExportStream stream(memory);
    int32_t length = 0;
    if (SaveImageToStreamWithParameters(extension, stream, 0, image, QVImageFile::kRGBAlpha, kChannelBytes,
                                        kResolution, kCopyMode, length, kBits, false, nullptr, nullptr) == 0)
      return nullptr;
    stream.Flush();
  }
  auto bytes = std::make_shared<QVData>();
  memory->SwapData(*bytes);
  return bytes;
}

}  // namespace Quivane
