#include "raster/fill/QVFloodFill.h"

#include <cassert>

#include "raster/OffscreenBlend.h"
#include "raster/OffscreenSample.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/fill/FillGapKernels.h"
#include "raster/fill/FillMaskTransfer.h"
#include "raster/fill/SmoothFillEdges.h"

namespace Quivane {

namespace {

// 255 for anything but 2- and 4-byte channels, as the tolerance is defined.
uint32_t MaximumFor(int32_t bytes) {
  if (bytes == 2) return 65535u;
  if (bytes == 4) return 4294967295u;
  return 255u;
}

}  // namespace

QVFloodFill::QVFloodFill(int32_t flags, int32_t kind) : m_flags(flags), m_kind(kind) {}

QVFloodFill::~QVFloodFill() = default;

int32_t QVFloodFill::GetOppositeFillKind(int32_t kind) {
  if (kind < 1 || kind > 8) return kind;
  return (kind & 1) != 0 ? kind + 1 : kind - 1;
}

int32_t QVFloodFill::Prepare(QVFillReference& reference, int32_t renderFlags) {
  m_reference = &reference;
  m_canvasWidth = reference.GetCanvasWidth();
  m_canvasHeight = reference.GetCanvasHeight();
  m_channelBytes = reference.GetChannelBytes();
  m_fillRect = {0, 0, m_canvasWidth, m_canvasHeight};
  m_referenceOrigin = {};
  int32_t purpose = 0x10;
  if ((m_flags & kFillFlagPurposeExtra) != 0) purpose |= 0x4;
  if (m_kind != 0 && m_kind != 1 && m_kind != 2) purpose |= 0x3;
  if (reference.CollectLayers(renderFlags, purpose) == 0) return 0;
  const bool exclusions = (m_flags & kFillFlagExclusions) != 0 && reference.HasExclusions();

  m_referenceImage.reset();
  m_compositeReference.reset();
  m_exclusionImage.reset();
  m_hasReferenceLayer = false;
  m_referenceIsMask = false;
  SFillReferenceLayer layer;
  if ((renderFlags & kFillRenderNoShortcut) == 0 && reference.GetSingleLayer(layer) != 0) {
    const bool pixelsEdited = layer.mask == nullptr || (layer.isCurrent && !layer.maskSelected);
    const bool maskEdited =
        layer.mask != nullptr && (layer.pixels == nullptr || (layer.isCurrent && layer.maskSelected));
    if (layer.pixels != nullptr && pixelsEdited && !exclusions) {
      m_referenceImage = layer.pixels;
      m_referenceOrigin = layer.pixelOrigin;
      m_hasReferenceLayer = true;
    } else if (maskEdited) {
      m_referenceImage = layer.mask;
      m_referenceOrigin = layer.maskOrigin;
      m_hasReferenceLayer = true;
      m_referenceIsMask = true;
    }
  }
  if (!m_hasReferenceLayer) {
    m_compositeReference = QVVOffscreen::CreateShared();
    m_compositeReference->SetupFourChannel(m_canvasWidth, m_canvasHeight, m_channelBytes);
    m_referenceImage = m_compositeReference;
    if (exclusions) {
      m_exclusionImage = QVVOffscreen::CreateShared();
      m_exclusionImage->SetupSingleChannel(m_canvasWidth, m_canvasHeight, m_channelBytes);
    }
  }
  m_blockFlags.clear();
  return 1;
}

void QVFloodFill::SetTolerance(double percent) {
  const int32_t bytes = m_referenceImage != nullptr ? m_referenceImage->GetChannelBytes() : 1;
  const uint32_t maximum = MaximumFor(bytes);
  const double value = static_cast<double>(maximum) * percent * 0.01;
  const double rounded = value < 0 ? value - 0.50000001 : value + 0.50000001;
  // Truncating through a 64-bit integer keeps a negative tolerance's bits, read as unsigned.
  auto tolerance = static_cast<uint32_t>(static_cast<int64_t>(rounded));
  if (tolerance >= maximum) tolerance = maximum - 1;
  m_tolerance = tolerance;
}

int32_t QVFloodFill::SetSelection(const SFillSelection* selection, QVVOffscreen::Pointer& image,
                                  SPoint& origin) {
  if (selection == nullptr || !selection->valid || selection->image == nullptr) return 1;
  image = selection->image;
  origin = selection->origin;
  SRect bounds = selection->bounds;
  bounds.Offset(origin.x, origin.y);
  bounds = QVBitmap1Bit::AlignRectToBytes(bounds);
  return m_fillRect.Intersect(bounds);
}

int32_t QVFloodFill::SetParameters(int32_t gap, double percent, int32_t scaling,
                                   const SFillSelection* selection) {
  m_selectionImage.reset();
  m_selectionOrigin = {};
  if (SetSelection(selection, m_selectionImage, m_selectionOrigin) == 0) return 0;
  Reset();
  m_gapSize = gap;
  m_areaScaling = scaling;
  SetTolerance(percent);
  AllocateMasks();
  return 1;
}

void QVFloodFill::Reset() {
  m_spans.clear();
  m_blockFlags.clear();
  m_resultImage.reset();
  m_gapSize = 0;
  m_tolerance = 0;
  m_areaScaling = 0;
  m_referenceColor = {};
  m_referenceColorTaken = false;
  m_fillMask.reset();
  m_candidateMask.reset();
  m_gapMask.reset();
  m_maskOrigin = {};
  m_maskToReference = {};
  m_seedWindow = {};
  m_gapPass = false;
  m_selectionInverted = false;
}

void QVFloodFill::AllocateMasks() {
  m_maskOrigin = {m_fillRect.left, m_fillRect.top};
  m_maskToReference = {m_maskOrigin.x - m_referenceOrigin.x, m_maskOrigin.y - m_referenceOrigin.y};
  ClearBlockFlags(kBlockRendered | kBlockClassified | kBlockGapDone);
  m_fillMask = std::make_shared<QVBitmap1Bit>();
  m_fillMask->Create(m_fillRect.GetWidth(), m_fillRect.GetHeight());
  m_candidateMask = std::make_shared<QVBitmap1Bit>();
  m_candidateMask->Create(m_fillRect.GetWidth(), m_fillRect.GetHeight());
}

void QVFloodFill::ClearBlockFlags(uint32_t bits) {
  if (m_blockFlags.empty()) {
    m_blockFlags.assign(static_cast<size_t>(m_referenceImage->GetBlockCount()), 0u);
    return;
  }
  for (uint32_t& word : m_blockFlags) word &= ~bits;
}

bool QVFloodFill::BlockHas(int32_t index, uint32_t bit) const {
  assert(index >= 0 && static_cast<size_t>(index) < m_blockFlags.size());
  return (m_blockFlags[static_cast<size_t>(index)] & bit) != 0;
}

void QVFloodFill::GetFillMask(QVBitmap1Bit::Pointer& mask, SPoint& origin) const {
  mask = m_fillMask;
  origin = m_maskOrigin;
}

int32_t QVFloodFill::ClassifyBlock(int32_t x, int32_t y) {
  const int32_t index = m_referenceImage->GetBlockIndex(x, y);
  // A single layer read directly may be smaller than the canvas: pixels beyond it have no
  // block and stay as the masks were created, not fillable.
  if (index < 0 || static_cast<size_t>(index) >= m_blockFlags.size()) return 1;
  uint32_t& word = m_blockFlags[static_cast<size_t>(index)];
  if (((word & kBlockClassified) != 0 && !m_gapPass) || (word & kBlockGapDone) != 0) return 1;

  SRect fillInReference = m_fillRect;
  fillInReference.Offset(-m_referenceOrigin.x, -m_referenceOrigin.y);
  SRect rect = m_referenceImage->GetBlockRect(index);
  rect.Intersect(fillInReference);
  if ((word & kBlockRendered) == 0) {
    word |= kBlockRendered;
    if (m_compositeReference != nullptr || m_exclusionImage != nullptr) {
      RenderReferenceBlock(rect);
    } else if (m_hasReferenceLayer) {
      m_reference->UpdateLayerRect(rect, m_referenceIsMask);
    }
  }
  if (!m_referenceColorTaken) {
    if (m_kind == 0) TakeReferenceColor(x, y);
    m_referenceColorTaken = true;
  }
  if (m_gapPass) {
    const int32_t grow = m_gapSize / 2 + 2;
    rect.Inflate(grow, grow);
    rect.Intersect(fillInReference);
  }
  if ((word & kBlockClassified) == 0 && !rect.IsEmpty()) {
    word |= kBlockClassified;
    ClassifyFillRegion(*m_referenceImage, *m_candidateMask, m_maskToReference, rect, m_flags, m_kind,
                       m_tolerance, m_referenceColor);
    RestrictCandidates(rect);
  }
  if (m_gapPass) {
    word |= kBlockGapDone;
    // Lines near the block's edge see their neighbours in the widened rectangle, but only the
    // block's own part of the barrier is written: the parts around it belong to neighbouring
    // blocks and are built (or already were) with their own neighbourhood.
    SRect own = m_referenceImage->GetBlockRect(index);
    own.Intersect(fillInReference);
    own.Offset(-m_maskToReference.x, -m_maskToReference.y);
    SRect area = rect;
    area.Offset(-m_maskToReference.x, -m_maskToReference.y);
    SRect seedSquare = m_seedWindow;
    BuildGapBarrier(*m_candidateMask, *m_gapMask, m_gapSize, area, seedSquare, own);
  }
  return UpdateProgress() == 0 ? 1 : 0;
}

// Excluded pixels and pixels the selection leaves out are never candidates.
void QVFloodFill::RestrictCandidates(const SRect& rect) {
  SRect canvasRect = rect;
  canvasRect.Offset(m_referenceOrigin.x, m_referenceOrigin.y);
  if (m_exclusionImage != nullptr) {
    ApplyPlaneToMask(*m_candidateMask, *m_exclusionImage, canvasRect, m_maskOrigin, false, true);
  }
  if (m_selectionImage == nullptr) return;
  SRect inSelection = canvasRect;
  inSelection.Offset(-m_selectionOrigin.x, -m_selectionOrigin.y);
  const SPoint origin{m_maskOrigin.x - m_selectionOrigin.x, m_maskOrigin.y - m_selectionOrigin.y};
  if (!m_selectionInverted) {
    // Beyond the selection image nothing is selected.
    SRect inside = inSelection;
    inside.Intersect(m_selectionImage->GetBounds());
    for (int32_t y = inSelection.top; y < inSelection.bottom; ++y) {
      const bool row = y >= inside.top && y < inside.bottom && !inside.IsEmpty();
      const SRect strips[2] = {{inSelection.left, y, row ? inside.left : inSelection.right, y + 1},
                               {row ? inside.right : inSelection.right, y, inSelection.right, y + 1}};
      for (SRect strip : strips) {
        strip.Offset(-origin.x, -origin.y);
        m_candidateMask->ClearRect(strip);
      }
    }
  }
  ApplyPlaneToMask(*m_candidateMask, *m_selectionImage, inSelection, origin, false, m_selectionInverted);
}

QVBitmap1Bit::Pointer QVFloodFill::TransferToMask(QVVOffscreen& image) const {
  auto mask = std::make_shared<QVBitmap1Bit>();
  mask->Create(m_fillRect.GetWidth(), m_fillRect.GetHeight());
  ApplyPlaneToMask(*mask, image, m_fillRect, m_maskOrigin, true, true);
  return mask;
}

void QVFloodFill::ApplyExclusions(QVBitmap1Bit& mask, bool set) const {
  if (m_exclusionImage != nullptr)
    ApplyPlaneToMask(mask, *m_exclusionImage, m_fillRect, m_maskOrigin, set, true);
}

bool QVFloodFill::SideClosed(int32_t side) const {
  if ((m_flags & kFillFlagBorderClosed) == 0) return false;
  switch (side) {
    case 0:
      return m_fillRect.left <= 0;
    case 1:
      return m_fillRect.top <= 0;
    case 2:
      return m_fillRect.right >= m_canvasWidth;
    default:
      return m_fillRect.bottom >= m_canvasHeight;
  }
}

void QVFloodFill::RenderReferenceBlock(const SRect& rect) {
  if (m_compositeReference != nullptr) m_reference->RenderBlock(*m_compositeReference, rect);
  if (m_exclusionImage != nullptr) m_reference->RenderExclusions(*m_exclusionImage, rect);
}

void QVFloodFill::TakeReferenceColor(int32_t x, int32_t y) {
  QVVOffscreenAccessor access(m_referenceImage.get());
  access.BeginAll(0);
  const int32_t format = m_referenceImage->GetPixelFormat();
  const int32_t bytes = m_referenceImage->GetChannelBytes();
  if (access.MoveTo(x, y) == 0 || access.GetAlpha() == nullptr) {
    const uint32_t maximum = MaximumFor(bytes);
    m_referenceColor = {maximum, maximum, maximum, 0};
    return;
  }
  m_referenceColor.alpha = LoadSample(access.GetAlpha(), bytes);
  const uint8_t* colour = access.GetPixel();
  if (colour == nullptr) return;
  if ((format & 0x20) != 0) {
    m_referenceColor.red = LoadSample(colour + 2 * bytes, bytes);
    m_referenceColor.green = LoadSample(colour + bytes, bytes);
    m_referenceColor.blue = LoadSample(colour, bytes);
  } else if ((format & 0x10) != 0) {
    const uint32_t gray = LoadSample(colour, bytes);
    m_referenceColor.red = m_referenceColor.green = m_referenceColor.blue = gray;
  }
}

int32_t QVFloodFill::IsTestable(int32_t x, int32_t y, bool classify, bool windowOnly, const SRect& window) {
  if (x < window.left || x >= window.right || y < window.top || y >= window.bottom) return 0;
  if (!classify && !windowOnly) return 1;
  const int32_t rx = x + m_maskToReference.x, ry = y + m_maskToReference.y;
  const int32_t index = m_referenceImage->GetBlockIndex(rx, ry);
  // Without a block the pixel is known: not fillable, its candidate bit stays clear. The gap
  // pass floods clear barrier bits, which such a pixel never gets: there it is a border.
  if (index < 0 || static_cast<size_t>(index) >= m_blockFlags.size()) return classify && m_gapPass ? 0 : 1;
  if (classify) {
    if (m_gapPass) return EnsureGapNeighbourhood(x, y);
    if (BlockHas(index, kBlockClassified)) return 1;
    return ClassifyBlock(rx, ry);
  }
  return BlockHas(index, kBlockClassified) ? 1 : 0;
}

int32_t QVFloodFill::UpdateProgress() {
  if (m_progress == nullptr) return 0;
  m_progress->Update();
  m_cancelled = m_progress->IsStopRequested() ? 1 : 0;
  return m_cancelled;
}

SRect QVFloodFill::MaskWindow() const { return {0, 0, m_fillRect.GetWidth(), m_fillRect.GetHeight()}; }

QVVOffscreen::Pointer QVFloodFill::NewResultImage(int32_t kind) const {
  auto image = QVVOffscreen::CreateShared();
  if (kind == 0x21) {
    image->SetupFourChannel(m_canvasWidth, m_canvasHeight, m_channelBytes);
  } else if (kind == 0x11) {
    image->SetupGrayAlpha(m_canvasWidth, m_canvasHeight, m_channelBytes);
  } else {
    image->SetupSingleChannel(m_canvasWidth, m_canvasHeight, m_channelBytes);
  }
  return image;
}

void QVFloodFill::DeliverResult(const SRect& bounds, SRect& rect, QVVOffscreen::Pointer& result) {
  m_resultImage = NewResultImage(QVVOffscreen::kSingleChannel);
  rect = bounds;
  WriteResult(rect, m_selectionImage, m_selectionOrigin);
  rect.Offset(m_maskOrigin.x, m_maskOrigin.y);
  ReleaseProgress();
  result = m_resultImage;
}

void QVFloodFill::WriteResult(SRect& rect, const QVVOffscreen::Pointer& selection, SPoint selectionOrigin) {
  if ((m_flags & kFillFlagSmoothEdges) != 0 && m_areaScaling != 0) {
    // A grown or shrunk edge no longer follows the colours: its steps are smoothed instead.
    auto hard = NewResultImage(QVVOffscreen::kSingleChannel);
    WriteMaskCoverage(*hard, *m_fillMask, rect, m_maskOrigin);
    // One pixel more on every side: a step is seen only with the empty pixels beyond it.
    SRect canvasRect = rect;
    canvasRect.Offset(m_maskOrigin.x, m_maskOrigin.y);
    canvasRect.Inflate(1, 1);
    canvasRect.Intersect({0, 0, m_canvasWidth, m_canvasHeight});
    SmoothFillEdges(*m_resultImage, *hard, canvasRect, (m_flags & kFillFlagKeepSmoothedAlpha) != 0);
    rect = canvasRect;
    rect.Offset(-m_maskOrigin.x, -m_maskOrigin.y);
  } else if ((m_flags & kFillFlagSmoothEdges) != 0) {
    WriteAntialiasedCoverage(*m_fillMask, m_maskOrigin, *m_referenceImage, m_referenceOrigin, *m_resultImage,
                             m_tolerance, m_kind, m_referenceColor, rect);
  } else {
    WriteMaskCoverage(*m_resultImage, *m_fillMask, rect, m_maskOrigin);
  }
  if (selection != nullptr) {
    MultiplyAlphaByMask(m_resultImage.get(), selection.get(), selectionOrigin.x, selectionOrigin.y);
  }
}

}  // namespace Quivane
