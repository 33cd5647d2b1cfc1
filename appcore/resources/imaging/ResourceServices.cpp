#include "appcore/resources/imaging/ResourceServices.h"

#include <limits>

#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVResource.h"
#include "foundation/QVString.h"
#include "imagefile/ImageFileService.h"

namespace Quivane {

namespace {

constexpr int32_t kCopyModePlain = 1;

}  // namespace

std::shared_ptr<QVVOffscreen> DecodeResourceImage(QVImportStream& stream, int64_t position, int32_t length) {
  // The image service addresses its data with 32-bit positions.
  if (position < 0 || position > std::numeric_limits<int32_t>::max()) return nullptr;
  double resolution = 0;
  return LoadImageFromStream(stream, static_cast<int32_t>(position), length, QVString("png"), false, 0, false,
                             0, kCopyModePlain, resolution);
}

void InstallResourceServices() {
  QVResource::SetImageDecoder(DecodeResourceImage);
  QVResource::SetDisplayScaler(ScaleToDisplayX, ScaleToDisplayY);
}

}  // namespace Quivane
