#include "document/canvas/QVCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "appcore/UnitConversion.h"
#include "color/QVColorManagement.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "document/canvas/QVCanvasNode.h"
#include "document/canvas/QVLayerManager.h"
#include "document/layer/QVLayer.h"
#include "foundation/services/ColorProfiles.h"
#include "raster/QVVOffscreen.h"
#include "raster/layerparams/QVProjectParameterManager.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {
namespace {

constexpr double kResolutionEpsilon = 1e-8;
constexpr double kDefaultResolution = 72.0;
// Rounding bias: a fraction less than 1e-8 below one half still rounds away from zero.
constexpr double kRoundingBias = 0.50000001;
constexpr uint32_t kInternalLayer = 0x100;

double ResolutionRule(double resolution) {
  return resolution < 0.0 || std::fabs(resolution) <= kResolutionEpsilon ? kDefaultResolution : resolution;
}

QVCanvas::ColorManagementPointer CopySettings(const QVColorManagement& from, bool swapProfiles) {
  auto copy = std::make_shared<QVColorManagement>();
  copy->SetEngineKind(from.GetEngineKind());
  copy->SetRenderingIntent(from.GetRenderingIntent());
  copy->SetSourceProfile(swapProfiles ? from.GetDestinationProfile() : from.GetSourceProfile());
  copy->SetDestinationProfile(swapProfiles ? from.GetSourceProfile() : from.GetDestinationProfile());
  int32_t enabled = 0;
  SAdjustmentCurveBlock curves;
  SAdjustmentLevelBlock levels;
  from.GetAdjustment(enabled, curves, levels);
  copy->SetAdjustment(enabled, curves, levels);
  return copy;
}

// Set at start-up on the user-interface thread, which is also the only one that refreshes.
QVCanvas::BlockComposer& Composer() {
  static QVCanvas::BlockComposer composer;
  return composer;
}

}  // namespace

QVCanvas::QVCanvas(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                   int32_t index)
    : QVCanvasImageSource(scheme, owner, index) {}

QVCanvas::~QVCanvas() = default;

QVCanvas::Pointer QVCanvas::Make(const std::shared_ptr<QVElementScheme>& scheme,
                                 const std::shared_ptr<QVElement>& owner, int32_t index,
                                 const std::shared_ptr<QVCanvasNode>& node) {
  Pointer canvas(new QVCanvas(scheme, owner, index));
  canvas->m_weakSelf = canvas;
  canvas->m_node = node;
  return canvas;
}

QVCanvas::Pointer QVCanvas::Create(const std::shared_ptr<QVElement>& owner,
                                   const std::shared_ptr<QVCanvasNode>& node) {
  const std::shared_ptr<QVElementScheme> ownerScheme = owner ? owner->GetScheme() : nullptr;
  const std::shared_ptr<QVElementSchemeArray> schemes = ownerScheme ? ownerScheme->GetSchemeArray() : nullptr;
  const std::shared_ptr<QVElementScheme> scheme = schemes ? schemes->Find(QVString(u"Canvas")) : nullptr;
  return Make(scheme, owner, 0, node);
}

void QVCanvas::CreateParts(int32_t width, int32_t height) {
  m_selectArea = QVSelectArea::Create(m_weakSelf.lock());
  // No layer kind registers a floating layer yet: m_floatingLayer stays empty.
  m_layerManager = std::make_shared<QVLayerManager>(m_weakSelf.lock());
  m_layerManager->CreateRootFolder(width, height, m_channelBytes);
}

void QVCanvas::CreateNew(const SLength& width, const SLength& height, double resolution,
                         int32_t channelBytes) {
  m_width = width;
  m_height = height;
  m_resolution = ResolutionRule(resolution);
  m_channelBytes = channelBytes;
  m_loadLevel = 3;
  CreateParts(GetWidthPixels(), GetHeightPixels());
}

QVLayer::Pointer QVCanvas::CreateFromImage(const std::shared_ptr<QVVOffscreen>& image, int32_t unit,
                                           double resolution, const QVString& name, int32_t resize) {
  const auto width = static_cast<int32_t>(image->GetWidth());
  const auto height = static_cast<int32_t>(image->GetHeight());
  m_width = {static_cast<double>(width), unit};
  m_height = {static_cast<double>(height), unit};
  m_loadLevel = 3;
  m_resolution = ResolutionRule(resolution);
  m_channelBytes = image->GetChannelBytes();
  CreateParts(width, height);
  const QVLayer::Pointer layer = QVLayer::Create(m_weakSelf.lock());
  layer->SetRenderOffscreen(image, 1);
  layer->SetName(name);
  layer->SetThumbnailCanvasSize(width, height);
  const QVLayer::Pointer root = m_layerManager->GetRootFolder();
  if (resize) {
    image->Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (const auto pixels = root->GetRenderOffscreen())
      pixels->Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  }
  root->AppendChild(layer);
  return layer;
}

QVCanvas::Pointer QVCanvas::CreateCopy(const Pointer& source, const std::shared_ptr<QVElement>& owner,
                                       const std::shared_ptr<QVCanvasNode>& node, int32_t resize,
                                       int32_t mipmaps, int32_t copyMode) {
  assert(source->m_loadLevel == 3 && source->m_layerManager);
  Pointer canvas = Create(owner, node);
  canvas->m_width = source->m_width;
  canvas->m_height = source->m_height;
  canvas->m_resolution = source->m_resolution;
  canvas->m_channelBytes = source->m_channelBytes;
  canvas->m_defaultColor = source->m_defaultColor;
  canvas->m_statusFlags = source->m_statusFlags;
  canvas->m_loadLevel = 3;
  QVProjectParameterManager::CopyCanvasParameters(canvas, source, 0);
  canvas->m_layerManager =
      resize ? QVLayerManager::CopyResized(*source->m_layerManager, canvas, canvas->GetWidthPixels(),
                                           canvas->GetHeightPixels(), mipmaps, copyMode)
             : QVLayerManager::Copy(*source->m_layerManager, canvas, copyMode);
  canvas->m_selectArea = QVSelectArea::Create(canvas);
  canvas->SetColorManagement(source->m_colorManagement, 0);
  canvas->SetSimulateColorManagement(source->m_simulateColorManagement);
  return canvas;
}

QVCanvas::Pointer QVCanvas::Copy(const Pointer& source, const std::shared_ptr<QVElement>& owner,
                                 const std::shared_ptr<QVCanvasNode>& node, int32_t resize) {
  return CreateCopy(source, owner, node, resize, 0, 1);
}

QVCanvas::Pointer QVCanvas::CopyWithMipmaps(const Pointer& source, const std::shared_ptr<QVElement>& owner,
                                            const std::shared_ptr<QVCanvasNode>& node, int32_t resize,
                                            int32_t mipmaps) {
  return CreateCopy(source, owner, node, resize, mipmaps, 0);
}

void QVCanvas::NotifyModified() {
  ++m_changeCount;
  if (const std::shared_ptr<QVElement> owner = GetModel()) owner->NotifyModified();
}

int QVCanvas::IsLocked() {
  if (m_statusFlags & (kStatusLocked | kStatusElementLocked)) return 1;
  if (const std::shared_ptr<QVCanvasNode> node = m_node.lock()) return node->IsLocked();
  return QVElement::IsLocked();
}

void QVCanvas::SetSize(const SLength& width, const SLength& height) {
  m_width = width;
  m_height = height;
}

int32_t QVCanvas::ToPixels(const SLength& length) const {
  const double value = length.unit == 0 ? length.value : ConvertUnitValue(length, 0, m_resolution);
  const double rounded = std::trunc(value < 0.0 ? value - kRoundingBias : value + kRoundingBias);
  // Stored sizes are checked when read; a size set beyond 32 bits saturates instead of
  // overflowing.
  if (!(rounded >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (rounded > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

void QVCanvas::SetDefaultColor(const SDefaultColor& color) {
  m_defaultColor = color;
  if (color.colorTypeIndex == 0) {
    m_defaultColor.blackChecked = 1;
    m_defaultColor.whiteChecked = 1;
  }
}

int32_t QVCanvas::GetDefaultPixelFormat(const SDefaultColor& color) {
  if (color.colorTypeIndex == 0) return QVVOffscreen::kFourChannel;
  return color.blackChecked != 0 && color.whiteChecked != 0 ? 0x11 : QVVOffscreen::kSingleChannel;
}

void QVCanvas::SetColorManagement(const ColorManagementPointer& settings, int32_t derive) {
  m_colorManagement = settings ? CopySettings(*settings, false) : nullptr;
  if (!derive) return;
  m_simulateColorManagement.reset();
  if (!m_colorManagement) return;
  const int32_t space = m_colorManagement->GetSourceColorSpace();
  if (space == kColorSpaceCMYK) {
    m_simulateColorManagement = CopySettings(*m_colorManagement, true);
  } else if (space == kColorSpaceRGB) {
    m_simulateColorManagement = CopySettings(*m_colorManagement, false);
  }
}

void QVCanvas::SetSimulateColorManagement(const ColorManagementPointer& settings) {
  m_simulateColorManagement = settings ? CopySettings(*settings, false) : nullptr;
}

void QVCanvas::ClearChanges() {
  m_changeCount = 0;
  m_removedBlocks.clear();
}

int32_t QVCanvas::CountLayers() const { return m_layerManager ? m_layerManager->CountLayers(1) : 0; }

int32_t QVCanvas::GetUsedPixelFormats() const {
  if (!m_layerManager) return 0;
  int32_t formats = 0;
  QVLayerIterator walk = m_layerManager->Begin();
  for (QVLayer::Pointer layer; walk.Next(layer);)
    if (!layer->TestLayerType(kInternalLayer)) formats |= layer->GetPixelFormat();
  return formats;
}

void QVCanvas::SetBlockComposer(BlockComposer composer) { Composer() = std::move(composer); }

void QVCanvas::RefreshMipmapLevels(int32_t first, int32_t end) {
  const std::shared_ptr<QVMipmap> mipmap = GetRootMipmap();
  const BlockComposer& composer = Composer();
  if (!m_layerManager || !mipmap || !composer) return;
  end = std::min(end, mipmap->GetLevelCount());
  for (int32_t level = std::max(first, 0); level < end; ++level) {
    const QVVOffscreen::Pointer offscreen = mipmap->GetLevelOffscreen(level);
    for (int32_t block = 0; offscreen && block < offscreen->GetBlockCount(); ++block) {
      if (offscreen->IsBlockUpToDate(block)) continue;
      SRect rect = offscreen->GetBlockRect(block);
      rect.Intersect(offscreen->GetBounds());
      composer(*m_layerManager, rect, GetLevelScalePercent(level));
    }
  }
}

void QVCanvas::RefreshPreview(int32_t flag) {
  const std::shared_ptr<QVMipmap> mipmap = GetRootMipmap();
  if (!m_layerManager || !mipmap) return;
  RefreshMipmapLevels(0, flag ? 1 : mipmap->GetLevelCount());
}

void QVCanvas::RefreshPreviewForSize(int32_t size) {
  const std::shared_ptr<QVMipmap> mipmap = GetRootMipmap();
  const int32_t shorter = std::min(GetWidthPixels(), GetHeightPixels());
  if (!m_layerManager || !mipmap || shorter <= 0) return;
  const double percent = static_cast<double>(int64_t{size} * 100) / shorter;
  int32_t level = mipmap->GetLevelCount() - 1;
  while (level > 0 && percent > GetLevelScalePercent(level)) --level;
  RefreshMipmapLevels(std::max(level, 0), mipmap->GetLevelCount());
}

std::shared_ptr<QVMipmap> QVCanvas::GetRootMipmap() const {
  if (m_loadLevel == 3 && m_layerManager && m_layerManager->GetRootFolder())
    return m_layerManager->GetRootFolder()->GetRenderMipmap();
  return m_loadLevel == 2 ? m_rootMipmap : nullptr;
}

std::shared_ptr<QVSelectionMaskLayer> QVCanvas::CreateLayer(int32_t width, int32_t height,
                                                            int32_t pixelFormat, int32_t channelBytes) {
  const QVLayer::Pointer layer = QVLayer::Create(m_weakSelf.lock());
  const QVLayer::OffscreenPointer pixels = layer->NewOffscreen();
  pixels->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), channelBytes, pixelFormat);
  layer->SetRenderOffscreen(pixels, 1);
  return std::dynamic_pointer_cast<QVSelectionMaskLayer>(layer);
}

std::shared_ptr<QVElementSchemeArray> QVCanvas::GetDocumentSchemes() const {
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  return scheme ? scheme->GetSchemeArray() : nullptr;
}

void QVCanvas::RemoveBlock(int32_t id) {
  if (m_blocks.erase(id) != 0) m_removedBlocks.insert(id);
}

void QVCanvas::CopyParametersFrom(const Pointer& source) {
  QVProjectParameterManager::CopyCanvasParameters(m_weakSelf.lock(), source, 0);
}

void QVCanvas::RestoreFrom(const Pointer& source) {
  m_width = source->m_width;
  m_height = source->m_height;
  m_resolution = source->m_resolution;
  m_channelBytes = source->m_channelBytes;
  m_defaultColor = source->m_defaultColor;
  m_statusFlags = source->m_statusFlags;
  if (m_layerManager && source->m_layerManager)
    m_layerManager->RestoreLayersFrom(*source->m_layerManager, GetWidthPixels(), GetHeightPixels());
  QVProjectParameterManager::CopyCanvasParameters(m_weakSelf.lock(), source, 1);
}

}  // namespace Quivane
