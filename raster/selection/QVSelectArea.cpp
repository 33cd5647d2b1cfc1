#include "raster/selection/QVSelectArea.h"

#include <cassert>
#include <cstdlib>
#include <utility>

#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVException.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenFill.h"
#include "raster/OffscreenSample.h"
#include "raster/QVProgress.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/mask/MaskExpandShrink.h"
#include "raster/selection/QVSelectionCanvas.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {

namespace {

struct SProgressServices {
  QVSelectArea::ProgressMaker maker;
  QVSelectArea::TextSource texts;
};

SProgressServices& ProgressServices() {
  static SProgressServices services;
  return services;
}

// A value is selected when it lies above half the channel maximum, rounded half up.
uint32_t HitThreshold(int32_t channelBytes) {
  return static_cast<uint32_t>(static_cast<double>(SampleMaximum(channelBytes)) / 2.0 + 0.50000001);
}

void GetFrameworkText(QVString& out, uint32_t id) {
  const SProgressServices& services = ProgressServices();
  if (services.texts) {
    services.texts(out, id);
    return;
  }
  try {
    QVResource::GetString(out, id, GetFrameworkResources());
  } catch (const QVException&) {
    out = QVString();  // no resource manager yet: the progress goes without a line
  }
}

}  // namespace

QVSelectArea::Pointer QVSelectArea::Create(const std::shared_ptr<QVSelectionCanvas>& canvas) {
  Pointer area(new QVSelectArea());
  area->m_weakSelf = area;
  const int32_t width = canvas->GetWidthPixels();
  const int32_t height = canvas->GetHeightPixels();
  area->m_maskLayer =
      canvas->CreateLayer(width, height, QVVOffscreen::kSingleChannel, canvas->GetChannelBytes());
  area->m_maskLayer->SetLayerTypeFlags(QVSelectionMaskLayer::kSelectionLayerFlag, 1);
  return area;
}

void QVSelectArea::SetProgressServices(ProgressMaker maker, TextSource texts) {
  ProgressServices() = SProgressServices{std::move(maker), std::move(texts)};
}

QVVOffscreen* QVSelectArea::GetMask() const { return m_maskLayer->GetRenderOffscreen().get(); }

SPoint QVSelectArea::GetOrigin() const { return m_maskLayer->GetRenderOrigin(); }

SRect QVSelectArea::GetBounds() const { return m_state != 0 ? m_bounds : SRect{}; }

int32_t QVSelectArea::UpdateBounds(const SRect* limit) {
  SRect found;
  if (GetMask()->GetContentBounds(found, limit) != 0 && !found.IsEmpty()) {
    m_bounds = found;
    m_state = 1;
    return 1;
  }
  m_bounds = SRect{};
  m_state = 0;
  return 0;
}

int32_t QVSelectArea::Contains(const SPoint& canvasPoint) const {
  if (m_state == 0) return 0;
  const SPoint origin = GetOrigin();
  const int32_t x = canvasPoint.x - origin.x;
  const int32_t y = canvasPoint.y - origin.y;
  if (x < m_bounds.left || x >= m_bounds.right || y < m_bounds.top || y >= m_bounds.bottom) return 0;
  if (m_state != 1) return 1;
  QVVOffscreen* mask = GetMask();
  if (!mask->HasBlockMemoryAt(x, y)) return 0;
  QVVOffscreenAccessor accessor(mask);
  if (accessor.BeginRect(0, SRect{x, y, x + 1, y + 1}) == 0 || accessor.MoveTo(x, y) == 0) return 0;
  const int32_t bytes = mask->GetChannelBytes();
  return LoadSample(accessor.GetAlpha(), bytes) > HitThreshold(bytes) ? 1 : 0;
}

void QVSelectArea::ResetMask(int32_t width, int32_t height, bool clear) {
  QVVOffscreen* mask = GetMask();
  if (mask->GetWidth() != static_cast<uint32_t>(width) ||
      mask->GetHeight() != static_cast<uint32_t>(height)) {
    mask->SetupSingleChannel(width, height, mask->GetChannelBytes());
  } else if (clear) {
    mask->ReleaseBlockBuffers();
  }
  m_maskLayer->SetOffset(SPoint{});
  m_maskLayer->SetRenderOffscreenOffset(SPoint{});
}

void QVSelectArea::SelectAll(int32_t width, int32_t height) {
  ResetMask(width, height, false);
  m_bounds = SRect{0, 0, width, height};
  FillOffscreenRect(*GetMask(), m_bounds, QVRGBColor::From8(255, 255, 255), nullptr);
  m_state = 2;
}

void QVSelectArea::Normalize(int32_t width, int32_t height) {
  QVVOffscreen* mask = GetMask();
  const SPoint origin = GetOrigin();
  if (origin == SPoint{} && mask->GetWidth() == static_cast<uint32_t>(width) &&
      mask->GetHeight() == static_cast<uint32_t>(height)) {
    return;
  }
  const QVVOffscreen::Pointer moved = QVVOffscreen::CreateShared();
  moved->CopyLayoutFrom(width, height, *mask);
  moved->CopyInitColorFrom(*mask);
  CopyOffscreenRect(moved.get(), m_bounds.left + origin.x, m_bounds.top + origin.y, m_bounds.GetWidth(),
                    m_bounds.GetHeight(), mask, m_bounds.left, m_bounds.top, 0);
  ReleaseEmptyBlocks(*moved);
  mask->CopyFrom(*moved);
  m_maskLayer->SetOffset(SPoint{});
  m_maskLayer->SetRenderOffscreenOffset(SPoint{});
  SRect bounds = m_bounds;
  bounds.Offset(origin.x, origin.y);
  if (m_state != 0 && bounds.Intersect(SRect{0, 0, width, height}) != 0) {
    m_bounds = bounds;
    m_state = 1;
  } else {
    m_bounds = SRect{};
    m_state = 0;
  }
}

int32_t QVSelectArea::TrimToCanvas(int32_t width, int32_t height) {
  const SPoint before = m_maskLayer->GetRenderOffscreenOffset();
  bool changed = false;
  m_maskLayer->CropToCanvas(width, height, changed);
  if (changed) {
    const SPoint after = m_maskLayer->GetRenderOffscreenOffset();
    m_bounds.Offset(before.x - after.x, before.y - after.y);
  }
  if (m_state == 2) m_state = 1;
  return m_state;
}

void QVSelectArea::Invert(int32_t width, int32_t height) {
  if (m_state == 0) return;
  QVVOffscreen* mask = GetMask();
  if (!(GetOrigin() == SPoint{}) || mask->GetWidth() > static_cast<uint32_t>(width) ||
      mask->GetHeight() > static_cast<uint32_t>(height)) {
    Normalize(width, height);
  }
  {
    const SRect area{0, 0, width, height};
    QVVOffscreenAccessor accessor(mask);
    if (accessor.BeginRect(1, area) == 0) return;
    const int32_t bytes = mask->GetChannelBytes();
    const uint32_t full = SampleMaximum(bytes);
    QVVBlockGetter parts(accessor);
    SRect part;
    while (parts.Next(part) != 0) {
      const int32_t index = mask->GetBlockIndex(part.left, part.top);
      const bool wholeBlock = part == mask->GetBlockRect(index);
      const bool empty = !mask->HasBlockMemory(index);
      if (accessor.MoveTo(part.left, part.top) == 0) continue;
      const int32_t step = accessor.GetAlphaStep();
      const int32_t rowBytes = accessor.GetAlphaRowBytes();
      for (int32_t row = 0; row < part.GetHeight(); ++row) {
        uint8_t* at = accessor.GetAlpha() + static_cast<size_t>(row) * rowBytes;
        for (int32_t i = 0; i < part.GetWidth(); ++i, at += step) {
          // A block that had no memory was all zero, so every value becomes M.
          StoreSample(at, empty && wholeBlock ? full : full - LoadSample(at, bytes), bytes);
        }
      }
    }
  }
  UpdateBounds();
}

int32_t QVSelectArea::Grow(int32_t width, int32_t height, int32_t amount, int32_t shape, int32_t edge) {
  if (m_state == 0 || amount == 0) return 0;
  Normalize(width, height);
  const QVVOffscreen::Pointer mask = m_maskLayer->GetRenderOffscreen();
  const SRect canvas{0, 0, width, height};
  const int32_t radius = std::abs(amount);
  std::shared_ptr<QVProgress> progress;
  if (ProgressServices().maker) progress = ProgressServices().maker(1, 1);
  if (progress) {
    progress->SetLimit(CountMaskBlocks(mask, canvas, m_bounds, radius));
    progress->SetPosition(0);
  }
  QVString text;
  GetFrameworkText(text, amount < 0 ? kShrinkTextId : kExpandTextId);
  if (progress) progress->SetText(text);
  const int32_t done = amount < 0 ? ShrinkMask(mask, canvas, m_bounds, radius, shape, edge, progress)
                                  : ExpandMask(mask, canvas, m_bounds, radius, shape, progress);
  if (done == 0) return 0;
  UpdateBounds();
  return 1;
}

void QVSelectArea::Assign(const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SPoint& offset,
                          int32_t width, int32_t height) {
  ResetMask(width, height, true);
  CopyOffscreenRect(GetMask(), sourceRect.left + offset.x, sourceRect.top + offset.y, sourceRect.GetWidth(),
                    sourceRect.GetHeight(), source.get(), sourceRect.left, sourceRect.top, 0);
  SRect limit = sourceRect;
  limit.Offset(offset.x, offset.y);
  UpdateBounds(&limit);
}

}  // namespace Quivane
