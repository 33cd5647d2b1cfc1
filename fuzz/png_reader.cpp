// Arbitrary bytes read as a PNG file through the codec and the service's read: the header
// is probed, an offscreen of the header's size is made and filled. Every outcome is an
// image or an empty result (or the offscreen's own size refusal, code 400), never a crash;
// an image that was read writes back and reads again with the same size.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "imagefile/ImageFileService.h"
#include "imagefile/QVImageFileParameter.h"
#include "imagefile/QVPng.h"

using namespace Quivane;

namespace {

// The harness keeps each run small; the size limits under test are the offscreen's.
constexpr int64_t kLargestPixels = int64_t{1} << 22;

QVVOffscreen::Pointer ReadPng(const std::shared_ptr<QVDataStream>& data, int32_t length) {
  QVImportStream input(data);
  QVPng probe;
  auto header = probe.CreateParameter();
  header->SetImportStream(&input);
  header->SetLength(length);
  if (!probe.ReadHeader(*header)) return {};
  if (int64_t{header->GetWidth()} * header->GetHeight() > kLargestPixels) return {};
  double resolution = 0;
  return LoadImageFromStream(input, 0, length, QVString("png"), false, 0, false, 0, 0, resolution);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = [] {
    const int result = InitializeSwapMemory();
    if (result == 1) std::atexit(TerminateSwapMemory);
    return result;
  }();
  if (initialized != 1 || size > (1u << 20)) return 0;
  auto bytes = std::make_shared<QVDataStream>();
  bytes->Write(data, static_cast<int32_t>(size));
  QVVOffscreen::Pointer image;
  try {
    image = ReadPng(bytes, static_cast<int32_t>(size));
  } catch (const QVException& e) {
    if (e.GetCode() != 400) std::abort();
    return 0;
  }
  if (!image) return 0;
  auto written = std::make_shared<QVDataStream>();
  int32_t length = 0;
  {
    QVExportStream out(written);
    if (SaveImageToStream(QVString("png"), out, 0, image, image->GetPixelFormat(), image->GetChannelBytes(),
                          72.0, 0, length) != 1)
      std::abort();
  }
  auto again = ReadPng(written, length);
  if (!again || again->GetWidth() != image->GetWidth() || again->GetHeight() != image->GetHeight())
    std::abort();
  return 0;
}
