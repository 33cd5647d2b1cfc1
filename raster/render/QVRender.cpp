#include "raster/render/QVRender.h"

#include <algorithm>

#include "raster/render/DisplaySettings.h"
#include "raster/render/QVRenderLayer.h"

namespace Quivane {
namespace {

SRectD ToRectD(const SRect& rect) {
  return SRectD{SPointD{static_cast<double>(rect.left), static_cast<double>(rect.top)},
                SPointD{static_cast<double>(rect.right), static_cast<double>(rect.bottom)}};
}

SRectD LevelBounds(const QVVOffscreen& level) {
  return SRectD{SPointD{0, 0},
                SPointD{static_cast<double>(level.GetWidth()), static_cast<double>(level.GetHeight())}};
}

// The bounding box of the rectangle's corners mapped one by one.
template <typename Map>
SRectD MapBounds(const SRectD& rect, Map map) {
  SPointD corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = map(rect.GetCorner(i));
  return SRectD::GetPointsBounds(corners, 4);
}

SPointD Scaled(SPointD p, double k) { return SPointD{p.x * k, p.y * k}; }

}  // namespace

QVRender::QVRender() : m_threadLimit(GetDisplayThreadCount()) {}

QVRender::~QVRender() {
  m_source.reset();
  m_composite.reset();
  m_cache.reset();
}

void QVRender::SetTarget(const QVRenderDocument& target) {
  const std::shared_ptr<QVRenderCanvas> canvas = target.GetCanvas();
  if (!canvas) {
    m_source = target.GetOwnMipmap();
    return;
  }
  const std::shared_ptr<QVRenderLayer> root = canvas->GetRootLayer();
  m_source = root ? root->GetRenderMipmap() : nullptr;
  m_canvas = canvas;
  m_workingMipmap = target.GetRenderMipmap();
  m_colorSettings = target.GetColorSettings();
  m_translation = std::make_shared<QVColorTranslation>();
  m_translation->SetModuleKind(m_moduleKind);
  if (const std::shared_ptr<QVColorManagement> settings = m_colorSettings.lock())
    m_translation->SetColorSource(settings);
}

void QVRender::SetCacheFormat(int32_t pixelType, int32_t channelBytes) {
  m_cachePixelType = pixelType;
  m_cacheChannelBytes = channelBytes;
}

void QVRender::SetRoundedSizing(int32_t rounded) {
  m_centred = rounded != 0 ? 0 : 1;
  m_enclosingSize = rounded != 0 ? 0 : 1;
}

void QVRender::SetColorManagement(int32_t intent, int32_t moduleKind) {
  m_intent = intent;
  m_moduleKind = moduleKind;
  m_settingsChanged = 1;
}

void QVRender::SetProofProfile(const QVString& name) {
  m_proofProfile = name;
  m_settingsChanged = 1;
}

void QVRender::SetSimulationCurves(int32_t enabled, const SSimulationChannelMaps& maps) {
  m_curvesEnabled = enabled;
  m_curveMaps = maps;
  m_curvesChanged = 1;
}

void QVRender::InvalidateComposite() {
  if (!m_composite || m_composite->GetLevelCount() == 0) return;
  const QVVOffscreen::Pointer base = m_composite->GetBaseOffscreen();
  if (base) m_composite->InvalidateRect(base->GetBounds(), true);
}

void QVRender::PrepareLayerMipmap(const SRect& rect, const std::shared_ptr<QVRenderLayer>& layer) const {
  if (layer) layer->UpdateRenderMipmap(RenderRectToLevel(rect), GetLevelScalePercent(m_level));
}

QVVOffscreen::Pointer QVRender::GetLevelOffscreen() const {
  if (!HasLevel() || m_level >= m_source->GetLevelCount()) return nullptr;
  return m_source->GetLevelOffscreen(m_level);
}

SRenderTransform QVRender::ComputeTransform(double zoom, double angle, int32_t mirrorH,
                                            int32_t mirrorV) const {
  SRenderTransform result;
  if (!m_source) return result;
  result.level = m_source->GetLevelForScale(zoom);
  if (m_maxLevel >= 0 && m_maxLevel < result.level) result.level = m_maxLevel;
  if (result.level < 0) return result;
  const QVVOffscreen::Pointer level = m_source->GetLevelOffscreen(result.level);
  const QVVOffscreen::Pointer base = m_source->GetBaseOffscreen();
  result.scale = zoom / 100.0 / GetLevelScale(result.level);
  double cx = 0.0;
  double cy = 0.0;
  if (m_centred != 0) {
    cx = GetLevelScale(result.level) * base->GetWidth() * 0.5;
    cy = GetLevelScale(result.level) * base->GetHeight() * 0.5;
  }
  const double sx = mirrorH != 0 ? -result.scale : result.scale;
  const double sy = mirrorV != 0 ? -result.scale : result.scale;
  SAffineMatrix& m = result.matrix;
  m = SAffineMatrix{sx, 0, -cx * sx, 0, sy, -cy * sy};
  m.Rotate(angle);
  m.tx += cx;
  m.ty += cy;
  const SRectD bounds = SAffineMatrix::TransformBounds(LevelBounds(*level), m);
  m.tx -= bounds.leftTop.x;
  m.ty -= bounds.leftTop.y;
  return result;
}

void QVRender::SetView(double zoom, double angle, int32_t mirrorH, int32_t mirrorV) {
  if (!m_source) return;
  const SRenderTransform transform = ComputeTransform(zoom, angle, mirrorH, mirrorV);
  m_level = transform.level;
  m_levelToRender = transform.matrix;
  m_levelToRender.Invert(m_renderToLevel);
  m_levelToRender.RoundEntries();
  m_renderToLevel.RoundEntries();
  m_scale = transform.scale;
  const QVVOffscreen::Pointer level = GetLevelOffscreen();
  const SRenderSize size =
      level ? GetRoundedSize(SAffineMatrix::TransformBounds(LevelBounds(*level), m_levelToRender),
                             m_enclosingSize != 0)
            : SRenderSize{};
  if (!m_cache) m_cache = QVRenderVOffscreen::CreateShared(m_cacheChannelBytes, m_cachePixelType);
  m_cache->SetSize(size.width, size.height);
}

SAffineMatrix QVRender::GetCanvasToRenderMatrix(double zoom, double angle, int32_t mirrorH,
                                                int32_t mirrorV) const {
  const SRenderTransform transform = ComputeTransform(zoom, angle, mirrorH, mirrorV);
  const double k = GetLevelScale(transform.level);
  SAffineMatrix result;
  SAffineMatrix::Multiply(result, SAffineMatrix{k, 0, 0, 0, k, 0}, transform.matrix);
  result.RoundEntries();
  return result;
}

SRenderSize QVRender::GetRenderSizeFor(int32_t width, int32_t height, double zoom, double angle,
                                       int32_t mirrorH, int32_t mirrorV) const {
  const SRectD canvas{SPointD{0, 0}, SPointD{static_cast<double>(width), static_cast<double>(height)}};
  return GetRoundedSize(
      SAffineMatrix::TransformBounds(canvas, GetCanvasToRenderMatrix(zoom, angle, mirrorH, mirrorV)),
      m_enclosingSize != 0);
}

int32_t QVRender::GetLevelTransform(double& levelScale, SAffineMatrix& matrix) const {
  if (!HasLevel()) return 0;
  levelScale = GetLevelScale(m_level);
  matrix = m_levelToRender;
  return 1;
}

SRenderSize QVRender::GetRenderSize() const {
  if (m_cache) return SRenderSize{m_cache->GetBounds().right, m_cache->GetBounds().bottom};
  return GetLevelSize();
}

SRenderSize QVRender::GetLevelSize() const {
  const QVVOffscreen::Pointer level = GetLevelOffscreen();
  if (!level) return SRenderSize{};
  return SRenderSize{static_cast<int32_t>(level->GetWidth()), static_cast<int32_t>(level->GetHeight())};
}

SPointD QVRender::CanvasToRender(SPointD p) const {
  if (!HasLevel()) return p;
  return m_levelToRender.Apply(Scaled(p, GetLevelScale(m_level)));
}

SPointD QVRender::RenderToCanvas(SPointD p) const {
  if (!HasLevel()) return p;
  return Scaled(m_renderToLevel.Apply(p), 1.0 / GetLevelScale(m_level));
}

SPointD QVRender::RenderToLevel(SPointD p) const {
  if (!HasLevel()) return p;
  return m_renderToLevel.Apply(p);
}

SRectD QVRender::CanvasRectToRender(const SRectD& rect) const {
  if (!HasLevel()) return rect;
  return MapBounds(rect, [this](SPointD p) { return CanvasToRender(p); });
}

SRectD QVRender::RenderRectToCanvas(const SRectD& rect) const {
  if (!HasLevel()) return rect;
  return MapBounds(rect, [this](SPointD p) { return RenderToCanvas(p); });
}

SRect QVRender::CanvasRectToRenderInt(const SRect& rect) const {
  if (!HasLevel()) return rect;
  return CanvasRectToRender(ToRectD(rect)).GetEnclosingRect();
}

SRect QVRender::RenderRectToCanvasInt(const SRect& rect) const {
  if (!HasLevel()) return rect;
  return RenderRectToCanvas(ToRectD(rect)).GetEnclosingRect();
}

SRect QVRender::RenderRectToLevel(const SRect& rect) const {
  if (!HasLevel()) return rect;
  return MapBounds(ToRectD(rect), [this](SPointD p) { return RenderToLevel(p); }).GetEnclosingRect();
}

SPoint QVRender::GetRenderToViewOffset(const SRect& viewBounds) const {
  const SRenderSize size = GetRenderSize();
  const SPoint view = viewBounds.GetCenter();
  const SPoint picture = SRect{0, 0, size.width, size.height}.GetCenter();
  return SPoint{view.x - picture.x + m_scrollOffset.x, view.y - picture.y + m_scrollOffset.y};
}

SPoint QVRender::RenderPointToView(const SRect& viewBounds, SPoint p) const {
  const SPoint d = GetRenderToViewOffset(viewBounds);
  return SPoint{p.x + d.x, p.y + d.y};
}

SPointD QVRender::RenderPointToViewD(const SRect& viewBounds, SPointD p) const {
  const SPoint d = GetRenderToViewOffset(viewBounds);
  return SPointD{p.x + d.x, p.y + d.y};
}

SPointD QVRender::ViewPointToRenderD(const SRect& viewBounds, SPointD p) const {
  const SPoint d = GetRenderToViewOffset(viewBounds);
  return SPointD{p.x - d.x, p.y - d.y};
}

SRect QVRender::RenderRectToView(const SRect& viewBounds, const SRect& rect) const {
  const SPoint d = GetRenderToViewOffset(viewBounds);
  SRect moved = rect;
  moved.Offset(d.x, d.y);
  return moved;
}

SRect QVRender::ViewRectToRender(const SRect& viewBounds, const SRect& rect) const {
  const SPoint d = GetRenderToViewOffset(viewBounds);
  SRect moved = rect;
  moved.Offset(-d.x, -d.y);
  return moved;
}

SRect QVRender::ViewRectToRenderBounded(const SRect& viewBounds, const SRect& rect) const {
  SRect moved = ViewRectToRender(viewBounds, rect);
  if (m_cache && moved.Intersect(m_cache->GetBounds()) == 0) return SRect{};
  return moved;
}

}  // namespace Quivane
