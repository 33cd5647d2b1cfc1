// How a changed rectangle of a layer's pixels travels: the layer's own mip-maps and
// thumbnails, the composition caches of the folders above it, the mip-maps registered as
// its dependents and the layers computed from the layers below them.
#include "document/layer/QVLayer.h"
#include "document/layer/SPreviewRenderColorType.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

namespace {

void MarkMipmap(const QVLayer::MipmapPointer& mipmap, const SRect& rect, int32_t mode) {
  if (mipmap) mipmap->InvalidateRect(rect, mode != 0);
}

SPoint Sum(SPoint a, SPoint b) { return SPoint{a.x + b.x, a.y + b.y}; }

SRect WholeRect(const QVVOffscreen& offscreen) {
  return SRect{0, 0, static_cast<int32_t>(offscreen.GetWidth()), static_cast<int32_t>(offscreen.GetHeight())};
}

}  // namespace

int32_t QVLayer::HasLinkedColorType() const {
  const SPreviewRenderColorType* type = FindParameter<SPreviewRenderColorType>(kBlockPreviewColorType);
  if (type == nullptr || (type->kind != 1 && type->kind != 2)) return 0;
  return IntegerParameter(kParamPreviewColorTypeOn) != 0 ? 1 : 0;
}

SRect QVLayer::MarkRasterChanged(const SRect& rect, const QVVOffscreen* offscreen, int32_t mode,
                                 SPoint& shift) {
  SRect result = rect;
  shift = m_offset;
  bool widen = false;
  if (offscreen != nullptr && offscreen == m_renderOffscreen.get()) {
    MarkMipmap(m_renderMipmap, rect, mode);
    InvalidateRenderThumbnail(-1);
    widen = true;
    shift = Sum(m_offset, m_renderOffset);
  } else if (offscreen != nullptr && offscreen == m_maskOffscreen.get()) {
    MarkMipmap(m_maskMipmap, rect, mode);
    InvalidateMaskThumbnail();
    widen = IntegerParameter(kParamMaskFollowsColorType) == 1;
    shift = GetMaskOrigin();
  }
  if (widen) {
    if (const WidenChangeHook* hook = FindParameter<WidenChangeHook>(kHookWidenChange)) {
      const SRect reach = (*hook)(*this, rect);
      if (!reach.IsEmpty()) result.Union(reach);
    }
  }
  return result;
}

SRect QVLayer::NotifyOffscreenChanged(const SRect& rect, const QVVOffscreen* offscreen, int32_t mode) {
  SPoint shift;
  SRect result = MarkRasterChanged(rect, offscreen, mode, shift);
  const Pointer parent = GetParent();
  if (!parent) return result;
  result.Offset(shift.x, shift.y);
  result = parent->PropagateChildChange(result, this, 1);
  result.Offset(-shift.x, -shift.y);
  return result;
}

void QVLayer::NotifyWholeRaster(int32_t mask) {
  const OffscreenPointer& offscreen = mask != 0 ? m_maskOffscreen : m_renderOffscreen;
  if (!offscreen) return;
  const uint32_t painted = TestLayerType(mask != 0 ? 0x2 : 0x1);
  NotifyOffscreenChanged(WholeRect(*offscreen), offscreen.get(), painted != 0 ? 0 : 1);
}

SRect QVLayer::NotifyDerivedChanged(const SRect& rect, const QVVOffscreen* offscreen) {
  SPoint shift;
  return MarkRasterChanged(rect, offscreen, 1, shift);
}

SRect QVLayer::PropagateChildChange(const SRect& rect, const QVLayer* child, int32_t up) {
  if (!IsFolder()) return rect;
  MarkMipmap(m_renderMipmap, rect, 1);
  NotifyDependents(rect);
  SRect result = rect;
  if (const WidenChangeHook* hook = FindParameter<WidenChangeHook>(kHookWidenChange)) {
    const SRect reach = (*hook)(*this, rect);
    if (!reach.IsEmpty()) result.Union(reach);
  }
  // What lies above the changed child and reads the layers below it learns of the change;
  // their own widenings stay theirs.
  const int32_t index = child != nullptr ? IndexOfChild(child) : -1;
  for (int32_t i = index + 1; i < GetChildCount(); ++i) {
    const Pointer& above = m_children[static_cast<size_t>(i)];
    if (above->IsFolder()) {
      if (above->IsPassThrough()) above->PropagateChildChange(result, nullptr, 0);
    } else if (above->TestLayerType(kTypeDerived) != 0) {
      const SPoint origin = above->GetRenderOrigin();
      SRect local = result;
      local.Offset(-origin.x, -origin.y);
      above->NotifyDerivedChanged(local, above->m_renderOffscreen.get());
    }
  }
  const Pointer parent = GetParent();
  if (up != 0 && parent) result = parent->PropagateChildChange(result, this, 1);
  return result;
}

void QVLayer::RefreshFolderCaches() {
  if (!m_renderOffscreen) return;
  const SRect whole = WholeRect(*m_renderOffscreen);
  for (const Pointer& child : m_children) {
    if (!child->IsFolder()) continue;
    child->PropagateChildChange(whole, nullptr, 0);
    child->RefreshFolderCaches();
  }
}

void QVLayer::NotifyDependents(const SRect& rect) {
  for (const std::weak_ptr<QVMipmap>& entry : m_dependents) MarkMipmap(entry.lock(), rect, 1);
}

void QVLayer::AddDependentMipmap(const MipmapPointer& mipmap) {
  for (const std::weak_ptr<QVMipmap>& entry : m_dependents)
    if (entry.lock() == mipmap) return;
  m_dependents.push_back(mipmap);
}

void QVLayer::SetOpacity(int32_t opacity) {
  m_opacity = opacity;
  // A monochrome preview draws a folder by its opacity against a threshold: the caches that
  // hold such a drawing are stale now.
  const SPreviewRenderColorType* own = FindParameter<SPreviewRenderColorType>(kBlockPreviewColorType);
  if (own != nullptr && own->kind == 2 && IntegerParameter(kParamPreviewColorTypeOn) != 0 &&
      HasLinkedColorType() != 0) {
    NotifyWholeRaster(0);
    if (TestLayerType(0x1) == 0 && IsFolder()) RefreshFolderCaches();
    return;
  }
  if (!IsFolder()) return;
  for (Pointer folder = GetParent(); folder; folder = folder->GetParent()) {
    const SPreviewRenderColorType* type =
        folder->FindParameter<SPreviewRenderColorType>(kBlockPreviewColorType);
    if (type != nullptr && type->kind == 2 && folder->HasLinkedColorType() != 0) {
      NotifyWholeRaster(0);
      RefreshFolderCaches();
      return;
    }
  }
}

}  // namespace Quivane
