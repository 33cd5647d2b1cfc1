#include "document/layer/QVLayer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "document/layer/QVParameterRecordBlock.h"
#include "raster/OffscreenFill.h"
#include "raster/QVVOffscreen.h"
#include "raster/layerparams/QVProjectParameterManager.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {
namespace {

std::shared_ptr<QVElementScheme> FindSchemeOf(const std::shared_ptr<QVElement>& owner, const char16_t* name) {
  const std::shared_ptr<QVElementScheme> ownerScheme = owner ? owner->GetScheme() : nullptr;
  const std::shared_ptr<QVElementSchemeArray> schemes = ownerScheme ? ownerScheme->GetSchemeArray() : nullptr;
  return schemes ? schemes->Find(QVString(name)) : nullptr;
}

// Sums of stored offsets and sizes, computed wide: a result outside 32 bits is no position.
bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

SRect BoundsAt(int64_t x, int64_t y, const QVVOffscreen* offscreen) {
  if (!offscreen) return {};
  const int64_t right = x + offscreen->GetWidth();
  const int64_t bottom = y + offscreen->GetHeight();
  if (!FitsInt32(x) || !FitsInt32(y) || !FitsInt32(right) || !FitsInt32(bottom)) return {};
  return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(right),
          static_cast<int32_t>(bottom)};
}

// Point sums wrap like the 32-bit arithmetic they stand for, without undefined behaviour.
SPoint Add(SPoint a, SPoint b) {
  return {static_cast<int32_t>(static_cast<uint32_t>(a.x) + static_cast<uint32_t>(b.x)),
          static_cast<int32_t>(static_cast<uint32_t>(a.y) + static_cast<uint32_t>(b.y))};
}
SPoint Sub(SPoint a, SPoint b) {
  return {static_cast<int32_t>(static_cast<uint32_t>(a.x) - static_cast<uint32_t>(b.x)),
          static_cast<int32_t>(static_cast<uint32_t>(a.y) - static_cast<uint32_t>(b.y))};
}

}  // namespace

QVLayer::QVLayer(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                 int32_t index)
    : QVElement(scheme, owner, index) {}

QVLayer::~QVLayer() = default;

QVLayer::Pointer QVLayer::Make(const std::shared_ptr<QVElementScheme>& scheme,
                               const std::shared_ptr<QVElement>& owner, int32_t index) {
  auto layer = std::make_shared<QVLayer>(scheme, owner, index);
  layer->m_self = layer;
  return layer;
}

QVLayer::Pointer QVLayer::Create(const std::shared_ptr<QVElement>& owner) {
  return Make(FindSchemeOf(owner, u"Layer"), owner, 0);
}

QVLayer::Pointer QVLayer::CreateRasterLayer(const std::shared_ptr<QVElement>& owner, int32_t width,
                                            int32_t height, const SLayerColorType& colorType,
                                            int32_t channelBytes, int32_t thumbnailWidth,
                                            int32_t thumbnailHeight) {
  Pointer layer = Create(owner);
  OffscreenPointer offscreen = layer->NewOffscreen();
  int32_t format = QVVOffscreen::kFourChannel;
  if (colorType.kind != 0)
    format = colorType.flag1 != 0 && colorType.flag2 != 0 ? QVVOffscreen::kGrayAlpha
                                                          : QVVOffscreen::kSingleChannel;
  const auto w = static_cast<uint32_t>(width);
  const auto h = static_cast<uint32_t>(height);
  if (colorType.kind == 2)
    offscreen->CreateBitPacked(w, h, format);
  else
    offscreen->Create(w, h, channelBytes, format);
  layer->SetRenderOffscreen(offscreen, 1);
  layer->SetThumbnailCanvasSize(thumbnailWidth, thumbnailHeight);
  layer->SetParameter(kBlockColorType, colorType);
  if (layer->m_renderThumbnail) layer->m_renderThumbnail->SetColorType(colorType);
  return layer;
}

QVLayer::Pointer QVLayer::CreateFolder(const std::shared_ptr<QVElement>& owner, int32_t width, int32_t height,
                                       int32_t channelBytes, int32_t thumbnailWidth,
                                       int32_t thumbnailHeight) {
  Pointer layer = Create(owner);
  layer->m_folder |= 0x1;
  layer->m_masking |= 0x20;
  if (width != 0 && height != 0) {
    OffscreenPointer cache = layer->NewOffscreen();
    cache->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), channelBytes,
                  QVVOffscreen::kFourChannel);
    layer->SetRenderOffscreen(cache, 0);
    layer->SetThumbnailCanvasSize(thumbnailWidth, thumbnailHeight);
  }
  return layer;
}

QVLayer::OffscreenPointer QVLayer::NewOffscreen() {
  const std::shared_ptr<QVElement> self = GetSharedThis();
  return QVVOffscreen::CreateShared(FindSchemeOf(GetModel(), u"Offscreen"), self, 0);
}

void QVLayer::RecordDeletion() {
  for (const Pointer& child : m_children) child->RecordDeletion();
  m_status |= kStatusRemoved;
  QVElement::RecordDeletion();
}

void QVLayer::CancelDeletion() {
  for (const Pointer& child : m_children) child->CancelDeletion();
  m_status &= ~kStatusRemoved;
  QVElement::CancelDeletion();
}

void QVLayer::NotifyModified() {
  ++m_changeCount;
  if (const std::shared_ptr<QVElement> owner = GetModel()) owner->NotifyModified();
}

int QVLayer::IsLocked() {
  for (const QVLayer* layer = this; layer;) {
    if (layer->IsLockedHere()) return 1;
    const Pointer parent = layer->GetParent();
    layer = parent.get();
  }
  return QVElement::IsLocked();
}

void QVLayer::RemoveParameter(int32_t id) {
  if (m_parameters.erase(id) != 0) m_removedParameters.insert(id);
}

void QVLayer::CopyPropertiesFrom(const QVLayer& source) {
  m_name = source.m_name;
  m_layerType = source.m_layerType;
  m_status = source.m_status;
  m_select = source.m_select;
  m_visibility = source.m_visibility;
  m_lock = source.m_lock;
  m_clip = source.m_clip;
  m_masking = source.m_masking;
  CopyOffsetsFrom(source);
  m_opacity = source.m_opacity;
  m_composite = source.m_composite;
  m_usePaletteColor = source.m_usePaletteColor;
  m_paletteColor = source.m_paletteColor;
  m_folder = source.m_folder;
  m_layerClass = source.m_layerClass;
}

void QVLayer::CopyOffsetsFrom(const QVLayer& source) {
  m_offset = source.m_offset;
  m_renderOffset = source.m_renderOffset;
  m_maskOffset = source.m_maskOffset;
  m_maskOffscreenOffset = source.m_maskOffscreenOffset;
}

int QVLayer::SetLockBit(uint32_t bit, int32_t on) {
  if (const int locked = IsLocked()) return locked;
  SetBits(m_lock, bit, on);
  return 0;
}

void QVLayer::SetFolderClosed(int32_t on) {
  if (IsFolder()) SetBits(m_folder, 0x10, on);
}

int32_t QVLayer::GetEditTargetKind() const {
  if (m_select & 0x2) return 1;
  return (m_select & 0x4) ? 2 : 0;
}

uint32_t QVLayer::IsTargetLinked() const {
  if (m_select & 0x2) return m_select & 0x100;
  if (m_select & 0x4) return m_select & 0x200;
  return 1;
}

uint32_t QVLayer::MaskMovesWithTarget() const {
  if (m_select & 0x2) return 1;
  if ((m_select & 0x4) == 0) return m_select & 0x100;
  return (m_select & 0x300) == 0x300 ? 1 : 0;
}

uint32_t QVLayer::RulerMovesWithTarget() const {
  if (m_select & 0x2) return (m_select & 0x300) == 0x300 ? 1 : 0;
  if ((m_select & 0x4) == 0) return m_select & 0x200;
  return 1;
}

void QVLayer::GetCompositeList(int32_t folder, std::vector<int32_t>& list) {
  if (folder) list.push_back(kCompositePassThrough);
  for (int32_t code : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14, 15, 16, 21}) list.push_back(code);
}

void QVLayer::GetAvailableComposites(std::vector<int32_t>& list) {
  if (QVProjectParameterManager::AllFactoriesAccept(m_self.lock()))
    GetCompositeList(IsFolder() ? 1 : 0, list);
}

int32_t QVLayer::IsPassThrough() const {
  // Effects are hooks their kind installs; a folder with one, or with a preview colour type,
  // composes on its own.
  if (m_composite != kCompositePassThrough || HasLinkedColorType() != 0) return 0;
  return HasParameter(kHookEffect1) || HasParameter(kHookEffect2) ? 0 : 1;
}

SLayerColorType QVLayer::GetColorType() const {
  if (const SLayerColorType* stored = FindParameter<SLayerColorType>(kBlockColorType)) return *stored;
  SLayerColorType type;
  if (!m_renderOffscreen) return type;
  const int32_t format = m_renderOffscreen->GetPixelFormat();
  if (format & 0x20)
    type = {0, 1, 1};
  else if (format & 0x10)
    type = {1, 1, 1};
  else if (format & 0x1)
    type = {1, 1, 0};
  if (m_renderOffscreen->IsBitPacked()) type.kind = 2;
  const QVRGBColor* color = FindParameter<QVRGBColor>(kParamThumbnailColor1);
  if (format == QVVOffscreen::kSingleChannel && IntegerParameter(kParamThumbnailColorSwitch) != 0 && color &&
      color->GetRed8() == 255 && color->GetGreen8() == 255 && color->GetBlue8() == 255) {
    type.flag1 = 0;
    type.flag2 = 1;
  }
  return type;
}

QVLayer::OffscreenPointer QVLayer::GetEditTarget(SPoint& origin) {
  if (!IsEditableInTree()) return nullptr;
  if (m_select & 0x6) {
    if ((m_select & 0x2) && (m_layerType & 0x2) && (m_visibility & 0x2) && m_maskOffscreen) {
      origin = GetMaskOrigin();
      return m_maskOffscreen;
    }
    return nullptr;
  }
  if ((m_layerType & 0x1) == 0 || !m_renderOffscreen) return nullptr;
  origin = GetRenderOrigin();
  return m_renderOffscreen;
}

int32_t QVLayer::IntegerParameter(int32_t id) const {
  const int32_t* value = FindParameter<int32_t>(id);
  return value ? *value : 0;
}

SPoint QVLayer::GetRenderOrigin() const { return Add(m_offset, m_renderOffset); }
SPoint QVLayer::GetMaskPosition() const { return Add(m_offset, m_maskOffset); }
SPoint QVLayer::GetMaskOrigin() const { return Add(GetMaskPosition(), m_maskOffscreenOffset); }
SPoint QVLayer::GetMaskOriginInPixelOffscreen() const {
  return Sub(Add(m_maskOffset, m_maskOffscreenOffset), m_renderOffset);
}

SRect QVLayer::GetRenderBounds() const {
  return BoundsAt(int64_t{m_offset.x} + m_renderOffset.x, int64_t{m_offset.y} + m_renderOffset.y,
                  m_renderOffscreen.get());
}

SRect QVLayer::GetMaskBounds() const {
  return BoundsAt(int64_t{m_offset.x} + m_maskOffset.x + m_maskOffscreenOffset.x,
                  int64_t{m_offset.y} + m_maskOffset.y + m_maskOffscreenOffset.y, m_maskOffscreen.get());
}

void QVLayer::SetOffset(const SPoint& point) {
  if (!IsFolder()) m_offset = point;
}

void QVLayer::MoveBy(const SPoint& delta) {
  if (IsFolder()) return;
  m_offset = Add(m_offset, delta);
  InvalidateRenderThumbnail(-1);
  InvalidateMaskThumbnail();
}

void QVLayer::SetRenderOffscreenOffset(const SPoint& point) {
  if (IsFolder()) return;
  m_renderOffset = point;
  InvalidateRenderThumbnail(-1);
}

void QVLayer::MoveRenderOffscreenBy(SPoint delta) {
  if (IsFolder()) return;
  m_renderOffset = Add(m_renderOffset, delta);
  InvalidateRenderThumbnail(-1);
}

void QVLayer::SetMaskOffset(const SPoint& point) {
  m_maskOffset = point;
  InvalidateMaskThumbnail();
}

void QVLayer::MoveMaskBy(SPoint delta) {
  m_maskOffset = Add(m_maskOffset, delta);
  InvalidateMaskThumbnail();
}

void QVLayer::MoveMaskOffscreenBy(SPoint delta) {
  m_maskOffscreenOffset = Add(m_maskOffscreenOffset, delta);
  InvalidateMaskThumbnail();
}

void QVLayer::SetMaskOffscreenOffset(const SPoint& point) {
  m_maskOffscreenOffset = point;
  InvalidateMaskThumbnail();
}

void QVLayer::InvalidateMaskThumbnail() {
  if (m_maskThumbnail) m_maskThumbnail->Invalidate(-1);
}

int32_t QVLayer::SweptBounds(SPoint origin, const SRect& rect, SPoint delta, SRect& result) {
  if (rect.IsEmpty()) return 0;
  result = rect;
  result.Offset(origin.x, origin.y);
  (delta.x < 0 ? result.left : result.right) += delta.x;
  (delta.y < 0 ? result.top : result.bottom) += delta.y;
  return 1;
}

int32_t QVLayer::GetMoveBounds(int32_t a, int32_t b, SPoint origin, const SRect& rect, SPoint delta,
                               SRect& result) {
  const MoveBoundsHook* hook = FindParameter<MoveBoundsHook>(kHookMoveBounds);
  const int32_t touched =
      hook ? (*hook)(*this, a, b, origin, rect, delta, result) : SweptBounds(origin, rect, delta, result);
  if (m_status & 0x100)
    if (const WidenBoundsHook* widen = FindParameter<WidenBoundsHook>(kHookWidenBounds))
      (*widen)(*this, result);
  return touched;
}

int32_t QVLayer::GetMaskMoveBounds(int32_t a, int32_t b, SPoint origin, const SRect& rect, SPoint delta,
                                   SRect& result) {
  // Effects reach beyond a mask only through the effect code, which comes with the layer
  // kinds: until then a mask moves its own pixels alone.
  if (const MoveBoundsHook* hook = FindParameter<MoveBoundsHook>(kHookMaskMoveBounds))
    return (*hook)(*this, a, b, origin, rect, delta, result);
  return SweptBounds(origin, rect, delta, result);
}

void QVLayer::ClipRectToOwnMask(SRect& rect, double scale) const {
  if (!m_maskOffscreen || !(m_visibility & 0x2) || (m_status & 0x400) || (m_masking & 0x1)) return;
  if (!(m_layerType & 0x2)) return;
  SRect area;
  if (!m_maskOffscreen->GetContentBounds(area, nullptr)) {
    rect = {};
    return;
  }
  const SPoint origin = GetMaskOrigin();
  area.Offset(origin.x, origin.y);
  const auto scaled = [scale](int32_t v) { return static_cast<int32_t>(v * scale); };
  const SRect scaledArea{scaled(area.left), scaled(area.top), scaled(area.right), scaled(area.bottom)};
  rect.Intersect(scaledArea);
}

int32_t QVLayer::ClipRectToMasks(SRect& rect, double scale) {
  for (Pointer layer = m_self.lock(); layer && !rect.IsEmpty(); layer = layer->GetParent())
    layer->ClipRectToOwnMask(rect, scale);
  return rect.IsEmpty() ? 0 : 1;
}

int32_t QVLayer::GetPixelFormat() const {
  return m_renderOffscreen ? m_renderOffscreen->GetPixelFormat() : 0;
}

void QVLayer::RemoveDependentMipmap(const QVMipmap* mipmap) {
  std::erase_if(m_dependents,
                [mipmap](const std::weak_ptr<QVMipmap>& d) { return d.lock().get() == mipmap; });
}

void QVLayer::PruneDependentMipmaps() {
  std::erase_if(m_dependents, [](const std::weak_ptr<QVMipmap>& d) { return d.expired(); });
}

void QVLayer::UpdateRenderMipmap(const SRect& levelRect, double zoomPercent) {
  if (!m_renderMipmap) return;
  const int32_t level = m_renderMipmap->GetLevelForScale(zoomPercent);
  if (level <= 0) return;
  // The origin rarely falls on a whole pixel of a reduced level: one more pixel on the far
  // sides covers the rounding (only dirty blocks are recomputed anyway).
  const SPoint origin = GetRenderOrigin();
  const double scale = GetLevelScale(level);
  SRect rect = levelRect;
  rect.Offset(-static_cast<int32_t>(std::floor(origin.x * scale)),
              -static_cast<int32_t>(std::floor(origin.y * scale)));
  rect.right += 1;
  rect.bottom += 1;
  m_renderMipmap->UpdateLevel(rect, level);
}

void QVLayer::SetRenderOffscreen(const OffscreenPointer& offscreen, int32_t content) {
  m_renderOffscreen = offscreen;
  if (offscreen) {
    TakeOver(*offscreen);
    SetBits(m_layerType, 0x1, content);
    m_renderMipmap = QVMipmap::Create(GetSharedThis());
    m_renderMipmap->SetBaseOffscreen(offscreen);
  } else {
    m_layerType &= ~0x1u;
    if (m_renderMipmap) m_renderMipmap->RecordDeletion();
    m_renderMipmap.reset();
  }
  SetupRenderThumbnail();
}

void QVLayer::SetMaskOffscreen(const OffscreenPointer& offscreen, int32_t content) {
  m_maskOffscreen = offscreen;
  if (offscreen) {
    TakeOver(*offscreen);
    SetBits(m_layerType, 0x2, content);
    m_visibility |= 0x2;
    m_maskMipmap = QVMipmap::Create(GetSharedThis());
    m_maskMipmap->SetBaseOffscreen(offscreen);
  } else {
    m_layerType &= ~0x2u;
    m_visibility &= ~0x2u;
    if (m_maskMipmap) m_maskMipmap->RecordDeletion();
    m_maskMipmap.reset();
  }
  SetupMaskThumbnail();
}

void QVLayer::TakeOver(QVVOffscreen& offscreen) {
  const std::shared_ptr<QVElement> owner = offscreen.GetModel();
  if (owner && owner.get() != this)
    offscreen.MoveInto(FindSchemeOf(GetModel(), u"Offscreen"), GetSharedThis());
}

void QVLayer::CopyFrom(const Pointer& sourceLayer) {
  const QVLayer& source = *sourceLayer;
  CopyPropertiesFrom(source);
  CopyRasterFrom(source.m_renderOffscreen, false);
  SetupRenderThumbnail();
  CopyThumbnailSize(source.m_renderThumbnail, m_renderThumbnail);
  CopyRasterFrom(source.m_maskOffscreen, true);
  SetupMaskThumbnail();
  CopyThumbnailSize(source.m_maskThumbnail, m_maskThumbnail);
  QVProjectParameterManager::CopyLayerParameters(m_self.lock(), sourceLayer, 1);
}

void QVLayer::CopyRasterFrom(const OffscreenPointer& source, bool mask) {
  OffscreenPointer& offscreen = mask ? m_maskOffscreen : m_renderOffscreen;
  MipmapPointer& mipmap = mask ? m_maskMipmap : m_renderMipmap;
  if (!source) {
    if (offscreen && mipmap) mipmap->RecordDeletion();
    offscreen.reset();
    mipmap.reset();
    return;
  }
  if (offscreen && mipmap) {
    mipmap->ClearReducedLevels();
  } else {
    offscreen = NewOffscreen();
    mipmap = QVMipmap::Create(GetSharedThis());
    mipmap->SetBaseOffscreen(offscreen);
  }
  offscreen->CopyFrom(*source);
}

void QVLayer::SetupThumbnail(ThumbnailPointer& thumbnail, const OffscreenPointer& offscreen,
                             const MipmapPointer& mipmap, int32_t hook) {
  if (const ThumbnailSetupHook* setup = FindParameter<ThumbnailSetupHook>(hook)) {
    (*setup)(*this);
    return;
  }
  if (!offscreen) {
    thumbnail.reset();
    return;
  }
  const QVLayerThumbnail::SMakers& makers = QVLayerThumbnail::GetMakers();
  if (!thumbnail && makers.create) thumbnail = makers.create(*this);
  if (!thumbnail) return;
  thumbnail->Bind(mipmap, m_self.lock());
  thumbnail->Invalidate(-1);
}

void QVLayer::SetupRenderThumbnail() {
  SetupThumbnail(m_renderThumbnail, m_renderOffscreen, m_renderMipmap, kHookSetupRenderThumbnail);
}

void QVLayer::SetupMaskThumbnail() {
  SetupThumbnail(m_maskThumbnail, m_maskOffscreen, m_maskMipmap, kHookSetupMaskThumbnail);
}

void QVLayer::InvalidateRenderThumbnail(int32_t kind) {
  if (m_renderThumbnail) m_renderThumbnail->Invalidate(kind);
}

void QVLayer::SetThumbnailCanvasSize(int32_t width, int32_t height) {
  if (m_renderThumbnail) m_renderThumbnail->SetCanvasSize(width, height);
  if (m_maskThumbnail) m_maskThumbnail->SetCanvasSize(width, height);
}

void QVLayer::ApplyThumbnailColors() {
  if (!m_renderThumbnail) return;
  if (const int32_t* on = FindParameter<int32_t>(kParamThumbnailColorSwitch))
    m_renderThumbnail->SetColorSwitch(*on);
  if (const QVRGBColor* first = FindParameter<QVRGBColor>(kParamThumbnailColor1))
    m_renderThumbnail->SetFirstColor(*first);
  if (const QVRGBColor* second = FindParameter<QVRGBColor>(kParamThumbnailColor2))
    m_renderThumbnail->SetSecondColor(*second);
}

void QVLayer::CopyThumbnailSize(const ThumbnailPointer& from, const ThumbnailPointer& to) {
  if (from && to) to->SetCanvasSize(from->GetCanvasWidth(), from->GetCanvasHeight());
}

void QVLayer::CreateLayerMask(int32_t width, int32_t height, int32_t channelBytes, int32_t oneBit,
                              int32_t fillLeft, int32_t band, int32_t reducedLevels) {
  if (m_maskOffscreen) return;
  OffscreenPointer mask = NewOffscreen();
  const auto w = static_cast<uint32_t>(width);
  const auto h = static_cast<uint32_t>(height);
  if (oneBit)
    mask->CreateBitPacked(w, h, QVVOffscreen::kSingleChannel);
  else
    mask->Create(w, h, channelBytes, QVVOffscreen::kSingleChannel);
  const SRect blackBand =
      fillLeft ? SRect{0, 0, width - band, height} : SRect{width - band, 0, width, height};
  if (!blackBand.IsEmpty()) FillOffscreenRect(*mask, blackBand, QVRGBColor(), nullptr);
  SetMaskOffscreen(mask, 1);
  m_select |= 0x100;
  SetMaskShown(1);
  m_masking = (m_masking | 0x2) & ~0x1u;
  SetThumbnailCanvasSize(width, height);
  if (reducedLevels)
    ReduceMipmaps(width, height);
  else
    UpdateMipmaps(width, height);
}

void QVLayer::CreateClipGroupOffscreen(int32_t width, int32_t height, int32_t channelBytes) {
  m_clipGroupOffscreen = NewOffscreen();
  m_clipGroupOffscreen->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), channelBytes,
                               QVVOffscreen::kFourChannel);
  m_clipGroupMipmap = QVMipmap::Create(GetSharedThis());
  m_clipGroupMipmap->SetBaseOffscreen(m_clipGroupOffscreen);
  ResetMipmap(m_clipGroupMipmap, width, height);
}

int32_t QVLayer::TrimOffscreensToCanvas(int32_t width, int32_t height, int32_t& changed) {
  // Origins as sums of the stored offsets, without wrapping.
  const int64_t renderX = int64_t{m_offset.x} + m_renderOffset.x;
  const int64_t renderY = int64_t{m_offset.y} + m_renderOffset.y;
  const int64_t maskX = int64_t{m_offset.x} + m_maskOffset.x + m_maskOffscreenOffset.x;
  const int64_t maskY = int64_t{m_offset.y} + m_maskOffset.y + m_maskOffscreenOffset.y;
  if (!TrimToCanvas(m_renderOffscreen, m_renderMipmap, renderX, renderY, width, height, m_renderOffset,
                    changed))
    return 0;
  if (!TrimToCanvas(m_maskOffscreen, m_maskMipmap, maskX, maskY, width, height, m_maskOffscreenOffset,
                    changed))
    return 0;
  if (m_clipGroupOffscreen && (m_clipGroupOffscreen->GetWidth() != static_cast<uint32_t>(width) ||
                               m_clipGroupOffscreen->GetHeight() != static_cast<uint32_t>(height))) {
    changed = 1;
    CreateClipGroupOffscreen(width, height, m_clipGroupOffscreen->GetChannelBytes());
  }
  return 1;
}

int32_t QVLayer::TrimToCanvas(const OffscreenPointer& offscreen, const MipmapPointer& mipmap, int64_t originX,
                              int64_t originY, int32_t width, int32_t height, SPoint& offset,
                              int32_t& changed) {
  if (!offscreen) return 1;
  // The canvas in the offscreen's coordinates; stored offsets may lie anywhere, so the
  // corners are clamped to what a rectangle holds instead of overflowing.
  const auto clamp = [](int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  };
  const SRect canvas{clamp(-originX), clamp(-originY), clamp(width - originX), clamp(height - originY)};
  int32_t trimmed = 0;
  SPoint shift;
  if (!offscreen->TrimToRect(canvas, trimmed, shift)) return 0;
  if (trimmed) {
    changed = 1;
    offset = Add(offset, shift);
    ResetMipmap(mipmap, width, height);
  }
  return 1;
}

void QVLayer::CropToCanvas(int32_t width, int32_t height, bool& changed) {
  int32_t trimmed = 0;
  TrimOffscreensToCanvas(width, height, trimmed);
  changed = trimmed != 0;
}

std::optional<int32_t> QVLayer::GetParameterBlockValue(int32_t block) const {
  const auto* holder = FindParameter<std::shared_ptr<QVParameterRecordBlock>>(block);
  if (holder == nullptr || !*holder) return std::nullopt;
  return (*holder)->GetFirstValue();
}

void QVLayer::SetParameterBlockRecord(int32_t block, int32_t key, std::vector<uint8_t> record) {
  const auto* holder = FindParameter<std::shared_ptr<QVParameterRecordBlock>>(block);
  if (holder == nullptr || !*holder) return;
  (*holder)->SetRecord(key, std::move(record));
  NotifyModified();
}

void QVLayer::DropClipGroupOffscreen() {
  m_clipGroupOffscreen.reset();
  m_clipGroupMipmap.reset();
}

void QVLayer::ResizeClipGroupOffscreen(int32_t width, int32_t height) {
  if (!m_clipGroupOffscreen) return;
  m_clipGroupOffscreen->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                               m_clipGroupOffscreen->GetChannelBytes(),
                               m_clipGroupOffscreen->GetPixelFormat());
  ResetMipmap(m_clipGroupMipmap, width, height);
}

void QVLayer::ShareRasterOf(const QVLayer& source, int32_t fromMask) {
  const MipmapPointer& shared = fromMask ? source.m_maskMipmap : source.m_renderMipmap;
  if (!shared) return;
  m_offset = fromMask ? Add(source.m_offset, source.m_maskOffset) : source.m_offset;
  m_renderOffset = fromMask ? source.m_maskOffscreenOffset : source.m_renderOffset;
  m_renderMipmap = shared;
  m_renderOffscreen = shared->GetBaseOffscreen();
}

void QVLayer::ShareMaskOf(const QVLayer& source, int32_t fromMask) {
  const MipmapPointer& shared = fromMask ? source.m_maskMipmap : source.m_renderMipmap;
  if (!shared) return;
  m_maskOffset = fromMask ? source.m_maskOffset : source.m_offset;
  m_maskOffscreenOffset = fromMask ? source.m_maskOffscreenOffset : source.m_renderOffset;
  m_maskMipmap = shared;
  m_maskOffscreen = shared->GetBaseOffscreen();
}

void QVLayer::ResetMipmap(const MipmapPointer& mipmap, int32_t width, int32_t height) {
  ResetMipmapLevels(mipmap, width, height, 0);
}

void QVLayer::ResetMipmapLevels(const MipmapPointer& mipmap, int32_t width, int32_t height, int32_t reduced) {
  if (!mipmap) return;
  mipmap->ClearReducedLevels();
  mipmap->BuildLevels(static_cast<uint32_t>(width), static_cast<uint32_t>(height), reduced ? 1 : 0);
}

void QVLayer::UpdateMipmaps(int32_t width, int32_t height) {
  for (const MipmapPointer& mipmap : {m_renderMipmap, m_maskMipmap})
    if (mipmap) mipmap->BuildLevels(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0);
}

void QVLayer::ReduceMipmaps(int32_t width, int32_t height) {
  for (const MipmapPointer& mipmap : {m_renderMipmap, m_maskMipmap})
    if (mipmap) mipmap->BuildLevels(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1);
  InvalidateRenderThumbnail(-1);
  InvalidateMaskThumbnail();
}

void QVLayer::CopyRaster(const QVVOffscreen& source, bool mask, bool contents) {
  OffscreenPointer copy = NewOffscreen();
  if (contents) {
    copy->CopyFrom(source);
  } else {
    copy->CopyLayoutAndSize(source);
    copy->CopyInitColorFrom(source);
  }
  MipmapPointer mipmap = QVMipmap::Create(GetSharedThis());
  mipmap->SetBaseOffscreen(copy);
  (mask ? m_maskOffscreen : m_renderOffscreen) = copy;
  (mask ? m_maskMipmap : m_renderMipmap) = mipmap;
}

QVLayer::Pointer QVLayer::CreateCopy(const std::shared_ptr<QVElement>& owner, const Pointer& sourceLayer,
                                     int32_t keepIndex) {
  const QVLayer& source = *sourceLayer;
  Pointer layer = Make(FindSchemeOf(owner, u"Layer"), owner, keepIndex ? source.GetIndex() : 0);
  layer->CopyPropertiesFrom(source);
  if (keepIndex) layer->CopyUnknownData(source);
  if (source.m_renderOffscreen) {
    layer->CopyRaster(*source.m_renderOffscreen, false, true);
    layer->SetupRenderThumbnail();
    CopyThumbnailSize(source.m_renderThumbnail, layer->m_renderThumbnail);
  }
  if (source.m_maskOffscreen) {
    layer->CopyRaster(*source.m_maskOffscreen, true, true);
    layer->SetupMaskThumbnail();
    CopyThumbnailSize(source.m_maskThumbnail, layer->m_maskThumbnail);
  }
  QVProjectParameterManager::CopyLayerParameters(layer, sourceLayer, 0);
  // The kind's parameters may bring their own thumbnail set-up.
  if (source.m_renderOffscreen) layer->SetupRenderThumbnail();
  if (source.m_maskOffscreen) layer->SetupMaskThumbnail();
  return layer;
}

QVLayer::Pointer QVLayer::CreateBlankCopy(const std::shared_ptr<QVElement>& owner, const Pointer& sourceLayer,
                                          int32_t keepIndex, int32_t withMask) {
  const QVLayer& source = *sourceLayer;
  Pointer layer = Make(FindSchemeOf(owner, u"Layer"), owner, keepIndex ? source.GetIndex() : 0);
  layer->CopyPropertiesFrom(source);
  if (keepIndex) layer->CopyUnknownData(source);
  if (source.m_renderOffscreen) {
    layer->CopyRaster(*source.m_renderOffscreen, false, false);
    layer->SetupRenderThumbnail();
    CopyThumbnailSize(source.m_renderThumbnail, layer->m_renderThumbnail);
  }
  if (!withMask) {
    layer->SetMaskOffscreen(nullptr, 0);
    if (layer->m_select & 0x2) layer->m_select &= ~0x6u;
  } else if (source.m_maskOffscreen) {
    layer->CopyRaster(*source.m_maskOffscreen, true, false);
    layer->SetupMaskThumbnail();
    CopyThumbnailSize(source.m_maskThumbnail, layer->m_maskThumbnail);
  }
  QVProjectParameterManager::CopyLayerParameters(layer, sourceLayer, 0);
  return layer;
}

}  // namespace Quivane
