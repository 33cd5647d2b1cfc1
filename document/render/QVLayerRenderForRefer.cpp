#include "document/render/QVLayerRenderForRefer.h"

#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "raster/QVBlockRender.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

namespace {

// Layer type bit of layers that never take part in a reference.
constexpr uint32_t kTypeNeverReferenced = 0x100;
// Layer type bit of layers that always need their folder composed apart.
constexpr uint32_t kTypeOwnComposite = 0x1000;
// Integer parameters: marked for reference, and the render class.
constexpr int32_t kParamReferenceMark = 40;

int32_t IntegerParameter(const QVLayer& layer, int32_t id) {
  const int32_t* value = layer.FindParameter<int32_t>(id);
  return value != nullptr ? *value : 0;
}

bool IsOrContains(const QVLayer& layer, const QVLayer::Pointer& current) {
  return current && (&layer == current.get() || layer.ContainsLayer(current.get()) != 0);
}

}  // namespace

std::shared_ptr<QVMipmap> QVLayerRenderForRefer::EmptyLike(const QVVOffscreen& layout) {
  // Laid out as the layer's own cache, with no block: each is made when first asked for.
  const QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  base->CopyLayoutAndSize(layout);
  std::shared_ptr<QVMipmap> mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(base);
  return mipmap;
}

int32_t QVLayerRenderForRefer::Prepare(QVLayerManager& manager, int32_t flags, int32_t purpose) {
  m_entries.clear();
  m_layers.clear();
  m_flags = flags;
  m_purpose = purpose;
  SetOwnVisibility((flags & kVisibleOnly) != 0 ? 1 : 0);
  const LayerPointer root = manager.GetRootFolder();
  if (!root) return 0;
  int32_t needsComposite = 0;
  return CollectFolder(root, 0, manager.GetCurrentLayer(), 1, needsComposite);
}

int32_t QVLayerRenderForRefer::CollectFolder(const LayerPointer& folder, int32_t inherited,
                                             const LayerPointer& current, int32_t top,
                                             int32_t& needsComposite) {
  needsComposite = 0;
  int32_t chosen = 0;
  if (inherited == 0) {
    if ((m_flags & kCurrentLayer) != 0 && folder == current) {
      chosen = inherited = 1;
    } else if ((m_flags & kSelectedLayers) != 0 && folder->IsSelectedInTree() != 0) {
      chosen = folder->IsSelectedFlag() != 0 ? 1 : 0;
      inherited = (m_flags & kVisibleOnly) != 0 ? chosen : 1;
    } else if ((m_flags & kMarkedLayers) != 0 && IntegerParameter(*folder, kParamReferenceMark) != 0) {
      chosen = inherited = 1;
    } else if ((m_flags & kCurrentFolder) != 0 && top == 0 && current && current->GetParent() == folder) {
      chosen = inherited = 1;
    }
  }
  if ((m_flags & kVisibleOnly) != 0 && folder->IsVisible() == 0) chosen = inherited = 0;
  int32_t added = 0;
  int32_t compose = top != 0 || (m_purpose & kPurposeEveryFolderPrivate) != 0 ||
                            ((m_purpose & kPurposePassThroughPrivate) != 0 && folder->IsPassThrough() != 0)
                        ? 1
                        : 0;
  for (int32_t i = 0; i < folder->GetChildCount(); ++i) {
    const LayerPointer child = folder->GetChild(i);
    const bool stop = (m_flags & kStopAtCurrent) != 0 && child == current;
    if ((m_flags & kVisibleOnly) != 0) {
      compose = 1;
    } else if (child->GetOpacity() == 0 || child->IsVisibleInCanvas() == 0) {
      if (stop) break;
      continue;
    }
    bool skip = child->TestLayerType(kTypeNeverReferenced) != 0;
    if (!skip && (m_flags & kNoClass1Layers) != 0 && !IsOrContains(*child, current)) {
      skip = IntegerParameter(*child, kParamRenderClass) == 1;
      compose = 1;
    }
    if (!skip && (m_flags & kNoLockedLayers) != 0 && !IsOrContains(*child, current)) {
      skip = child->IsLocked() != 0;
      compose = 1;
    }
    if (!skip && (m_flags & kNoSelectionLayers) != 0 && !IsOrContains(*child, current))
      skip = child->HasParameter(QVLayer::kBlockSelection);
    if (!skip && child->IsFolder() != 0) {
      int32_t childNeeds = 0;
      if (CollectFolder(child, inherited, current, 0, childNeeds) != 0) added = 1;
      if (childNeeds != 0) compose = 1;
    } else if (!skip) {
      int32_t childChosen = 0;
      if (AcceptLayer(*child, inherited, current, childChosen) == 0) {
        compose = 1;
      } else {
        AddEntry(child, childChosen, 0);
        added = 1;
        if (compose == 0) compose = NeedsOwnComposite(*child);
      }
    }
    if (stop) break;
  }
  if (added == 0 && top == 0) {
    // A folder whose mask is selected and shown takes part on its own.
    if (folder->IsSelectFlag2() != 0 && folder->IsVisibleFlag2() != 0) {
      added = compose = 1;
    } else {
      needsComposite = compose;
      return 0;
    }
  }
  needsComposite = compose;
  if (added != 0) AddEntry(folder, chosen, compose);
  return added;
}

int32_t QVLayerRenderForRefer::AcceptLayer(const QVLayer& layer, int32_t inherited,
                                           const LayerPointer& current, int32_t& chosen) const {
  chosen = 0;
  const bool isCurrent = current && &layer == current.get();
  if ((m_flags & kNotCurrentLayer) != 0 && isCurrent) return 0;
  bool take = inherited != 0 || (m_flags & kAllLayers) != 0;
  if ((m_flags & kSelectedLayers) != 0 && layer.IsSelectedInTree() != 0) {
    chosen = layer.IsSelectedFlag() != 0 ? 1 : 0;
    take = true;
  }
  if ((m_flags & kCurrentLayer) != 0 && isCurrent) {
    chosen = 1;
    take = true;
  }
  if ((m_flags & kMarkedLayers) != 0 && IntegerParameter(layer, kParamReferenceMark) != 0) {
    chosen = 1;
    take = true;
  }
  if (!take) return 0;
  if ((m_flags & kVisibleOnly) != 0 && (layer.IsVisible() == 0 || (inherited == 0 && chosen == 0))) return 0;
  return 1;
}

int32_t QVLayerRenderForRefer::NeedsOwnComposite(const QVLayer& layer) const {
  if ((m_purpose & kPurposeFullOpacity) != 0 && layer.GetOpacity() < 256) return 1;
  return layer.TestLayerType(kTypeOwnComposite) != 0 || layer.HasParameter(QVLayer::kBlockSelection) ? 1 : 0;
}

void QVLayerRenderForRefer::AddEntry(const LayerPointer& layer, int32_t chosen, int32_t privateBuffer) {
  SLayerTempData entry;
  entry.chosen = chosen;
  if (privateBuffer != 0 && layer->GetRenderOffscreen())
    entry.workingMipmap = EmptyLike(*layer->GetRenderOffscreen());
  m_entries[layer.get()] = std::move(entry);
  m_layers.push_back(layer);
}

const QVLayerRenderForRefer::SLayerTempData* QVLayerRenderForRefer::FindEntry(const QVLayer& layer) const {
  const auto found = m_entries.find(&layer);
  return found != m_entries.end() ? &found->second : nullptr;
}

QVLayer::MipmapPointer QVLayerRenderForRefer::GetCompositionMipmap(const QVLayer& layer) const {
  const SLayerTempData* entry = layer.IsFolder() != 0 ? FindEntry(layer) : nullptr;
  return entry != nullptr && entry->workingMipmap ? entry->workingMipmap : layer.GetRenderMipmap();
}

QVLayer::MipmapPointer QVLayerRenderForRefer::GetGroupMipmap(const QVLayer& base) const {
  const QVLayer::MipmapPointer own = base.GetClipGroupMipmap();
  const LayerPointer parent = base.GetParent();
  const SLayerTempData* folder = parent ? FindEntry(*parent) : nullptr;
  if (!own || folder == nullptr || !folder->workingMipmap) return own;
  // Inside a private folder the group composes in a buffer of its own, made on first use.
  const SLayerTempData* entry = FindEntry(base);
  if (entry == nullptr) return own;
  if (!entry->clipMipmap) entry->clipMipmap = EmptyLike(*own->GetBaseOffscreen());
  return entry->clipMipmap;
}

int32_t QVLayerRenderForRefer::GetComposeOpacity(const QVLayer& layer) const {
  return (m_purpose & kPurposeFullOpacity) != 0 ? 256 : QVLayerRender::GetComposeOpacity(layer);
}

void QVLayerRenderForRefer::RenderReferenceBlock(QVLayerManager& manager, QVVOffscreen& target,
                                                 const SRect& rect, QVBlockRender& compositor) {
  const LayerPointer root = manager.GetRootFolder();
  if (!root || FindEntry(*root) == nullptr) return;
  QVVOffscreenAccessor writer(&target);
  if (writer.BeginRect(1, rect) != 1) return;
  RenderLayer(root, rect, 256, writer, compositor, 100, 0, 0);
}

QVLayerRender::LayerPointer QVLayerRenderForRefer::GetSingleReferenceLayer() const {
  LayerPointer single;
  for (const LayerPointer& layer : m_layers) {
    if (m_entries.at(layer.get()).chosen == 0) continue;
    if (single) return nullptr;
    single = layer;
  }
  if (single && single->IsFolder() != 0 && (single->IsSelectFlag2() == 0 || single->IsVisibleFlag2() == 0))
    return nullptr;
  return single;
}

int32_t QVLayerRenderForRefer::GetCanvasWidth() const { return m_canvas->GetWidthPixels(); }

int32_t QVLayerRenderForRefer::GetCanvasHeight() const { return m_canvas->GetHeightPixels(); }

int32_t QVLayerRenderForRefer::GetChannelBytes() const { return m_canvas->GetChannelBytes(); }

int32_t QVLayerRenderForRefer::CollectLayers(int32_t renderFlags, int32_t purpose) {
  // A canvas opened without its layer tree has nothing to refer to.
  const std::shared_ptr<QVLayerManager>& manager = m_canvas->GetLayerManager();
  return manager ? Prepare(*manager, renderFlags, purpose) : 0;
}

int32_t QVLayerRenderForRefer::GetSingleLayer(SFillReferenceLayer& out) {
  const LayerPointer layer = GetSingleReferenceLayer();
  if (!layer) return 0;
  out.pixels = layer->GetRenderOffscreen();
  out.pixelOrigin = layer->GetRenderOrigin();
  out.mask = layer->GetMaskOffscreen();
  out.maskOrigin = layer->GetMaskOrigin();
  out.isCurrent = layer == m_canvas->GetLayerManager()->GetCurrentLayer();
  out.maskSelected = layer->IsSelectFlag2() != 0;
  return 1;
}

void QVLayerRenderForRefer::UpdateLayerRect(const SRect& rect, bool mask) {
  const LayerPointer layer = GetSingleReferenceLayer();
  if (!layer) return;
  const QVLayer::MipmapPointer mipmap = mask ? layer->GetMaskMipmap() : layer->GetRenderMipmap();
  if (!mipmap) return;
  if (mask)
    UpdateMaskMipmapArea(*layer, *mipmap, 0, rect);
  else
    UpdatePixelMipmapArea(*layer, *mipmap, 0, rect);
}

void QVLayerRenderForRefer::RenderBlock(QVVOffscreen& target, const SRect& rect) {
  const std::shared_ptr<QVLayerManager>& manager = m_canvas->GetLayerManager();
  if (!manager) return;
  QVBlockRender compositor;
  RenderReferenceBlock(*manager, target, rect, compositor);
}

}  // namespace Quivane
