#include "db/images/QVMaterialThumbnail.h"

#include "db/images/PreviewImageRows.h"
#include "raster/ScaleImageToFit.h"

namespace Quivane {

QVMaterialThumbnail::QVMaterialThumbnail(const std::shared_ptr<QVElementScheme>& scheme,
                                         const std::shared_ptr<QVElement>& owner, int32_t index)
    : QVElement(scheme, owner, index), m_extension(u"png") {}

std::shared_ptr<QVMaterialThumbnail> QVMaterialThumbnail::Create(
    const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner, int32_t index) {
  std::shared_ptr<QVMaterialThumbnail> thumbnail(new QVMaterialThumbnail(scheme, owner, index));
  thumbnail->m_self = thumbnail;
  return thumbnail;
}

void QVMaterialThumbnail::Write(QVDB& database) {
  WriteMaterialThumbnail(database, *this, m_baseImage, m_extension);
}

void QVMaterialThumbnail::MakeImage(std::shared_ptr<SThumbnailCash>& result, int32_t width, int32_t height,
                                    int32_t flags, const QVVOffscreen::Pointer& source) {
  result = std::make_shared<SThumbnailCash>();
  result->image = ScaleImageToFit(width, height, flags, source);
}

}  // namespace Quivane
