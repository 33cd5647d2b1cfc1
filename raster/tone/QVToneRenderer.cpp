#include "raster/tone/QVToneRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tone/QVToneDraw.h"
#include "raster/tone/SToneDrawParameter.h"
#include "raster/tone/SToneExtra.h"
#include "raster/tone/SToneTransform.h"

namespace Quivane {

namespace {

constexpr int32_t kUncachedSlot = -99;

// Stores value when it differs; doubles differ also when either is NaN.
template <typename T>
void StoreChanged(T& stored, T value, bool& changed) {
  if (!(stored == value)) {
    stored = value;
    changed = true;
  }
}

int32_t MapKindCode(int32_t kindCode) {
  switch (kindCode) {
    case 100:
      return 1;
    case 200:
      return 2;
    case 300:
      return 3;
    default:
      return 0;
  }
}

SRect SourceRectFor(const SRect& block, const SToneTransform* transform) {
  if (transform == nullptr || transform->mapRect == nullptr) return block;
  SRect source;
  transform->mapRect(block, source, transform->userData);
  return source;
}

}  // namespace

int32_t GetToneCacheSlot(double scale) {
  if (std::isnan(scale) || scale >= 1.0) return 0;
  double power = 0.5;
  for (int32_t slot = -1; slot >= -5; --slot, power /= 2.0) {
    if (scale == power) return slot;
  }
  return kUncachedSlot;
}

QVToneRenderer::QVToneRenderer() : QVToneRenderer([] { return std::make_unique<QVToneDraw>(); }) {}

QVToneRenderer::QVToneRenderer(DrawFactory drawFactory) : m_drawFactory(std::move(drawFactory)) {}

void QVToneRenderer::SetParameters(int32_t sourceKind, int32_t mode, int32_t screeningType,
                                   int32_t scaleWithView, double resolution, int32_t density, int32_t opacity,
                                   int32_t applyOpacity, double lineFrequency, int32_t angle,
                                   int32_t noiseSize, int32_t noiseDW) {
  bool changed = false;
  StoreChanged(m_tone.sourceKind, sourceKind, changed);
  StoreChanged(m_tone.mode, mode, changed);
  StoreChanged(m_tone.screeningType, screeningType, changed);
  StoreChanged(m_tone.scaleWithView, scaleWithView, changed);
  StoreChanged(m_tone.resolution, resolution, changed);
  StoreChanged(m_tone.density, std::clamp(density, 0, 100), changed);
  StoreChanged(m_tone.opacity, std::clamp(opacity, 0, 256), changed);
  StoreChanged(m_tone.applyOpacity, applyOpacity, changed);
  // A NaN frequency is kept as it is (clamp leaves it), and then always counts as a change.
  StoreChanged(m_tone.lineFrequency, std::clamp(lineFrequency, 5.0, 85.0), changed);
  StoreChanged(m_tone.angle, std::clamp(angle, 0, 359), changed);
  StoreChanged(m_tone.noiseSize, std::clamp(noiseSize, 10, 1000), changed);
  StoreChanged(m_tone.noiseDW, std::clamp(noiseDW, 0, 1000), changed);
  if (!changed) return;
  for (QVToneWorkData& workData : m_workData) workData.rebuildMark = 1;
}

void QVToneRenderer::FillParameter(SToneDrawParameter& parameter, const SRenderRequest& request,
                                   const SToneColor& color) const {
  parameter.Reset();
  parameter.kindCode = MapKindCode(request.kindCode);
  parameter.transform = request.transform;
  parameter.originX = request.originX;
  parameter.originY = request.originY;
  parameter.referencePoints = m_referencePoints;
  parameter.scalePercent = request.scale * 100.0;
  parameter.color = color;
  parameter.outputMode = request.outputMode;
  parameter.edgeMode = request.edgeSwitch != 0 ? 2 : 0;
  parameter.dither = request.ditherSwitch;
  if (request.extra != nullptr) {
    parameter.hasExtraList = 1;
    parameter.extraHeader = request.extra->header;
    parameter.extraEntries = request.extra->entries;
  }
}

void QVToneRenderer::Render(QVVOffscreen* source, QVVOffscreen* destination, const SRect& rect,
                            const SRenderRequest& request) {
  SToneColor color;
  color.Set(0, 0, 0, 0);
  const int32_t slot = GetToneCacheSlot(request.scale);
  if (slot == kUncachedSlot) {
    RenderUncached(source, destination, rect, request, color);
    return;
  }
  SToneDrawParameter parameter;
  FillParameter(parameter, request, color);
  DrawBlocks(source, destination, rect, parameter, nullptr, m_workData.at(-slot), request.statistics);
}

void QVToneRenderer::RenderUncached(QVVOffscreen* source, QVVOffscreen* destination, const SRect& rect,
                                    const SRenderRequest& request, const SToneColor& color) {
  SToneDrawParameter parameter;
  FillParameter(parameter, request, color);

  // Only blocks that can take colour are drawn; a one-channel destination has none. Its
  // cursor still gives a pixel address, so the layout decides.
  SRect area;
  {
    QVVOffscreenAccessor probe(destination);
    QVVBlockGetter blocks(destination, rect);
    SRect block;
    while (blocks.Next(block) != 0) {
      if (probe.BeginRect(1, block) == 0) return;
      probe.MoveTo(block.left, block.top);
      if (probe.GetLayout().ChannelImageCount > 0 && probe.GetPixel() != nullptr) area.Union(block);
    }
  }
  if (area.Intersect(rect) == 0) return;

  QVToneWorkData workData;
  std::unique_ptr<QVToneDraw> draw = m_drawFactory();
  DrawBlocks(source, destination, area, parameter, draw.get(), workData, request.statistics);
}

void QVToneRenderer::DrawBlocks(QVVOffscreen* source, QVVOffscreen* destination, const SRect& rect,
                                SToneDrawParameter& parameter, QVToneDraw* sharedDraw,
                                QVToneWorkData& workData, int32_t* statistics) {
  QVVOffscreenAccessor destinationAccess(destination);
  QVVOffscreenAccessor sourceAccess(source);
  QVVBlockGetter blocks(destination, rect);
  SRect block;
  while (blocks.Next(block) != 0) {
    if (destinationAccess.BeginRect(1, block) == 0) break;
    if (source != nullptr && sourceAccess.BeginRect(0, SourceRectFor(block, parameter.transform)) == 0) break;
    parameter.blockRect = block;
    std::unique_ptr<QVToneDraw> ownDraw;
    QVToneDraw* draw = sharedDraw;
    if (draw == nullptr) {
      ownDraw = m_drawFactory();
      draw = ownDraw.get();
    }
    draw->Draw(sourceAccess, destinationAccess, parameter, m_tone, &workData, statistics);
  }
  destinationAccess.End();
  sourceAccess.End();
}

}  // namespace Quivane
