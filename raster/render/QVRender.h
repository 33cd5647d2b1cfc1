#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "appcore/SRectD.h"
#include "foundation/QVCriticalSection.h"
#include "foundation/QVString.h"
#include "raster/SAffineMatrix.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/render/QVRenderVOffscreen.h"
#include "raster/render/RenderGeometry.h"
#include "raster/render/SRenderBackground.h"

namespace Quivane {

// What a renderer needs of the document object a view shows: the render mip-map of its
// canvas's root layer (empty when it has no canvas) and its own mip-map.
class QVRenderDocument {
 public:
  virtual ~QVRenderDocument() = default;
  virtual QVMipmap::Pointer GetCanvasRenderMipmap() const = 0;
  virtual QVMipmap::Pointer GetOwnMipmap() const = 0;
};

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
class QVRender {
 public:
  QVRender();
  virtual ~QVRender();
  QVRender(const QVRender&) = delete;
  QVRender& operator=(const QVRender&) = delete;

  // Binds the document: its canvas's render mip-map, or without a canvas its own mip-map.
  void SetTarget(const QVRenderDocument& target);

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
  void SetScrollOffset(SPoint offset) { m_scrollOffset = offset; }
  SPoint GetScrollOffset() const { return m_scrollOffset; }
  void SetBackground(const SRenderBackground& background) { m_background = background; }
  const SRenderBackground& GetBackground() const { return m_background; }
  // Every block of every level of the composite becomes dirty.
  void InvalidateComposite();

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

 private:
  // Whether conversions between canvas, level and render space apply.
  bool HasLevel() const { return m_source && m_level >= 0; }
  QVVOffscreen::Pointer GetLevelOffscreen() const;

  QVMipmap::Pointer m_source;
  QVMipmap::Pointer m_composite;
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
