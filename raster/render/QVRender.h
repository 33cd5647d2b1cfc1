#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "appcore/SRectD.h"
#include "color/QVColorTranslation.h"
#include "foundation/QVCriticalSection.h"
#include "foundation/QVString.h"
#include "raster/SAffineMatrix.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/render/QVRenderCanvas.h"
#include "raster/render/QVRenderDocument.h"
#include "raster/render/QVRenderTarget.h"
#include "raster/render/QVRenderVOffscreen.h"
#include "raster/render/RenderGeometry.h"
#include "raster/render/SRenderBackground.h"

namespace Quivane {

class QVVOffscreenAccessor;
struct SCheckerBackground;

// The result of a transform computation: the level drawn from, the level-to-render matrix
// and the render pixels per level pixel.
struct SRenderTransform {
  int32_t level = -1;
  SAffineMatrix matrix;
  double scale = 1.0;
};

// Turns a canvas into the picture a view shows at any zoom, angle and mirroring. The source
// mip-map's level for the zoom is resampled into render space: the zoomed, rotated and
// mirrored level image, shifted so that its bounding box starts at (0, 0). The view cache
// lies in render space; the view shows render point p at p + D, D centring the picture in
// the view and adding the scroll offset. Setters only store; nothing redraws by itself.
//
// Two caches keep redraws cheap: the composite, a mip-map of the composed and
// colour-translated visible layers that the canvas's root layer marks dirty where pixels
// change, and the view cache, whose dirty blocks are resampled from the composite's level
// on a parallel loop. One update runs at a time (a second one returns at once); composition
// is serialised by the compose lock while resampling runs in parallel.
class QVRender {
 public:
  QVRender();
  virtual ~QVRender();
  QVRender(const QVRender&) = delete;
  QVRender& operator=(const QVRender&) = delete;

  // Binds the document: its canvas's root layer's render mip-map, with a new colour
  // translation; without a canvas only its own mip-map.
  void SetTarget(const QVRenderDocument& target);

  // Paints a view rectangle: the margins around the picture in the outside colour (with the
  // background on), the dirty cache blocks redrawn, then the cache pixels copied.
  void Draw(const QVRenderTarget& target, const SRect& rect);
  int32_t Update(const SRect& rect) { return UpdateBlocks(rect, m_quality); }
  // Redraws the dirty cache blocks meeting a render rectangle; 0 without drawing when
  // another update runs or there is no cache.
  int32_t UpdateBlocks(const SRect& rect, int32_t quality);
  // The render-space parts of the cache blocks meeting a view rectangle, clean ones too:
  // the work list of a progressive redraw.
  std::vector<SRect> GetBlockRects(const SRect& viewBounds, const SRect& rect) const;
  // Shows (with `force`, marks as changed) a view rectangle in the cache.
  void ExposeViewRect(const QVRenderTarget& target, const SRect& rect, int32_t force, int32_t move);
  // The number of threads redrawing n dirty parts: one fewer than the display threads, at
  // least one and at most the renderer's limit; below 2 the caller works alone.
  int32_t GetRedrawThreadCount(int32_t n) const;

  void SetCacheFormat(int32_t pixelType, int32_t channelBytes);
  void SetBackgroundEnabled(int32_t enabled) { m_backgroundEnabled = enabled; }
  void SetEdgeClamp(int32_t clamp) { m_edgeClamp = clamp; }
  void SetSimdKernelsAllowed(int32_t allowed) { m_simdAllowed = allowed; }
  void SetThreadLimit(int32_t limit) { m_threadLimit = limit; }
  void SetQuality(int32_t quality) { m_quality = quality; }
  void SetMaxLevel(int32_t level) { m_maxLevel = level; }
  // Rounded sizing: the picture is not centred while transformed and its size is rounded,
  // not enclosed.
  void SetRoundedSizing(int32_t rounded);
  void SetColorManagement(int32_t intent, int32_t moduleKind);
  void SetColorTranslationEnabled(int32_t enabled) { m_translationEnabled = enabled; }
  void SetProofProfile(const QVString& name);
  void SetSimulationCurves(int32_t enabled, const SSimulationChannelMaps& maps);
  void SetScrollOffset(SPoint offset) { m_scrollOffset = offset; }
  SPoint GetScrollOffset() const { return m_scrollOffset; }
  void SetBackground(const SRenderBackground& background) { m_background = background; }
  const SRenderBackground& GetBackground() const { return m_background; }
  // Every block of every level of the composite becomes dirty.
  void InvalidateComposite();
  // Has a layer bring its render mip-map up to date under a render rectangle, at the level
  // this renderer draws from; nothing without a layer.
  void PrepareLayerMipmap(const SRect& rect, const std::shared_ptr<QVRenderLayer>& layer) const;

  // Computes the transform and sizes the view cache (made on first use); nothing without a
  // source mip-map.
  void SetView(double zoom, double angle, int32_t mirrorH, int32_t mirrorV);
  SRenderTransform ComputeTransform(double zoom, double angle, int32_t mirrorH, int32_t mirrorV) const;
  SAffineMatrix GetCanvasToRenderMatrix(double zoom, double angle, int32_t mirrorH, int32_t mirrorV) const;
  SRenderSize GetRenderSizeFor(int32_t width, int32_t height, double zoom, double angle, int32_t mirrorH,
                               int32_t mirrorV) const;
  // 0, touching neither output, without a source mip-map or level.
  int32_t GetLevelTransform(double& levelScale, SAffineMatrix& matrix) const;
  SRenderSize GetRenderSize() const;
  SRenderSize GetLevelSize() const;

  SPointD CanvasToRender(SPointD p) const;
  SPointD RenderToCanvas(SPointD p) const;
  SPointD RenderToLevel(SPointD p) const;
  SRectD CanvasRectToRender(const SRectD& rect) const;
  SRectD RenderRectToCanvas(const SRectD& rect) const;
  SRect CanvasRectToRenderInt(const SRect& rect) const;
  SRect RenderRectToCanvasInt(const SRect& rect) const;
  SRect RenderRectToLevel(const SRect& rect) const;
  SPoint GetRenderToViewOffset(const SRect& viewBounds) const;
  SPoint RenderPointToView(const SRect& viewBounds, SPoint p) const;
  SPointD RenderPointToViewD(const SRect& viewBounds, SPointD p) const;
  SPointD ViewPointToRenderD(const SRect& viewBounds, SPointD p) const;
  SRect RenderRectToView(const SRect& viewBounds, const SRect& rect) const;
  SRect ViewRectToRender(const SRect& viewBounds, const SRect& rect) const;
  // Also cut to the render picture when there is a cache; all zeros when nothing remains.
  SRect ViewRectToRenderBounded(const SRect& viewBounds, const SRect& rect) const;

  int32_t GetLevel() const { return m_level; }
  double GetScale() const { return m_scale; }
  const SAffineMatrix& GetLevelToRenderMatrix() const { return m_levelToRender; }
  const SAffineMatrix& GetRenderToLevelMatrix() const { return m_renderToLevel; }
  const QVMipmap::Pointer& GetSourceMipmap() const { return m_source; }
  const QVRenderVOffscreen::Pointer& GetViewCache() const { return m_cache; }
  int32_t GetThreadLimit() const { return m_threadLimit; }
  int32_t IsBackgroundEnabled() const { return m_backgroundEnabled; }
  int32_t GetEdgeClamp() const { return m_edgeClamp; }
  int32_t AreSimdKernelsAllowed() const { return m_simdAllowed; }
  int32_t GetQuality() const { return m_quality; }
  int32_t GetColorIntent() const { return m_intent; }
  int32_t GetColorModuleKind() const { return m_moduleKind; }
  int32_t IsColorTranslationEnabled() const { return m_translationEnabled; }
  const QVString& GetProofProfile() const { return m_proofProfile; }
  int32_t HaveColorSettingsChanged() const { return m_settingsChanged; }
  int32_t HaveCurvesChanged() const { return m_curvesChanged; }
  const QVMipmap::Pointer& GetComposite() const { return m_composite; }
  const std::shared_ptr<QVColorTranslation>& GetColorTranslation() const { return m_translation; }

 private:
  // Whether conversions between canvas, level and render space apply.
  bool HasLevel() const { return m_source && m_level >= 0; }
  QVVOffscreen::Pointer GetLevelOffscreen() const;

  // Redraws the dirty part of the cache block holding the part's top-left; 0 leaves it dirty.
  int32_t DrawBlock(const SRect& part, int32_t quality);
  // Brings the composite up to date under a level rectangle; called under the compose lock.
  void ComposeLevelRect(const SRect& area);
  // The level image drawn from: the composite's when there is one, else the source's.
  QVVOffscreen::Pointer GetDrawnLevelOffscreen() const;
  QVColorTranslator* PrepareTranslation();
  void MatchComposite(QVRenderLayer* root);
  // The render-space parts of the cache blocks meeting a render rectangle.
  std::vector<SRect> CollectBlockParts(const QVRenderVOffscreen& cache, const SRect& rect) const;
  void ResampleBlock(QVVOffscreenAccessor& destination, const SRect& block, SPoint offset,
                     QVVOffscreenAccessor& source, const SCheckerBackground* checker, int32_t quality,
                     bool simd) const;

  std::weak_ptr<QVRenderCanvas> m_canvas;
  QVMipmap::Pointer m_source;
  QVMipmap::Pointer m_composite;
  std::weak_ptr<QVMipmap> m_workingMipmap;
  std::shared_ptr<QVColorTranslation> m_translation;
  std::weak_ptr<QVColorManagement> m_colorSettings;
  int32_t m_settingsChanged = 1;
  int32_t m_curvesChanged = 1;
  int32_t m_level = 0;
  SAffineMatrix m_levelToRender;
  SAffineMatrix m_renderToLevel;
  SPoint m_scrollOffset{0, 0};
  double m_scale = 1.0;
  SRenderBackground m_background;
  int32_t m_intent = 1;
  int32_t m_moduleKind = 2;
  int32_t m_translationEnabled = 0;
  QVString m_proofProfile;
  int32_t m_curvesEnabled = 0;
  SSimulationChannelMaps m_curveMaps{};
  QVRenderVOffscreen::Pointer m_cache;
  int32_t m_cachePixelType = 0x21;
  int32_t m_cacheChannelBytes = 1;
  int32_t m_backgroundEnabled = 1;
  int32_t m_edgeClamp = 0;
  int32_t m_simdAllowed = 1;
  int32_t m_threadLimit;
  int32_t m_quality = 0;
  int32_t m_maxLevel = -1;
  int32_t m_centred = 1;
  int32_t m_enclosingSize = 1;
  QVCriticalSection m_composeLock;
  std::atomic<int32_t> m_updateLock{0};
};

}  // namespace Quivane
