#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "appcore/SLength.h"
#include "appcore/SRect.h"
#include "document/QVCanvasImageSource.h"
#include "document/canvas/SDefaultColor.h"
#include "document/layer/QVLayer.h"
#include "foundation/QVSTLHeapAllocator.h"
#include "raster/selection/QVSelectionCanvas.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {

class QVCanvasNode;
class QVColorManagement;
class QVDB;
class QVDBTable;
class QVDBTableRow;
class QVElementSchemeArray;
class QVLayer;
class QVLayerManager;
class QVMipmap;
class QVProgress;
class QVVOffscreen;

// One canvas (one page) of a document and its row in the "Canvas" table: size with unit,
// resolution, bytes per channel, default colour, display and simulation colour management,
// the layer tree (through its layer manager), selection, floating layer, canvas-level
// parameter blocks and the preview mip-map. How much of it is in memory is its load level:
// 0 the element, 1 the row's values, 2 also the root's mip-map, 3 everything.
//
// Its owner is the project element: change notifications, lock queries and the document's
// file path go there. Always held by a shared pointer (Create and the copies make one).
class QVCanvas : public QVCanvasImageSource, public QVSelectionCanvas {
 public:
  using Pointer = std::shared_ptr<QVCanvas>;
  using ColorManagementPointer = std::shared_ptr<QVColorManagement>;
  using ProgressPointer = std::shared_ptr<QVProgress>;

  // StatusFlags: bit 1 is kept and copied, bit 2 is set by Lock; either locks the canvas.
  static constexpr uint32_t kStatusLocked = 0x1;
  static constexpr uint32_t kStatusElementLocked = 0x2;
  // The progress limit of a complete load of a canvas stored without a step count.
  static constexpr int32_t kDefaultProgressSteps = 1000;

  ~QVCanvas() override;

  // An empty canvas at level 0 in the owner's "Canvas" scheme (none without one).
  static Pointer Create(const std::shared_ptr<QVElement>& owner, const std::shared_ptr<QVCanvasNode>& node);
  // A complete copy of a source at level 3. With `resize` the layers are brought to the
  // source's pixel size (their mip-maps updated with `mipmaps`, else their offscreens resized).
  static Pointer CreateCopy(const Pointer& source, const std::shared_ptr<QVElement>& owner,
                            const std::shared_ptr<QVCanvasNode>& node, int32_t resize, int32_t mipmaps,
                            int32_t copyMode);
  static Pointer Copy(const Pointer& source, const std::shared_ptr<QVElement>& owner,
                      const std::shared_ptr<QVCanvasNode>& node, int32_t resize);
  static Pointer CopyWithMipmaps(const Pointer& source, const std::shared_ptr<QVElement>& owner,
                                 const std::shared_ptr<QVCanvasNode>& node, int32_t resize, int32_t mipmaps);

  // Makes a created canvas complete and empty: the root folder at the pixel size. A
  // resolution within 1e-8 of 0, or below 0, becomes 72.
  void CreateNew(const SLength& width, const SLength& height, double resolution, int32_t channelBytes);
  // Makes a created canvas complete around an image, which becomes the pixels of one new
  // layer with the name. The image's pixel counts are kept as the size values, in the unit
  // given. `resize` brings the new layer's and the root's offscreens to the image size.
  QVLayer::Pointer CreateFromImage(const std::shared_ptr<QVVOffscreen>& image, int32_t unit,
                                   double resolution, const QVString& name, int32_t resize);

  // Element.
  std::shared_ptr<QVElement> GetSharedThis() override { return m_weakSelf.lock(); }
  void NotifyModified() override;
  // Status bit 1 or 2; otherwise the node's answer while it exists, else the owner's.
  int IsLocked() override;
  void Lock() override { m_statusFlags |= kStatusElementLocked; }

  // Composes one block of the root folder's render mip-map from the layer tree at a scale in
  // percent. The layer renderer lies above the canvas, so it installs itself at start-up;
  // until then refreshing composes nothing. An empty function removes it.
  using BlockComposer = std::function<void(QVLayerManager& manager, const SRect& block, double scale)>;
  static void SetBlockComposer(BlockComposer composer);

  // Preview refresh of the root's render mip-map: every block of levels first to end - 1 that
  // is not up to date is composed. With the flag only level 0, else all levels. For a preview
  // edge in pixels, the smallest level still at least that large and all smaller ones.
  // Nothing without a layer tree.
  void RefreshMipmapLevels(int32_t first, int32_t end);
  void RefreshPreview(int32_t flag);
  void RefreshPreviewForSize(int32_t size);

  // Size. Pixel sizes round half away from zero, with a bias of 1e-8 towards it.
  const SLength& GetWidth() const { return m_width; }
  const SLength& GetHeight() const { return m_height; }
  void SetSize(const SLength& width, const SLength& height);
  int32_t GetWidthPixels() const override { return ToPixels(m_width); }
  int32_t GetHeightPixels() const override { return ToPixels(m_height); }
  double GetResolution() const { return m_resolution; }
  void SetResolution(double resolution) { m_resolution = resolution; }
  int32_t GetChannelBytes() const override { return m_channelBytes; }
  const SDefaultColor& GetDefaultColor() const { return m_defaultColor; }
  void SetDefaultColor(const SDefaultColor& color);
  // 0x21 for colour, 0x11 for gray with black and white, else 1.
  static int32_t GetDefaultPixelFormat(const SDefaultColor& color);

  // Colour management. Setting copies the settings (none empties the member); with `derive`
  // the simulation settings become a copy for an RGB source profile, a copy with the two
  // profiles swapped for a CMYK one, and none otherwise.
  int32_t GetDoSimulateColor() const { return m_doSimulateColor; }
  void SetDoSimulateColor(int32_t on) { m_doSimulateColor = on; }
  const ColorManagementPointer& GetColorManagement() const { return m_colorManagement; }
  const ColorManagementPointer& GetSimulateColorManagement() const { return m_simulateColorManagement; }
  void SetColorManagement(const ColorManagementPointer& settings, int32_t derive);
  void SetSimulateColorManagement(const ColorManagementPointer& settings);

  // State.
  int32_t GetLoadLevel() const { return m_loadLevel; }
  uint32_t TestStatusFlags(uint32_t mask) const { return m_statusFlags & mask; }
  void SetStatusFlags(uint32_t mask, int32_t on) {
    m_statusFlags = on ? (m_statusFlags | mask) : (m_statusFlags & ~mask);
  }
  // Modification notifications since the last save or reset.
  int32_t GetChangeCount() const { return m_changeCount; }
  void ClearChanges();
  std::shared_ptr<QVCanvasNode> GetNode() const { return m_node.lock(); }
  const std::shared_ptr<QVLayerManager>& GetLayerManager() const { return m_layerManager; }
  // Layers without internal ones; 0 without a layer tree.
  int32_t CountLayers() const;
  // The pixel formats of every layer's pixels that is not internal, OR-ed; 0 without a tree.
  int32_t GetUsedPixelFormats() const;
  // The root's render mip-map at level 3, the kept one at level 2, else empty.
  std::shared_ptr<QVMipmap> GetRootMipmap() const;
  std::shared_ptr<QVSelectArea> GetSelectArea() const override { return m_selectArea; }
  std::shared_ptr<QVResizableFloatingLayer> GetFloatingLayer() const override { return m_floatingLayer; }
  // The operations that float pixels above the canvas install their layer here.
  void SetFloatingLayer(std::shared_ptr<QVResizableFloatingLayer> layer) {
    m_floatingLayer = std::move(layer);
  }
  std::shared_ptr<QVSelectionMaskLayer> CreateLayer(int32_t width, int32_t height, int32_t pixelFormat,
                                                    int32_t channelBytes) override;
  std::shared_ptr<QVElementSchemeArray> GetDocumentSchemes() const override;

  // Canvas-level parameter blocks, which the layer kinds' factories fill, write and read.
  bool HasBlock(int32_t id) const { return m_blocks.count(id) != 0; }
  bool IsBlockRemoved(int32_t id) const { return m_removedBlocks.count(id) != 0; }
  template <class T>
  void SetBlock(int32_t id, T block) {
    m_blocks[id] = std::any(std::move(block));
    m_removedBlocks.erase(id);
  }
  // Null when the id is absent or holds another type.
  template <class T>
  const T* FindBlock(int32_t id) const {
    const auto found = m_blocks.find(id);
    return found == m_blocks.end() ? nullptr : std::any_cast<T>(&found->second);
  }
  // A block the canvas holds goes and is remembered as removed; any other id changes nothing.
  void RemoveBlock(int32_t id);
  // The factories' canvas-level data of the source.
  void CopyParametersFrom(const Pointer& source);
  // Takes size, resolution, channel width, default colour and status back from a saved copy,
  // and the properties of every layer of its tree found here by element index.
  void RestoreFrom(const Pointer& source);

  // Storage.
  static std::shared_ptr<QVElementScheme> RegisterScheme(
      const std::shared_ptr<QVElementSchemeArray>& schemes);
  // The row always; blocks and layers only when the canvas is new or changed. A write that is
  // no copy (and was not stopped) resets the change state.
  void Write(QVDB& database, QVDBTable& table, int32_t copy, const ProgressPointer& progress,
             int32_t useProgress);
  // The canvas of the index read at a level, counting as unchanged; empty without its row.
  // A unit outside 0 to 8 or a pixel size beyond 32 bits is refused with QVException 1.
  static Pointer Open(QVDB& database, QVDBTable& table, const std::shared_ptr<QVElement>& owner,
                      const std::shared_ptr<QVCanvasNode>& node,
                      const std::shared_ptr<QVElementScheme>& scheme, int32_t index, int32_t level,
                      const ProgressPointer& progress, int32_t useProgress);
  // Brings this canvas to a level from an open database; the change state stays.
  void Load(QVDB& database, int32_t level, const ProgressPointer& progress, int32_t useProgress);
  // Loads from the document file when the level asks for more than is in memory. 0 when the
  // owner gives no file path, or the level could not be reached (a tree not read whole).
  int32_t EnsureLoaded(int32_t level, const ProgressPointer& progress, int32_t useProgress);
  // Drops what the level does not keep.
  void Unload(int32_t level);

 private:
  // The values a read of the row brings besides the members.
  struct SRowRead;

  QVCanvas(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
           int32_t index);
  static Pointer Make(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                      int32_t index, const std::shared_ptr<QVCanvasNode>& node);
  int32_t ToPixels(const SLength& length) const;
  void CreateParts(int32_t width, int32_t height);
  void QueueColumns(QVDBTableRow& row, int32_t steps) const;
  void ReadColumns(QVDB& database, QVDBTable& table, QVDBTableRow& row, SRowRead& read);
  // Level 3 or 2 after the row was read; false, the canvas left with its row only, when the
  // tree could not be read whole.
  bool LoadContents(QVDB& database, QVDBTableRow& row, int32_t level, const SRowRead& read,
                    const ProgressPointer& progress, int32_t useProgress);

  std::weak_ptr<QVCanvas> m_weakSelf;
  std::map<int32_t, std::any, std::less<int32_t>, QVSTLHeapAllocator<std::pair<const int32_t, std::any>>>
      m_blocks;
  std::set<int32_t> m_removedBlocks;
  int32_t m_loadLevel = 0;
  int32_t m_changeCount = 0;
  std::weak_ptr<QVCanvasNode> m_node;
  std::shared_ptr<QVLayerManager> m_layerManager;
  std::shared_ptr<QVSelectArea> m_selectArea;
  std::shared_ptr<QVResizableFloatingLayer> m_floatingLayer;
  std::shared_ptr<QVMipmap> m_rootMipmap;
  SLength m_width;
  SLength m_height;
  double m_resolution = 72.0;
  int32_t m_channelBytes = 1;
  SDefaultColor m_defaultColor;
  ColorManagementPointer m_colorManagement;
  int32_t m_doSimulateColor = 0;
  ColorManagementPointer m_simulateColorManagement;
  uint32_t m_statusFlags = 0;
};

}  // namespace Quivane
