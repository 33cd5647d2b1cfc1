#pragma once

#include <cstdint>
#include <memory>

#include "db/QVElement.h"
#include "foundation/QVString.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVDB;

// The element of a material's thumbnail row in "MaterialThumbnail": the material's picture
// (its base image) and the file type it is stored as.
class QVMaterialThumbnail : public QVElement {
 public:
  // A copy of the base image at one size, with the count of its users.
  struct SThumbnailCash {
    QVVOffscreen::Pointer image;
    int32_t useCount = 0;
  };

  static std::shared_ptr<QVMaterialThumbnail> Create(const std::shared_ptr<QVElementScheme>& scheme,
                                                     const std::shared_ptr<QVElement>& owner, int32_t index);

  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }

  const QVVOffscreen::Pointer& GetBaseImage() const { return m_baseImage; }
  void SetBaseImage(QVVOffscreen::Pointer image) { m_baseImage = std::move(image); }
  // "png" unless set otherwise.
  const QVString& GetExtension() const { return m_extension; }
  void SetExtension(const QVString& extension) { m_extension = extension; }

  // Writes the thumbnail's row with the base image encoded by the extension; no row without
  // an image that encodes.
  void Write(QVDB& database);
  // A new unused copy of the source fitted into width x height (see ScaleImageToFit for the
  // tiling flags).
  static void MakeImage(std::shared_ptr<SThumbnailCash>& result, int32_t width, int32_t height, int32_t flags,
                        const QVVOffscreen::Pointer& source);

 private:
  QVMaterialThumbnail(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                      int32_t index);

  std::weak_ptr<QVMaterialThumbnail> m_self;
  QVVOffscreen::Pointer m_baseImage;
  QVString m_extension;
};

}  // namespace Quivane
