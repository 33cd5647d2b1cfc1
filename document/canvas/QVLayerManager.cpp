#include "document/canvas/QVLayerManager.h"

#include <cassert>
#include <functional>
#include <string>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "document/canvas/QVCanvas.h"
#include "foundation/QVData.h"
#include "foundation/QVString.h"
#include "raster/QVProgress.h"
#include "raster/QVVOffscreen.h"
#include "raster/layerparams/QVProjectParameterManager.h"

namespace Quivane {
namespace {

const QVString kLayerTable(u"Layer");
constexpr uint32_t kInternalLayer = 0x100;
constexpr int32_t kLastNameNumber = 9999;

using LayerPointer = QVLayerManager::LayerPointer;
// Answers false to skip the layer with its children.
using Visit = std::function<bool(const LayerPointer&)>;

// Pre-order: a folder before its children, children by index.
void WalkPreOrder(const LayerPointer& layer, const Visit& visit) {
  if (!layer || !visit(layer)) return;
  for (int32_t i = 0; i < layer->GetChildCount(); ++i) WalkPreOrder(layer->GetChild(i), visit);
}

int32_t CountSubtree(const LayerPointer& layer, int32_t withoutInternal) {
  int32_t count = 0;
  WalkPreOrder(layer, [&](const LayerPointer& l) {
    count += withoutInternal && l->TestLayerType(kInternalLayer) ? 0 : 1;
    return true;
  });
  return count;
}

int32_t CountSelected(const LayerPointer& layer, int32_t withSubtrees) {
  const bool selected = layer->IsSelectedFlag() != 0;
  int32_t count = selected ? 1 : 0;
  for (int32_t i = 0; i < layer->GetChildCount(); ++i) {
    const LayerPointer child = layer->GetChild(i);
    count += selected && withSubtrees ? CountSubtree(child, 1) : CountSelected(child, withSubtrees);
  }
  return count;
}

bool IsDigits(const std::u16string& text) {
  if (text.empty()) return false;
  for (const char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

std::u16string Text(const QVString& text) {
  return std::u16string(text.GetBuffer(), static_cast<size_t>(text.GetLength()));
}

QVString FromText(const std::u16string& text) {
  return QVString(text.data(), static_cast<int32_t>(text.size()));
}

std::u16string Number(int32_t value) {
  std::u16string digits;
  for (const char c : std::to_string(value)) digits += static_cast<char16_t>(c);
  return digits;
}

// Empty when the canvas belongs to no document that declares schemes.
std::shared_ptr<QVElementScheme> LayerSchemeOf(const QVCanvas& canvas) {
  const std::shared_ptr<QVElementScheme> scheme = canvas.GetScheme();
  const std::shared_ptr<QVElementSchemeArray> schemes = scheme ? scheme->GetSchemeArray() : nullptr;
  return schemes ? schemes->Find(kLayerTable) : nullptr;
}

void ResizeOffscreens(QVLayer& layer, int32_t width, int32_t height) {
  for (const auto& offscreen : {layer.GetRenderOffscreen(), layer.GetMaskOffscreen()})
    if (offscreen) offscreen->Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

}  // namespace

QVLayerManager::QVLayerManager(const std::shared_ptr<QVCanvas>& canvas) : m_canvas(canvas) {}

QVLayerManager::~QVLayerManager() = default;

void QVLayerManager::CreateRootFolder(int32_t width, int32_t height, int32_t channelBytes) {
  const std::shared_ptr<QVCanvas> canvas = m_canvas.lock();
  assert(canvas);
  m_root = QVLayer::CreateFolder(canvas, width, height, channelBytes, width, height);
  m_root->SetLayerTypeFlags(kInternalLayer, 1);
  m_currentLayer = m_root;
}

void QVLayerManager::SetCurrentLayer(const LayerPointer& layer, int32_t exclusive, int32_t& changed) {
  assert(layer);
  changed = 0;
  if (exclusive && ClearSelection()) changed = 1;
  m_currentLayer = layer;
  if (!layer->IsSelectedFlag()) {
    layer->SetSelectedFlag(1);
    changed = 1;
  }
}

int32_t QVLayerManager::ClearSelection() {
  int32_t changed = 0;
  WalkPreOrder(m_root, [&](const LayerPointer& layer) {
    if (layer->IsSelectedFlag()) {
      layer->SetSelectedFlag(0);
      changed = 1;
    }
    return true;
  });
  return changed;
}

int32_t QVLayerManager::CountLayers(int32_t withoutInternal) const {
  return CountSubtree(m_root, withoutInternal);
}

int32_t QVLayerManager::CountSelectedLayers(int32_t withSubtrees) const {
  return m_root ? CountSelected(m_root, withSubtrees) : 0;
}

void QVLayerManager::GetSelectedLayers(int32_t inside, int32_t visibleUnlocked, LayerVector& out) const {
  WalkPreOrder(m_root, [&](const LayerPointer& layer) {
    if (visibleUnlocked && (!layer->IsVisible() || layer->IsLockedHere())) return false;
    if (layer->IsSelectedFlag() || (inside && layer->IsSelectedInTree())) out.push_back(layer);
    return true;
  });
}

void QVLayerManager::CollectLayersWithBlock(int32_t blockId, int32_t visible, int32_t locked,
                                            LayerVector& out) const {
  WalkPreOrder(m_root, [&](const LayerPointer& layer) {
    if (visible && !layer->IsVisibleInCanvas()) return false;
    if (locked && layer->IsLocked() == 0) return false;
    if (layer->HasParameter(blockId)) out.push_back(layer);
    return true;
  });
}

LayerPointer QVLayerManager::FindLayerById(int32_t index) const {
  LayerPointer found;
  WalkPreOrder(m_root, [&](const LayerPointer& layer) {
    if (!found && layer->GetIndex() == index) found = layer;
    return !found;
  });
  return found;
}

LayerPointer QVLayerManager::FindLayerByName(const QVString& name, int32_t visible, int32_t unlocked) const {
  LayerPointer found;
  WalkPreOrder(m_root, [&](const LayerPointer& layer) {
    if (found) return false;
    if (QVString::IsEqual(layer->GetName(), name) && (!visible || layer->IsVisibleInCanvas()) &&
        (!unlocked || layer->IsLocked() == 0))
      found = layer;
    return !found;
  });
  return found;
}

int32_t QVLayerManager::MakeUniqueName(QVString& name) const {
  if (!FindLayerByName(name, 0, 0)) return 0;
  for (int32_t i = 2; i <= kLastNameNumber; ++i) {
    const QVString candidate = FromText(Text(name) + u" " + Number(i));
    if (!FindLayerByName(candidate, 0, 0)) {
      name = candidate;
      return i;
    }
  }
  return 0;
}

void QVLayerManager::RenameUnique(const LayerPointer& layer, const QVString& suffix) const {
  std::u16string name = Text(layer->GetName());
  const std::u16string tail = Text(suffix);
  const size_t at = tail.empty() ? std::u16string::npos : name.rfind(tail);
  if (at != std::u16string::npos) {
    const std::u16string rest = name.substr(at + tail.size());
    if (rest.empty() || (rest[0] == u' ' && IsDigits(rest.substr(1)))) name.erase(at);
  }
  QVString unique = FromText(name + tail);
  MakeUniqueName(unique);
  layer->SetName(unique);
}

void QVLayerManager::UpdateClippingBuffers(int32_t width, int32_t height, int32_t channelBytes) {
  WalkPreOrder(m_root, [&](const LayerPointer& folder) {
    bool aboveClips = false;
    for (int32_t i = folder->GetChildCount() - 1; i >= 0; --i) {
      const LayerPointer child = folder->GetChild(i);
      const bool clips = child->GetClippingBase() != nullptr;
      if (!clips && aboveClips) {
        if (!child->GetClipGroupOffscreen()) child->CreateClipGroupOffscreen(width, height, channelBytes);
      } else if (child->GetClipGroupOffscreen()) {
        child->DropClipGroupOffscreen();
      }
      aboveClips = clips;
    }
    return true;
  });
}

void QVLayerManager::RestoreLayersFrom(const QVLayerManager& other, int32_t width, int32_t height) {
  QVLayerIterator walk = other.Begin();
  for (LayerPointer source; walk.Next(source);) {
    const LayerPointer layer = FindLayerById(source->GetIndex());
    if (!layer) continue;
    layer->CopyPropertiesFrom(*source);
    ResizeOffscreens(*layer, width, height);
    layer->ResizeClipGroupOffscreen(width, height);
  }
}

LayerPointer QVLayerManager::CopyLayer(QVLayerManager& manager, const QVLayerManager& source,
                                       const LayerPointer& layer, const std::shared_ptr<QVCanvas>& target,
                                       int32_t copyMode, const int32_t* size, int32_t mipmaps) {
  const LayerPointer copy = QVLayer::CreateCopy(target, layer, copyMode);
  if (layer == source.m_currentLayer) manager.m_currentLayer = copy;
  if (size && mipmaps) {
    copy->UpdateMipmaps(size[0], size[1]);
  } else if (size) {
    ResizeOffscreens(*copy, size[0], size[1]);
  }
  for (int32_t i = 0; i < layer->GetChildCount(); ++i)
    copy->AppendChild(CopyLayer(manager, source, layer->GetChild(i), target, copyMode, size, mipmaps));
  return copy;
}

std::shared_ptr<QVLayerManager> QVLayerManager::Copy(const QVLayerManager& source,
                                                     const std::shared_ptr<QVCanvas>& target,
                                                     int32_t copyMode) {
  auto manager = std::make_shared<QVLayerManager>(target);
  if (source.m_root)
    manager->m_root = CopyLayer(*manager, source, source.m_root, target, copyMode, nullptr, 0);
  return manager;
}

std::shared_ptr<QVLayerManager> QVLayerManager::CopyResized(const QVLayerManager& source,
                                                            const std::shared_ptr<QVCanvas>& target,
                                                            int32_t width, int32_t height, int32_t mipmaps,
                                                            int32_t copyMode) {
  auto manager = std::make_shared<QVLayerManager>(target);
  if (!source.m_root) return manager;
  const int32_t size[2] = {width, height};
  manager->m_root = CopyLayer(*manager, source, source.m_root, target, copyMode, size, mipmaps);
  const auto pixels = manager->m_root->GetRenderOffscreen();
  manager->UpdateClippingBuffers(width, height, pixels ? pixels->GetChannelBytes() : 1);
  return manager;
}

int32_t QVLayerManager::GetProgressStepCount() const {
  int32_t steps = 0;
  QVLayerIterator walk = Begin();
  for (LayerPointer layer; walk.Next(layer);) steps += layer->CountProgressSteps();
  return steps;
}

bool QVLayerManager::CountStep(const ProgressPointer& progress) {
  if (!progress) return true;
  if (progress->IsStopRequested()) return false;
  progress->SetPosition(progress->GetPosition() + 1);
  return true;
}

LayerPointer QVLayerManager::ReadLayer(SRead& read, uint32_t index, uint32_t& next, uint32_t& firstChild) {
  // A chain that comes back to a row already read would never end.
  if (index == 0 || !read.seen.insert(index).second) return nullptr;
  next = 0;
  firstChild = 0;
  return QVLayer::CreateFromRow(read.database, read.table, read.canvas, read.scheme,
                                static_cast<int32_t>(index), next, firstChild, read.width, read.height);
}

bool QVLayerManager::ReadChildren(SRead& read, const LayerPointer& folder, uint32_t firstChild,
                                  int32_t depth) {
  if (depth > kMaxDepth) return false;
  for (uint32_t index = firstChild; index != 0;) {
    uint32_t next = 0;
    uint32_t childIndex = 0;
    const LayerPointer layer = ReadLayer(read, index, next, childIndex);
    if (!layer) return false;
    folder->AppendChild(layer);
    if (!CountStep(read.progress)) return false;
    if (childIndex != 0 && !ReadChildren(read, layer, childIndex, depth + 1)) return false;
    index = next;
  }
  return true;
}

int32_t QVLayerManager::LoadTree(QVDB& database, uint32_t rootIndex, uint32_t currentIndex, int32_t width,
                                 int32_t height, const ProgressPointer& progress) {
  const std::shared_ptr<QVCanvas> canvas = m_canvas.lock();
  if (!canvas || !database.IsTableExist(kLayerTable)) return 0;
  QVDBTable table;
  table.Bind(database, kLayerTable);
  SRead read{database, table, canvas, LayerSchemeOf(*canvas), width, height, progress, {}};
  uint32_t next = 0;
  uint32_t firstChild = 0;
  m_root = ReadLayer(read, rootIndex, next, firstChild);
  if (!m_root || !CountStep(progress)) return 0;
  if (firstChild != 0 && !ReadChildren(read, m_root, firstChild, 1)) return 0;
  if (progress && progress->IsStopRequested()) return 0;
  m_currentLayer = FindLayerById(static_cast<int32_t>(currentIndex));
  if (const auto pixels = m_root->GetRenderOffscreen())
    UpdateClippingBuffers(static_cast<int32_t>(pixels->GetWidth()), static_cast<int32_t>(pixels->GetHeight()),
                          pixels->GetChannelBytes());
  return LoadModelData(database, progress);
}

int32_t QVLayerManager::LoadModelData(QVDB& database, const ProgressPointer& progress) const {
  std::vector<std::shared_ptr<QVData>> entries;
  QVLayer::ReadModelData(*m_root, database, entries);
  bool stopped = false;
  WalkPreOrder(m_root, [&](const LayerPointer& layer) {
    if (stopped) return false;
    QVProjectParameterManager::ReadLayerData(layer, &entries, progress);
    stopped = progress && progress->IsStopRequested();
    return !stopped;
  });
  return stopped ? 0 : 1;
}

int32_t QVLayerManager::LoadRootOnly(QVDB& database, uint32_t rootIndex, int32_t width, int32_t height,
                                     const ProgressPointer& progress) {
  const std::shared_ptr<QVCanvas> canvas = m_canvas.lock();
  if (!canvas || !database.IsTableExist(kLayerTable)) return 0;
  QVDBTable table;
  table.Bind(database, kLayerTable);
  SRead read{database, table, canvas, LayerSchemeOf(*canvas), width, height, progress, {}};
  uint32_t next = 0;
  uint32_t firstChild = 0;
  m_root = ReadLayer(read, rootIndex, next, firstChild);
  return m_root ? 1 : 0;
}

void QVLayerManager::WriteLayer(QVDB& database, QVDBTable& table, const LayerPointer& layer, uint32_t next,
                                int32_t keep, const ProgressPointer& progress) const {
  const int32_t count = layer->GetChildCount();
  const uint32_t firstChild = count > 0 ? static_cast<uint32_t>(layer->GetChild(0)->GetIndex()) : 0;
  if (!CountStep(progress)) return;
  layer->Save(database, table, keep, next, firstChild);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t after = i + 1 < count ? static_cast<uint32_t>(layer->GetChild(i + 1)->GetIndex()) : 0;
    WriteLayer(database, table, layer->GetChild(i), after, keep, progress);
  }
}

void QVLayerManager::WriteTree(QVDB& database, int32_t keep, const ProgressPointer& progress) {
  if (!m_root) return;
  QVDBTable table;
  database.CreateTable(table, kLayerTable);
  WriteLayer(database, table, m_root, 0, keep, progress);
  if (progress && progress->IsStopRequested()) return;
  std::vector<std::shared_ptr<QVData>> entries;
  bool stopped = false;
  WalkPreOrder(m_root, [&](const LayerPointer& layer) {
    if (stopped) return false;
    QVProjectParameterManager::WriteLayerData(layer, &entries, progress);
    stopped = progress && progress->IsStopRequested();
    return !stopped;
  });
  if (!stopped) m_root->WriteModelData(database, entries);
}

}  // namespace Quivane
