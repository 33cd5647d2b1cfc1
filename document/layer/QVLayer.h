#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/plugins/QVLayerInterface.h"
#include "db/QVElement.h"
#include "document/layer/QVLayerThumbnail.h"
#include "document/layer/SLayerColorType.h"
#include "foundation/QVData.h"
#include "foundation/QVString.h"
#include "raster/QVRGBColor.h"
#include "raster/layertransfer/QVMipmapLayer.h"
#include "raster/render/QVRenderLayer.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {

class QVDB;
class QVDBTable;
class QVDBTableRow;
class QVElementSchemeArray;
class QVMipmap;
class QVProgress;
class QVVOffscreen;

// One layer of a canvas and one row of the document's "Layer" table: a raster layer, a
// folder holding further layers, or a layer of a special kind whose data lives in the
// parameter map. A folder owns its children (index 0 is the bottom of the stack); a child
// refers to its folder weakly. Always held by a shared pointer (made by the Create family).
// It is the layer the renderer, the content transfer, the selection area and the plug-in
// host work with through their narrow interfaces.
class QVLayer : public QVElement,
                public QVRenderLayer,
                public QVMipmapLayer,
                public QVSelectionMaskLayer,
                public QVLayerInterface {
 public:
  using Pointer = std::shared_ptr<QVLayer>;
  using OffscreenPointer = std::shared_ptr<QVVOffscreen>;
  using MipmapPointer = std::shared_ptr<QVMipmap>;

  // Parameter ids the layer itself reads; layer kinds put the values there.
  static constexpr int32_t kParamThumbnailColor1 = 10;
  static constexpr int32_t kParamThumbnailColor2 = 11;
  static constexpr int32_t kParamThumbnailColorSwitch = 12;
  static constexpr int32_t kParamClipGroup = 45;
  static constexpr int32_t kParamNoClipping = 46;
  static constexpr int32_t kHookMoveBounds = 64;
  static constexpr int32_t kHookMaskMoveBounds = 66;
  static constexpr int32_t kHookEffect1 = 70;
  static constexpr int32_t kHookEffect2 = 80;
  static constexpr int32_t kHookWidenBounds = 82;
  static constexpr int32_t kHookExtendToCanvas = 60;
  static constexpr int32_t kHookFitToCanvas = 62;
  static constexpr int32_t kHookWidenChange = 84;
  static constexpr int32_t kHookAfterFit = 86;
  static constexpr int32_t kHookBeforeExtend = 88;
  static constexpr int32_t kHookSetupRenderThumbnail = 90;
  static constexpr int32_t kHookSetupMaskThumbnail = 92;
  static constexpr int32_t kBlock3D = 400;
  static constexpr int32_t kBlockSelection = 1200;
  static constexpr int32_t kBlockPreviewColorType = 1500;
  static constexpr int32_t kBlockColorType = 1501;
  static constexpr int32_t kParamPreviewColorTypeOn = 1502;
  static constexpr int32_t kBlockMaskColorType = 1503;
  static constexpr int32_t kParamMaskColorAllowed = 1504;
  static constexpr int32_t kParamMaskFollowsColorType = 1505;
  static constexpr int32_t kTypeDerived = 0x1000;

  // Hook 64: fills the result from (a, b, origin, rect, delta); answers 0 for nothing touched.
  using MoveBoundsHook = int32_t (*)(QVLayer& layer, int32_t a, int32_t b, SPoint origin, const SRect& rect,
                                     SPoint delta, SRect& result);
  // Hook 82: widens move bounds by what the layer's effects reach.
  using WidenBoundsHook = void (*)(QVLayer& layer, SRect& bounds);
  // Hooks 90 and 92: a kind that draws its own thumbnails sets them up instead of the layer.
  using ThumbnailSetupHook = void (*)(QVLayer& layer);
  using ThumbnailPointer = QVLayerThumbnail::Pointer;
  // Hook 84: what a change of `rect` (coordinates of the changed raster) really reaches,
  // for kinds whose pixels spread beyond what was painted.
  using WidenChangeHook = SRect (*)(QVLayer& layer, const SRect& rect);
  // Hooks 60 and 62: a kind that fits its own rasters to a canvas size; 88 and 86 run
  // before extending and after fitting.
  using ExtendToCanvasHook = int32_t (*)(QVLayer& layer, int32_t width, int32_t height, int32_t extra,
                                         int32_t& changed);
  using FitToCanvasHook = int32_t (*)(QVLayer& layer, int32_t width, int32_t height, int32_t& changed,
                                      const std::shared_ptr<void>& context);
  using CanvasSizeHook = void (*)(QVLayer& layer, int32_t width, int32_t height, int32_t value);

  static constexpr uint32_t kStatusLocked = 0x1;
  static constexpr uint32_t kStatusDetached = 0x2;
  static constexpr uint32_t kStatusRemoved = 0x10000000;
  static constexpr int32_t kCompositePassThrough = 30;

  QVLayer(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
          int32_t index);
  ~QVLayer() override;

  // Creation. The "Layer" scheme is found through the owner's scheme array; without one the
  // layer has no scheme (and cannot be stored).
  static Pointer Create(const std::shared_ptr<QVElement>& owner);
  // The thumbnail size is the size of the canvas the thumbnails picture.
  static Pointer CreateRasterLayer(const std::shared_ptr<QVElement>& owner, int32_t width, int32_t height,
                                   const SLayerColorType& colorType, int32_t channelBytes,
                                   int32_t thumbnailWidth = 0, int32_t thumbnailHeight = 0);
  static Pointer CreateFolder(const std::shared_ptr<QVElement>& owner, int32_t width, int32_t height,
                              int32_t channelBytes, int32_t thumbnailWidth = 0, int32_t thumbnailHeight = 0);
  // Copies have no parent and no children; the kinds' parameter blocks are copied by
  // their factories.
  static Pointer CreateCopy(const std::shared_ptr<QVElement>& owner, const Pointer& source,
                            int32_t keepIndex);
  static Pointer CreateBlankCopy(const std::shared_ptr<QVElement>& owner, const Pointer& source,
                                 int32_t keepIndex, int32_t withMask);

  // Element overrides: removal and restoring reach every descendant first.
  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }
  void RecordDeletion() override;
  void CancelDeletion() override;
  void NotifyModified() override;
  // Status bit 0 or 1 or lock bit 0 here or on a folder above; else the owner's answer.
  int IsLocked() override;
  // Unknown stored values whose rules lock layers, and detaching, refuse every change.
  void Lock() override { m_status |= kStatusDetached; }
  int32_t GetChangeCount() const { return m_changeCount; }

  // Parameter map.
  bool HasParameter(int32_t id) const { return m_parameters.count(id) != 0; }
  template <class T>
  void SetParameter(int32_t id, T value) {
    m_parameters[id] = std::any(std::move(value));
    m_removedParameters.erase(id);
  }
  // Null when the id is absent or holds another type.
  template <class T>
  const T* FindParameter(int32_t id) const {
    const auto found = m_parameters.find(id);
    return found == m_parameters.end() ? nullptr : std::any_cast<T>(&found->second);
  }
  void RemoveParameter(int32_t id);
  bool IsParameterRemoved(int32_t id) const { return m_removedParameters.count(id) != 0; }
  // The plug-in host's integer values live in the parameter map under their keys.
  void SetStoreValue(int32_t key, int32_t value) override { SetParameter<int32_t>(key, value); }
  // The first value of the block under the id, when it is a record block
  // (QVParameterRecordBlock); empty otherwise.
  std::optional<int32_t> GetParameterBlockValue(int32_t block) const override;
  // Replaces a record of the record block under the id and counts the change as an edit;
  // nothing without such a block.
  void SetParameterBlockRecord(int32_t block, int32_t key, std::vector<uint8_t> record) override;

  // Properties.
  void CopyPropertiesFrom(const QVLayer& source);
  void CopyOffsetsFrom(const QVLayer& source);
  // Makes this layer a copy of the source with its rasters (contents too); the tree stays.
  void CopyFrom(const Pointer& source);
  const QVString& GetName() const { return m_name; }
  void SetName(const QVString& name) override { m_name = name; }
  int32_t GetLayerClass() const { return m_layerClass; }
  void SetLayerClass(int32_t layerClass) { m_layerClass = layerClass; }

  uint32_t TestLayerType(uint32_t mask) const { return m_layerType & mask; }
  void SetLayerTypeFlags(uint32_t mask, int32_t on) override { SetBits(m_layerType, mask, on); }
  uint32_t TestStatusFlags(uint32_t mask) const { return m_status & mask; }
  void SetStatusFlags(uint32_t mask, int32_t on) { SetBits(m_status, mask, on); }
  uint32_t GetSelectFlags() const { return m_select; }
  uint32_t GetVisibilityFlags() const { return m_visibility; }
  uint32_t GetLockFlags() const { return m_lock; }
  uint32_t GetClipFlags() const { return m_clip; }
  uint32_t GetMaskingFlags() const { return m_masking; }
  uint32_t GetFolderFlags() const { return m_folder; }

  uint32_t IsSelectedFlag() const { return m_select & 0x1; }
  void SetSelectedFlag(int32_t on) { SetBits(m_select, 0x1, on); }
  uint32_t IsSelectFlag2() const { return m_select & 0x2; }
  uint32_t IsSelectFlag4() const { return m_select & 0x4; }
  uint32_t IsSelectFlag100() const { return m_select & 0x100; }
  void SetSelectFlag100(int32_t on) { SetBits(m_select, 0x100, on); }
  uint32_t IsSelectFlag200() const { return m_select & 0x200; }
  void SetSelectFlag200(int32_t on) { SetBits(m_select, 0x200, on); }
  uint32_t IsVisible() const { return m_visibility & 0x1; }
  void SetVisible(int32_t on) { SetBits(m_visibility, 0x1, on); }
  uint32_t IsVisibleFlag2() const { return m_visibility & 0x2; }
  void SetMaskShown(int32_t on) { SetBits(m_visibility, 0x2, on); }
  uint32_t IsVisibleFlag4() const { return m_visibility & 0x4; }
  void SetVisibleFlag4(int32_t on) { SetBits(m_visibility, 0x4, on); }
  // This layer only: lock bit 0, status bit 0 or 1.
  uint32_t IsLockedHere() const { return (m_lock & 0x1) | (m_status & (kStatusLocked | kStatusDetached)); }
  // Refused (nothing changes) under a status lock here or above.
  void SetLocked(int32_t on);
  uint32_t IsLockFlag10() const { return m_lock & 0x10; }
  uint32_t IsLockFlag20() const { return m_lock & 0x20; }
  uint32_t IsLockFlag40() const { return m_lock & 0x40; }
  // Each answers the tree lock and changes nothing while locked; 0 after a change.
  int SetLockFlag10(int32_t on) { return SetLockBit(0x10, on); }
  int SetLockFlag20(int32_t on) { return SetLockBit(0x20, on); }
  int SetLockFlag40(int32_t on) { return SetLockBit(0x40, on); }
  uint32_t IsClipping() const { return m_clip & 0x1; }
  void SetClipping(int32_t on) { SetBits(m_clip, 0x1, on); }
  uint32_t IsMasking() const { return m_masking & 0x1; }
  void SetMasking(int32_t on) { SetBits(m_masking, 0x1, on); }
  uint32_t IsMaskingFlag2() const { return m_masking & 0x2; }
  void SetMaskingFlag2(int32_t on) { SetBits(m_masking, 0x2, on); }
  uint32_t IsMaskingFlag10() const { return m_masking & 0x10; }
  void SetMaskingFlag10(int32_t on) { SetBits(m_masking, 0x10, on); }
  uint32_t IsMaskingFlag20() const { return m_masking & 0x20; }
  void SetMaskingFlag20(int32_t on) { SetBits(m_masking, 0x20, on); }
  uint32_t IsFolder() const override { return m_folder & 0x1; }
  uint32_t IsFolderClosed() const { return m_folder & 0x10; }
  // Only a folder can be closed.
  void SetFolderClosed(int32_t on);
  int32_t IsTypeFlag100Clear() const { return (m_layerType & 0x100) == 0 ? 1 : 0; }

  // Edit targets: bits 1 (mask) and 2 (ruler) of the select word, never both.
  void SelectPixelTarget() { m_select &= ~0x6u; }
  void SelectMaskTarget() { m_select = (m_select & ~0x4u) | 0x2u; }
  void SelectRulerTarget() { m_select = (m_select & ~0x2u) | 0x4u; }
  int32_t IsUnselected() const { return (m_select & 0x6) == 0 ? 1 : 0; }
  int32_t GetEditTargetKind() const;
  // The target a layer returns to when it becomes current: 1 itself, 2 its mask, 3 its ruler.
  int32_t GetPreferredEditTarget() const { return m_preferredEditTarget; }
  void SetPreferredEditTarget(int32_t target) { m_preferredEditTarget = target; }
  uint32_t IsTargetLinked() const;
  uint32_t MaskMovesWithTarget() const;
  uint32_t RulerMovesWithTarget() const;

  int32_t GetOpacity() const { return m_opacity; }
  // Stores the value and re-marks the caches a monochrome preview builds from opacity. The
  // canvas model marks the layer modified, not this.
  void SetOpacity(int32_t opacity);
  int32_t GetComposite() const { return m_composite; }
  void SetComposite(int32_t composite) { m_composite = composite; }
  uint32_t GetUsePaletteColor() const { return m_usePaletteColor; }
  void SetUsePaletteColor(uint32_t use) { m_usePaletteColor = use; }
  QVRGBColor GetPaletteColor() const { return m_paletteColor; }
  void SetPaletteColor(const QVRGBColor& color) { m_paletteColor = color; }
  static void GetCompositeList(int32_t folder, std::vector<int32_t>& list);
  // The list for this layer; untouched when a layer kind refuses blend modes for it.
  void GetAvailableComposites(std::vector<int32_t>& list);
  // A pass-through folder blends its children straight onto what lies below it.
  int32_t IsPassThrough() const;
  // The preview colour type (block 1500) is switched on with kind 1 or 2.
  int32_t HasLinkedColorType() const;
  SLayerColorType GetColorType() const;
  // The offscreen painting tools change and its canvas origin; empty when none may be.
  OffscreenPointer GetEditTarget(SPoint& origin);

  // Tree.
  int32_t GetChildCount() const { return static_cast<int32_t>(m_children.size()); }
  Pointer GetChild(int32_t index) const;
  int32_t IndexOfChild(const QVLayer* layer) const;
  int32_t ContainsLayer(const QVLayer* layer) const;
  // Refused (0) unless this is a folder without status bit 0 or 1.
  int32_t AddChild(const Pointer& layer);
  // No refusals: for loading.
  void AppendChild(const Pointer& layer);
  // Refused (0) as AddChild and for an index beyond the child count.
  int32_t InsertChild(const Pointer& layer, int32_t index);
  // The same for the plug-in host, which also gets false for a child that is no layer.
  bool AddChild(const std::shared_ptr<QVLayerInterface>& child) override;
  bool InsertChild(const std::shared_ptr<QVLayerInterface>& child, int32_t index) override;
  int32_t RemoveChild(const QVLayer* layer, int32_t mark);
  Pointer GetParent() const { return m_parent.lock(); }
  int32_t IsRoot() const { return m_parent.expired() ? 1 : 0; }
  int32_t IsStatusLockedInTree();
  int32_t IsStatusFlag1InTree();
  int32_t IsStatusFlag2InTree();
  int32_t IsTypeFlag400Clear();
  int32_t IsEditableInTree();
  int32_t IsSelectedInTree() const;
  int32_t IsAncestorSelected(int32_t all) const;
  int32_t HasFolderFlag10InTree() const;
  int32_t IsVisibleInCanvas() const;
  Pointer GetSiblingBelow() const;
  static Pointer GetNextRowDown(const Pointer& layer);
  static Pointer GetRowBelowSubtree(const Pointer& layer);
  static Pointer GetNextRowUp(const Pointer& layer);
  static Pointer GetLowestRow(Pointer layer);
  Pointer GetClippingBase() const;
  // Asked of the layer just below an insertion point: the new layer joins the clipping group
  // that runs across the point (1), or not (0).
  int32_t InheritClipping(QVLayer& newLayer) const;
  int32_t InheritClippingAt(int32_t index, QVLayer& newLayer) const;

  // Geometry (canvas pixels). Offsets of the layer and its pixels do not move folders.
  SPoint GetOffset() const override { return m_offset; }
  SPoint GetRenderOffscreenOffset() const override { return m_renderOffset; }
  SPoint GetMaskOffset() const override { return m_maskOffset; }
  SPoint GetMaskOffscreenOffset() const override { return m_maskOffscreenOffset; }
  SPoint GetRenderOrigin() const override;
  SPoint GetMaskPosition() const;
  SPoint GetMaskOrigin() const;
  SPoint GetMaskOriginInPixelOffscreen() const;
  // Empty without the offscreen, and when the bounds would not fit 32 bits.
  SRect GetRenderBounds() const;
  SRect GetMaskBounds() const;
  void SetOffset(const SPoint& point) override;
  // Not for folders.
  void MoveBy(const SPoint& delta) override;
  void SetRenderOffscreenOffset(const SPoint& point) override;
  void MoveRenderOffscreenBy(SPoint delta);
  void SetMaskOffset(const SPoint& point) override;
  void MoveMaskBy(SPoint delta);
  void MoveMaskOffscreenBy(SPoint delta);
  void SetMaskOffscreenOffset(const SPoint& point) override;
  int32_t GetMoveBounds(int32_t a, int32_t b, SPoint origin, const SRect& rect, SPoint delta, SRect& result);
  int32_t GetMaskMoveBounds(int32_t a, int32_t b, SPoint origin, const SRect& rect, SPoint delta,
                            SRect& result);
  // Cuts the pixel and mask offscreens down to the canvas (0, 0, width, height) by whole
  // blocks, moving their offscreen offsets so that the pixels kept stay in place, and gives a
  // clip-group buffer the canvas size; `changed` is set to 1 when any of it changed. 0 when
  // an offscreen in use cannot be trimmed.
  int32_t TrimOffscreensToCanvas(int32_t width, int32_t height, int32_t& changed);
  void CropToCanvas(int32_t width, int32_t height, bool& changed) override;
  // Canvas size through the kind's hooks when it has them, else the offscreens' own rules.
  int32_t ExtendToCanvas(int32_t width, int32_t height, int32_t extra, int32_t& changed);
  int32_t FitToCanvas(int32_t width, int32_t height, int32_t& changed, const std::shared_ptr<void>& context);
  int32_t FitToCanvasSimple(int32_t width, int32_t height, int32_t& changed) {
    return FitToCanvas(width, height, changed, nullptr);
  }
  // Canvas size and resolution. Offscreens that are caches (their content flag clear) grow
  // by whole blocks until they cover the canvas; painted ones stay. Always 1.
  int32_t ExtendOffscreensToCanvas(int32_t width, int32_t height, int32_t extra, int32_t& changed);
  // A cache laid out again at the size (its content is not kept).
  void RecreatePixelOffscreen(int32_t width, int32_t height);
  // The same offscreen object takes the new size and offset, its content shifted so that the
  // pixels keep their canvas positions; nothing when size and offset are already those.
  void ResizePixelOffscreen(int32_t width, int32_t height, SPoint offset, int32_t mipmapWidth,
                            int32_t mipmapHeight);
  void ResizeMaskOffscreen(int32_t width, int32_t height, SPoint offset, int32_t mipmapWidth,
                           int32_t mipmapHeight);
  // Scales the layer from the old canvas size to the new one: positions rounded half away
  // from zero, painted content resampled with the interpolation, caches laid out again over
  // the canvas. Nothing from an old size of 0.
  void Resample(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight,
                int32_t interpolation, int32_t reducedLevels);
  // Merges the mask into painted pixels: each alpha v becomes m v / max (64-bit integer
  // arithmetic), m = 0 over mask blocks never written; a mask shown in colour (1503, allowed
  // by 1504) is merged as it is shown, cut at its threshold. 0, changing nothing, without a painted
  // mask and painted pixels or when their channel widths differ.
  int32_t ApplyMask();
  // Narrows a canvas rectangle (at the scale) to what the masks of this layer and its
  // folders let through; 1 when something is left.
  int32_t ClipRectToMasks(SRect& rect, double scale);

  // Rasters. A mip-map's level 0 is the matching offscreen itself.
  OffscreenPointer GetRenderOffscreen() const override { return m_renderOffscreen; }
  OffscreenPointer GetMaskOffscreen() const { return m_maskOffscreen; }
  MipmapPointer GetRenderMipmap() const override { return m_renderMipmap; }
  MipmapPointer GetMaskMipmap() const override { return m_maskMipmap; }
  int32_t GetPixelFormat() const;
  void SetRenderOffscreen(const OffscreenPointer& offscreen, int32_t content);
  void SetMaskOffscreen(const OffscreenPointer& offscreen, int32_t content);
  // Thumbnails.
  ThumbnailPointer GetRenderThumbnail() const { return m_renderThumbnail; }
  ThumbnailPointer GetMaskThumbnail() const { return m_maskThumbnail; }
  void SetRenderThumbnail(const ThumbnailPointer& thumbnail) { m_renderThumbnail = thumbnail; }
  void DropRenderThumbnail() { m_renderThumbnail.reset(); }
  // A thumbnail bound to the raster's mip-map while the raster exists, none without it;
  // a kind's hook takes the set-up over.
  void SetupRenderThumbnail();
  void SetupMaskThumbnail();
  void InvalidateRenderThumbnail(int32_t kind);
  void SetThumbnailCanvasSize(int32_t width, int32_t height);
  // Passes the kind's colour parameters (12, 10 and 11) to the render thumbnail.
  void ApplyThumbnailColors();

  // Change propagation. A changed rectangle of an offscreen (its own coordinates) marks the
  // raster's mip-map (mode 0: reduced levels only, the offscreen was painted; mode 1: level 0
  // too, it is a cache) and thumbnail, then travels up the tree; the answer is the rectangle
  // as widened on the way, in the offscreen's coordinates.
  SRect NotifyOffscreenChanged(const SRect& rect, const QVVOffscreen* offscreen, int32_t mode);
  SRect NotifyPaintedRect(const SRect& rect, const QVVOffscreen* offscreen) {
    return NotifyOffscreenChanged(rect, offscreen, 0);
  }
  SRect NotifyRenderedRect(const SRect& rect, const QVVOffscreen* offscreen) {
    return NotifyOffscreenChanged(rect, offscreen, 1);
  }
  void NotifyWholeRaster(int32_t mask);
  // Marks this layer's own raster only (a layer computed from the layers below it).
  SRect NotifyDerivedChanged(const SRect& rect, const QVVOffscreen* offscreen);
  // On a folder: a canvas rectangle changed in `child` (null: in all of them).
  SRect PropagateChildChange(const SRect& rect, const QVLayer* child, int32_t up);
  void RefreshFolderCaches();
  void NotifyDependents(const SRect& rect);

  // Mip-maps of other objects that follow this layer's pixels; held weakly, each once.
  void AddDependentMipmap(const MipmapPointer& mipmap) override;
  void RemoveDependentMipmap(const QVMipmap* mipmap) override;
  void PruneDependentMipmaps() override;
  size_t GetDependentCount() const { return m_dependents.size(); }
  // Recomputes the dirty blocks of the level for the zoom over a rectangle in canvas
  // coordinates of that level.
  void UpdateRenderMipmap(const SRect& levelRect, double zoomPercent) override;
  // A single-channel mask of the size with a black band (the columns from 0 to width - band
  // with fillLeft, else the last band columns); nothing when the layer has a mask.
  void CreateLayerMask(int32_t width, int32_t height, int32_t channelBytes, int32_t oneBit, int32_t fillLeft,
                       int32_t band, int32_t reducedLevels);
  // The composition buffer kept while this layer is the base of a clipping group.
  OffscreenPointer GetClipGroupOffscreen() const { return m_clipGroupOffscreen; }
  MipmapPointer GetClipGroupMipmap() const { return m_clipGroupMipmap; }
  void CreateClipGroupOffscreen(int32_t width, int32_t height, int32_t channelBytes);
  void DropClipGroupOffscreen();
  void ResizeClipGroupOffscreen(int32_t width, int32_t height);
  // Shows another layer's pixels (or, with fromMask, its mask) without copying them.
  void ShareRasterOf(const QVLayer& source, int32_t fromMask);
  void ShareMaskOf(const QVLayer& source, int32_t fromMask);
  // Mip-map upkeep for a canvas size; each acts only on the mip-maps present.
  static void ResetMipmap(const MipmapPointer& mipmap, int32_t width, int32_t height);
  static void ResetMipmapLevels(const MipmapPointer& mipmap, int32_t width, int32_t height, int32_t reduced);
  void UpdateMipmaps(int32_t width, int32_t height);
  void ReduceMipmaps(int32_t width, int32_t height);
  // A new offscreen of the document's "Offscreen" scheme owned by this layer.
  OffscreenPointer NewOffscreen();

  // Storage.
  static std::shared_ptr<QVElementScheme> RegisterScheme(
      const std::shared_ptr<QVElementSchemeArray>& schemes);
  // Writes the row; with keep 0 the layer counts as saved afterwards.
  void Save(QVDB& database, QVDBTable& table, int32_t keep, uint32_t nextIndex, uint32_t firstChildIndex);
  // Reads the row of the index with the kinds' parameter blocks; empty when there is none.
  static Pointer CreateFromRow(QVDB& database, QVDBTable& table, const std::shared_ptr<QVElement>& owner,
                               const std::shared_ptr<QVElementScheme>& scheme, int32_t index,
                               uint32_t& nextIndex, uint32_t& firstChildIndex, int32_t thumbnailWidth = 0,
                               int32_t thumbnailHeight = 0);
  // One step for the layer and what its kinds report, for the progress of a save.
  int32_t CountProgressSteps();
  // The kinds' own per-layer steps of a document save and load, beside the row: each kind
  // receives this layer, the database as its writer or reader and the save's progress.
  void SaveKindData(QVDB& database, const std::shared_ptr<QVProgress>& progress);
  void LoadKindData(QVDB& database, const std::shared_ptr<QVProgress>& progress);
  // Replaces the whole "ModelData3D" table by this layer's one row of entries (none for an
  // empty list).
  void WriteModelData(QVDB& database, const std::vector<std::shared_ptr<QVData>>& entries);
  // Appends the stored entries; a damaged blob throws QVException 1 keeping what was read.
  static void ReadModelData(const QVLayer& layer, QVDB& database, std::vector<std::shared_ptr<QVData>>& list);

 private:
  static void SetBits(uint32_t& word, uint32_t mask, int32_t on) {
    word = on ? (word | mask) : (word & ~mask);
  }
  static Pointer Make(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                      int32_t index);
  int SetLockBit(uint32_t bit, int32_t on);
  // The rectangle shifted by the origin and widened towards the delta; 0 for an empty one.
  static int32_t SweptBounds(SPoint origin, const SRect& rect, SPoint delta, SRect& result);
  // Narrows the rectangle by this layer's own mask, when it is in effect.
  void ClipRectToOwnMask(SRect& rect, double scale) const;
  void InvalidateMaskThumbnail();
  // Resizes one raster in place, shifting its content (see ResizePixelOffscreen).
  void ResizeRaster(const OffscreenPointer& offscreen, const MipmapPointer& mipmap, int32_t width,
                    int32_t height, SPoint& offset, SPoint newOffset, int32_t mipmapWidth,
                    int32_t mipmapHeight);
  // Trims one offscreen lying at the canvas origin to the canvas; its offset follows the trim.
  static int32_t TrimToCanvas(const OffscreenPointer& offscreen, const MipmapPointer& mipmap, int64_t originX,
                              int64_t originY, int32_t width, int32_t height, SPoint& offset,
                              int32_t& changed);
  // An offscreen another element owns becomes this layer's element of the "Offscreen" scheme.
  void TakeOver(QVVOffscreen& offscreen);
  // Copies the source raster into the pixels or mask, keeping an offscreen already there;
  // without a source the raster and its mip-map go.
  void CopyRasterFrom(const OffscreenPointer& source, bool mask);
  int32_t IsStatusLockedOnPath() const;
  int32_t TakesPartInClipping() const;
  int32_t IntegerParameter(int32_t id) const;
  // Marks the raster's mip-map and thumbnail and widens by hook 84 (steps shared by the
  // change notifications); `shift` gets the raster's canvas origin.
  SRect MarkRasterChanged(const SRect& rect, const QVVOffscreen* offscreen, int32_t mode, SPoint& shift);
  void Serialize(QVDB& database, QVDBTable& table, QVDBTableRow& row, bool full, uint32_t nextIndex,
                 uint32_t firstChildIndex, int32_t keep);
  void Load(QVDB& database, QVDBTable& table, QVDBTableRow& row, uint32_t& nextIndex,
            uint32_t& firstChildIndex, int32_t thumbnailWidth, int32_t thumbnailHeight);
  ThumbnailPointer LoadThumbnail(QVDB& database, uint32_t link, const MipmapPointer& mipmap);
  void SetupThumbnail(ThumbnailPointer& thumbnail, const OffscreenPointer& offscreen,
                      const MipmapPointer& mipmap, int32_t hook);
  // Gives this layer's thumbnail of the raster the size of the source's.
  static void CopyThumbnailSize(const ThumbnailPointer& from, const ThumbnailPointer& to);
  MipmapPointer LoadMipmap(QVDB& database, uint32_t link);
  // Installs a copy of `source` (contents too, or layout only) as pixels or mask.
  void CopyRaster(const QVVOffscreen& source, bool mask, bool contents);

  std::weak_ptr<QVLayer> m_self;
  int32_t m_changeCount = 0;
  std::map<int32_t, std::any> m_parameters;
  std::set<int32_t> m_removedParameters;
  OffscreenPointer m_renderOffscreen;
  OffscreenPointer m_maskOffscreen;
  MipmapPointer m_renderMipmap;
  MipmapPointer m_maskMipmap;
  OffscreenPointer m_clipGroupOffscreen;
  MipmapPointer m_clipGroupMipmap;
  ThumbnailPointer m_renderThumbnail;
  ThumbnailPointer m_maskThumbnail;
  std::vector<std::weak_ptr<QVMipmap>> m_dependents;
  QVString m_name;
  uint32_t m_layerType = 0;
  int32_t m_layerClass = 0;
  uint32_t m_status = 0;
  uint32_t m_select = 0;
  uint32_t m_visibility = 1;
  uint32_t m_lock = 0;
  uint32_t m_clip = 0;
  uint32_t m_masking = 0;
  SPoint m_offset;
  SPoint m_renderOffset;
  SPoint m_maskOffset;
  SPoint m_maskOffscreenOffset;
  int32_t m_opacity = 256;
  int32_t m_composite = 0;
  uint32_t m_usePaletteColor = 0;
  QVRGBColor m_paletteColor;
  uint32_t m_folder = 0;
  int32_t m_preferredEditTarget = 1;
  std::weak_ptr<QVLayer> m_parent;
  std::vector<Pointer> m_children;
};

}  // namespace Quivane
