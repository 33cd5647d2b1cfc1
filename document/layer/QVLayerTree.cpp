// The tree operations of QVLayer: children, the walks up to the root, the rows of the
// layer list and the clipping rules.
#include <cassert>

#include "document/layer/QVLayer.h"

namespace Quivane {

QVLayer::Pointer QVLayer::GetChild(int32_t index) const {
  assert(index >= 0 && index < GetChildCount());
  return m_children[static_cast<size_t>(index)];
}

int32_t QVLayer::IndexOfChild(const QVLayer* layer) const {
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i].get() == layer) return static_cast<int32_t>(i);
  return -1;
}

int32_t QVLayer::ContainsLayer(const QVLayer* layer) const {
  for (const Pointer& child : m_children)
    if (child.get() == layer || child->ContainsLayer(layer)) return 1;
  return 0;
}

int32_t QVLayer::AddChild(const Pointer& layer) {
  if (!IsFolder() || (m_status & (kStatusLocked | kStatusDetached))) return 0;
  AppendChild(layer);
  return 1;
}

void QVLayer::AppendChild(const Pointer& layer) {
  m_children.push_back(layer);
  layer->m_parent = m_self;
}

int32_t QVLayer::InsertChild(const Pointer& layer, int32_t index) {
  if (!IsFolder() || (m_status & (kStatusLocked | kStatusDetached))) return 0;
  if (index < 0 || index > GetChildCount()) return 0;
  m_children.insert(m_children.begin() + index, layer);
  layer->m_parent = m_self;
  return 1;
}

bool QVLayer::AddChild(const std::shared_ptr<QVLayerInterface>& child) {
  const Pointer layer = std::dynamic_pointer_cast<QVLayer>(child);
  return layer && AddChild(layer) != 0;
}

bool QVLayer::InsertChild(const std::shared_ptr<QVLayerInterface>& child, int32_t index) {
  const Pointer layer = std::dynamic_pointer_cast<QVLayer>(child);
  return layer && InsertChild(layer, index) != 0;
}

int32_t QVLayer::RemoveChild(const QVLayer* layer, int32_t mark) {
  if (m_status & (kStatusLocked | kStatusDetached)) return 0;
  const int32_t index = IndexOfChild(layer);
  if (index < 0) return 0;
  const Pointer child = m_children[static_cast<size_t>(index)];
  child->m_parent.reset();
  m_children.erase(m_children.begin() + index);
  if (mark) child->RecordDeletion();
  return 1;
}

int32_t QVLayer::IsStatusLockedOnPath() const {
  for (Pointer layer = m_self.lock(); layer; layer = layer->GetParent())
    if (layer->m_status & (kStatusLocked | kStatusDetached)) return 1;
  return 0;
}

int32_t QVLayer::IsStatusLockedInTree() {
  if (IsStatusLockedOnPath()) return 1;
  return QVElement::IsLocked() ? 1 : 0;
}

int32_t QVLayer::IsStatusFlag1InTree() {
  for (Pointer layer = m_self.lock(); layer; layer = layer->GetParent())
    if (layer->m_status & kStatusLocked) return 1;
  return QVElement::IsLocked() ? 1 : 0;
}

int32_t QVLayer::IsStatusFlag2InTree() {
  for (Pointer layer = m_self.lock(); layer; layer = layer->GetParent())
    if (layer->m_status & kStatusDetached) return 1;
  return QVElement::IsLocked() ? 1 : 0;
}

int32_t QVLayer::IsTypeFlag400Clear() {
  if ((m_layerType & 0x100) || IsStatusLockedInTree()) return 0;
  return (m_layerType & 0x400) == 0 ? 1 : 0;
}

void QVLayer::SetLocked(int32_t on) {
  if (!IsStatusLockedOnPath()) SetBits(m_lock, 0x1, on);
}

int32_t QVLayer::IsEditableInTree() {
  if (m_layerType & 0x100) return 0;
  if (QVElement::IsLocked()) return 0;
  for (Pointer layer = m_self.lock(); layer; layer = layer->GetParent())
    if (!layer->IsVisible() || layer->IsLockedHere()) return 0;
  return 1;
}

int32_t QVLayer::IsSelectedInTree() const {
  for (Pointer layer = m_self.lock(); layer; layer = layer->GetParent())
    if (layer->IsSelectedFlag()) return 1;
  return 0;
}

int32_t QVLayer::IsAncestorSelected(int32_t all) const {
  for (Pointer folder = GetParent(); folder; folder = folder->GetParent()) {
    if (folder->IsSelectedFlag()) return 1;
    if (!all) break;
  }
  return 0;
}

int32_t QVLayer::HasFolderFlag10InTree() const {
  for (Pointer layer = m_self.lock(); layer; layer = layer->GetParent())
    if (layer->IsFolderClosed()) return 1;
  return 0;
}

int32_t QVLayer::IsVisibleInCanvas() const {
  for (Pointer layer = m_self.lock(); layer; layer = layer->GetParent()) {
    if (!layer->IsVisible()) return 0;
    if (layer->IsClipping())
      if (const Pointer base = layer->GetClippingBase(); base && !base->IsVisible()) return 0;
  }
  return 1;
}

QVLayer::Pointer QVLayer::GetSiblingBelow() const {
  const Pointer parent = GetParent();
  if (!parent) return nullptr;
  const int32_t index = parent->IndexOfChild(this);
  return index > 0 ? parent->GetChild(index - 1) : nullptr;
}

QVLayer::Pointer QVLayer::GetNextRowDown(const Pointer& layer) {
  if (layer->IsFolder() && !layer->HasFolderFlag10InTree() && layer->GetChildCount() > 0)
    return layer->GetChild(layer->GetChildCount() - 1);
  return GetRowBelowSubtree(layer);
}

QVLayer::Pointer QVLayer::GetRowBelowSubtree(const Pointer& layer) {
  const Pointer parent = layer->GetParent();
  if (!parent) return layer;
  const int32_t index = parent->IndexOfChild(layer.get());
  if (index > 0) return parent->GetChild(index - 1);
  if (parent->IsRoot()) return parent->GetChild(parent->GetChildCount() - 1);
  return GetRowBelowSubtree(parent);
}

QVLayer::Pointer QVLayer::GetNextRowUp(const Pointer& layer) {
  const Pointer parent = layer->GetParent();
  if (!parent) return layer;
  const int32_t index = parent->IndexOfChild(layer.get());
  if (index == parent->GetChildCount() - 1) return parent->IsRoot() ? GetLowestRow(parent) : parent;
  const Pointer above = parent->GetChild(index + 1);
  return above->IsFolder() && !above->IsFolderClosed() ? GetLowestRow(above) : above;
}

QVLayer::Pointer QVLayer::GetLowestRow(Pointer layer) {
  while (layer->IsFolder() && !layer->IsFolderClosed() && layer->GetChildCount() > 0)
    layer = layer->GetChild(0);
  return layer;
}

int32_t QVLayer::TakesPartInClipping() const { return IntegerParameter(kParamNoClipping) == 0 ? 1 : 0; }

QVLayer::Pointer QVLayer::GetClippingBase() const {
  const Pointer parent = GetParent();
  if (!IsClipping() || !TakesPartInClipping() || !parent) return nullptr;
  for (int32_t i = parent->IndexOfChild(this) - 1; i >= 0; --i) {
    const Pointer below = parent->GetChild(i);
    if (below->IsClipping()) continue;
    if ((below->m_layerType & 0x1000) || (below->IsFolder() && below->IsPassThrough()) ||
        below->HasParameter(kBlockSelection))
      return nullptr;
    const bool sameGroup = below->IntegerParameter(kParamClipGroup) == IntegerParameter(kParamClipGroup);
    return sameGroup && below->TakesPartInClipping() ? below : nullptr;
  }
  return nullptr;
}

}  // namespace Quivane

namespace Quivane {

int32_t QVLayer::InheritClipping(QVLayer& newLayer) const {
  if (!newLayer.TakesPartInClipping()) return 0;
  const Pointer parent = GetParent();
  if (!parent) return 0;
  const int32_t above = parent->IndexOfChild(this) + 1;
  if (above >= parent->GetChildCount() || !parent->GetChild(above)->IsClipping()) return 0;
  if (IsFolder() && !HasFolderFlag10InTree() && !newLayer.IsFolder()) return 0;
  newLayer.SetClipping(1);
  return 1;
}

int32_t QVLayer::InheritClippingAt(int32_t index, QVLayer& newLayer) const {
  if (index <= 0 || index > GetChildCount()) return 0;
  return GetChild(index - 1)->InheritClipping(newLayer);
}

}  // namespace Quivane
