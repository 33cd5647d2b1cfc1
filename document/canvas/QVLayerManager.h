#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "document/layer/QVLayer.h"
#include "document/layer/QVLayerIterator.h"

namespace Quivane {

class QVCanvas;
class QVDB;
class QVDBTable;
class QVProgress;
class QVString;

// The layer tree of one canvas: the root folder every layer hangs below (an internal layer,
// LayerType bit 0x100) and the current layer tools edit. Owned by its canvas alone, which it
// refers to weakly. Its read and write of the tree follow the "Layer" rows' chain indexes.
class QVLayerManager {
 public:
  using LayerPointer = QVLayer::Pointer;
  using LayerVector = std::vector<LayerPointer>;
  using ProgressPointer = std::shared_ptr<QVProgress>;

  // The longest chain of folders a read follows, as for element links.
  static constexpr int32_t kMaxDepth = 256;

  explicit QVLayerManager(const std::shared_ptr<QVCanvas>& canvas);
  QVLayerManager(const QVLayerManager&) = delete;
  QVLayerManager& operator=(const QVLayerManager&) = delete;
  virtual ~QVLayerManager();

  // A folder of w x h in the four-channel format becomes the root and the current layer.
  void CreateRootFolder(int32_t width, int32_t height, int32_t channelBytes);
  const LayerPointer& GetRootFolder() const { return m_root; }
  // May be empty after a read whose stored current layer was not found.
  const LayerPointer& GetCurrentLayer() const { return m_currentLayer; }
  // The current layer is always selected; with `exclusive` every other selection goes first.
  // `changed` tells whether any selection bit changed.
  void SetCurrentLayer(const LayerPointer& layer, int32_t exclusive, int32_t& changed);
  // Clears the selection bit of every layer, the root included; 1 when one was set.
  int32_t ClearSelection();
  QVLayerIterator Begin() const { return QVLayerIterator(m_root); }

  // Every layer, the root included; with the flag, internal layers are not counted (their
  // children are).
  int32_t CountLayers(int32_t withoutInternal) const;
  // Selected layers; with the flag, a selected folder counts its whole subtree (internal
  // layers left out).
  int32_t CountSelectedLayers(int32_t withSubtrees) const;
  // Pre-order. `inside` also takes layers inside selected folders; `visibleUnlocked` skips
  // hidden or locked layers with all their children.
  void GetSelectedLayers(int32_t inside, int32_t visibleUnlocked, LayerVector& out) const;
  // Pre-order: the layers holding the parameter block; `visible` skips layers not visible in
  // the canvas, `locked` skips unlocked ones, each with their children.
  void CollectLayersWithBlock(int32_t blockId, int32_t visible, int32_t locked, LayerVector& out) const;
  // Pre-order: the first layer with the element index; empty when none.
  LayerPointer FindLayerById(int32_t index) const;
  // Pre-order: the first layer with exactly that name, visible in the canvas (with
  // `visible`) and unlocked (with `unlocked`); empty when none.
  LayerPointer FindLayerByName(const QVString& name, int32_t visible, int32_t unlocked) const;
  // Leaves a free name alone and answers 0; otherwise appends " <i>" for the first free i
  // from 2 to 9999 and answers i (0, name unchanged, when none is free).
  int32_t MakeUniqueName(QVString& name) const;
  // Names a copy: cuts a previous suffix (ending the name, or followed by one blank and
  // digits only), appends the suffix and makes the result unique.
  void RenameUnique(const LayerPointer& layer, const QVString& suffix) const;
  // Gives every clipping base (a layer not clipping below one that clips) its composition
  // buffer of w x h and takes it from every other layer, in every folder.
  void UpdateClippingBuffers(int32_t width, int32_t height, int32_t channelBytes);
  // Every layer of the other tree found here by element index takes over its properties and
  // is resized to w x h.
  void RestoreLayersFrom(const QVLayerManager& other, int32_t width, int32_t height);
  // A copy of the tree for another canvas; its current layer is the copy of the source's.
  static std::shared_ptr<QVLayerManager> Copy(const QVLayerManager& source,
                                              const std::shared_ptr<QVCanvas>& target, int32_t copyMode);
  // As Copy, each layer then brought to w x h: its mip-maps updated (`mipmaps`) or its
  // offscreens resized; the clipping buffers follow.
  static std::shared_ptr<QVLayerManager> CopyResized(const QVLayerManager& source,
                                                     const std::shared_ptr<QVCanvas>& target, int32_t width,
                                                     int32_t height, int32_t mipmaps, int32_t copyMode);
  // What a complete load of the tree counts on its progress.
  int32_t GetProgressStepCount() const;

  // Reads the tree below the root's row and the current layer. 0 when the canvas is gone,
  // there is no "Layer" table, a row is missing, the chain runs in a cycle or nests deeper
  // than kMaxDepth, or the progress asked to stop; the layers read so far stay.
  int32_t LoadTree(QVDB& database, uint32_t rootIndex, uint32_t currentIndex, int32_t width, int32_t height,
                   const ProgressPointer& progress);
  // The root's row only, for previews; 1 when it was read.
  int32_t LoadRootOnly(QVDB& database, uint32_t rootIndex, int32_t width, int32_t height,
                       const ProgressPointer& progress);
  // Writes every layer's row, pre-order, with its chain indexes; `keep` 1 (a copy) leaves
  // the layers' change state. A stop asked through the progress leaves the rows written.
  void WriteTree(QVDB& database, int32_t keep, const ProgressPointer& progress);

 private:
  // The state of one read: the indexes met so far and the layers' thumbnail size.
  struct SRead {
    QVDB& database;
    QVDBTable& table;
    std::shared_ptr<QVCanvas> canvas;
    std::shared_ptr<QVElementScheme> scheme;
    int32_t width;
    int32_t height;
    const ProgressPointer& progress;
    std::set<uint32_t> seen;
  };

  // Reads one row; empty when it is missing or was met before.
  static LayerPointer ReadLayer(SRead& read, uint32_t index, uint32_t& next, uint32_t& firstChild);
  static bool ReadChildren(SRead& read, const LayerPointer& folder, uint32_t firstChild, int32_t depth);
  // False when the progress asks to stop; otherwise advances it.
  static bool CountStep(const ProgressPointer& progress);
  void WriteLayer(QVDB& database, QVDBTable& table, const LayerPointer& layer, uint32_t next, int32_t keep,
                  const ProgressPointer& progress) const;
  // Every layer takes its 3D model data from the document's shared list; 0 when stopped.
  int32_t LoadModelData(QVDB& database, const ProgressPointer& progress) const;
  static LayerPointer CopyLayer(QVLayerManager& manager, const QVLayerManager& source,
                                const LayerPointer& layer, const std::shared_ptr<QVCanvas>& target,
                                int32_t copyMode, const int32_t* size, int32_t mipmaps);

  LayerPointer m_root;
  LayerPointer m_currentLayer;
  std::weak_ptr<QVCanvas> m_canvas;
};

}  // namespace Quivane
