#pragma once

#include <memory>

#include "appcore/SPoint.h"

namespace Quivane {

class QVMipmap;

// What copying content between layers needs of a layer: its pixel and mask mip-maps and
// where each lies. The document model's layers implement it.
class QVMipmapLayer {
 public:
  virtual ~QVMipmapLayer() = default;

  // Empty for a layer without that content.
  virtual std::shared_ptr<QVMipmap> GetRenderMipmap() const = 0;
  virtual std::shared_ptr<QVMipmap> GetMaskMipmap() const = 0;

  virtual SPoint GetOffset() const = 0;
  virtual void SetOffset(const SPoint& offset) = 0;
  virtual SPoint GetRenderOffscreenOffset() const = 0;
  virtual void SetRenderOffscreenOffset(const SPoint& offset) = 0;
  virtual SPoint GetMaskOffset() const = 0;
  virtual void SetMaskOffset(const SPoint& offset) = 0;
  virtual SPoint GetMaskOffscreenOffset() const = 0;
  virtual void SetMaskOffscreenOffset(const SPoint& offset) = 0;
};

}  // namespace Quivane
