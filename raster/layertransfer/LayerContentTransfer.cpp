#include "raster/layertransfer/LayerContentTransfer.h"

#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "raster/layertransfer/QVMipmapLayer.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

namespace {

constexpr uint32_t kKindNameGroup = 0x410000;
constexpr int32_t kKindCount = 24;

void CopyPixels(QVMipmapLayer& target, const QVMipmapLayer& source) {
  const std::shared_ptr<QVMipmap> to = target.GetRenderMipmap();
  const std::shared_ptr<QVMipmap> from = source.GetRenderMipmap();
  if (!to || !from) return;
  to->CopyContentsFrom(from.get());
  target.SetOffset(source.GetOffset());
  target.SetRenderOffscreenOffset(source.GetRenderOffscreenOffset());
}

void CopyMask(QVMipmapLayer& target, const QVMipmapLayer& source) {
  const std::shared_ptr<QVMipmap> to = target.GetMaskMipmap();
  const std::shared_ptr<QVMipmap> from = source.GetMaskMipmap();
  if (!to || !from) return;
  to->CopyContentsFrom(from.get());
  target.SetMaskOffset(source.GetMaskOffset());
  target.SetMaskOffscreenOffset(source.GetMaskOffscreenOffset());
}

}  // namespace

void CopyLayerContent(const std::shared_ptr<QVMipmapLayer>& target,
                      const std::shared_ptr<QVMipmapLayer>& source, bool copyPixels, bool copyMask) {
  if (!target || !source) return;
  if (copyPixels) CopyPixels(*target, *source);
  if (copyMask) CopyMask(*target, *source);
}

void GetKindName(QVString& out, int32_t kind) {
  if (kind < 1 || kind > kKindCount) return;
  GetKindName(out, kind, GetFrameworkResources());
}

void GetKindName(QVString& out, int32_t kind, const std::shared_ptr<QVResource>& resource) {
  if (kind < 1 || kind > kKindCount) return;
  QVResource::GetString(out, kKindNameGroup + static_cast<uint32_t>(kind), resource);
}

}  // namespace Quivane
