// The "Layer" row of QVLayer and the "ModelData3D" table beside it.
#include <array>
#include <utility>

#include "db/QVDB.h"
#include "db/QVDBRecvVariant.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVDBVariant.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "document/layer/QVLayer.h"
#include "foundation/QVException.h"
#include "raster/QVVOffscreen.h"
#include "raster/layerparams/QVProjectParameterManager.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {
namespace {

const QVString kModelTable(u"ModelData3D");
const QVString kModelColumn(u"Layer3DModelData");

struct SColumn {
  const char16_t* name;
  int32_t lockType;
};

// Columns 1 to 22 of the row in stored order: name, flag words, offsets and scalars.
constexpr std::array<SColumn, 22> kPlainColumns{{
    {u"LayerName", 0},
    {u"LayerType", 1},
    {u"LayerLock", 1},
    {u"LayerClip", 1},
    {u"LayerMasking", 1},
    {u"LayerOffsetX", 1},
    {u"LayerOffsetY", 1},
    {u"LayerRenderOffscrOffsetX", 1},
    {u"LayerRenderOffscrOffsetY", 1},
    {u"LayerMaskOffsetX", 1},
    {u"LayerMaskOffsetY", 1},
    {u"LayerMaskOffscrOffsetX", 1},
    {u"LayerMaskOffscrOffsetY", 1},
    {u"LayerOpacity", 0},
    {u"LayerComposite", 0},
    {u"LayerUsePaletteColor", 0},
    {u"LayerPaletteRed", 0},
    {u"LayerPaletteGreen", 0},
    {u"LayerPaletteBlue", 0},
    {u"LayerFolder", 1},
    {u"LayerVisibility", 0},
    {u"LayerSelect", 0},
}};

void PutBigEndian(QVData& data, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  data.Append(bytes, 4);
}

// The next big-endian 32-bit value; QVException 1 past the end.
int32_t TakeBigEndian(const QVData& data, int32_t& position) {
  if (data.GetSize() - position < 4) ThrowQVException(1);
  const uint8_t* p = data.GetBuffer() + position;
  position += 4;
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}

QVString Q(const char16_t* text) { return QVString(text); }

uint32_t LinkOf(const std::shared_ptr<QVMipmap>& mipmap) {
  return mipmap ? static_cast<uint32_t>(mipmap->GetIndex()) : 0;
}

uint32_t LinkOf(const QVLayerThumbnail::Pointer& thumbnail) {
  return thumbnail ? static_cast<uint32_t>(thumbnail->GetElementIndex()) : 0;
}

}  // namespace

std::shared_ptr<QVElementScheme> QVLayer::RegisterScheme(
    const std::shared_ptr<QVElementSchemeArray>& schemes) {
  std::shared_ptr<QVElementScheme> mipmap = schemes->Find(Q(u"Mipmap"));
  if (!mipmap) mipmap = QVMipmap::RegisterScheme(schemes);
  // The thumbnail kind declares its own columns; the links only need its table.
  const std::shared_ptr<QVElementScheme> thumbnail = schemes->FindOrCreate(Q(u"LayerThumbnail"), 0);
  const std::shared_ptr<QVElementScheme> layer = schemes->FindOrCreate(Q(u"Layer"), 4);
  if (layer->GetParameterCount() != 0) return layer;
  layer->SetOwnerFlags(3);
  for (const SColumn& column : kPlainColumns) {
    const int32_t type =
        column.name == kPlainColumns[0].name ? QVParameterScheme::kDataText : QVParameterScheme::kDataInteger;
    layer->AddParameter(Q(column.name), type, 0, column.lockType, 0);
  }
  layer->AddParameter(Q(u"LayerNextIndex"), QVParameterScheme::kDataInteger, 6, 4, 2);
  layer->AddParameter(Q(u"LayerFirstChildIndex"), QVParameterScheme::kDataInteger, 6, 4, 2);
  layer->AddLinkParameter(Q(u"LayerRenderMipmap"), mipmap, 1, 0);
  layer->AddLinkParameter(Q(u"LayerLayerMaskMipmap"), mipmap, 1, 0);
  layer->AddLinkParameter(Q(u"LayerRenderThumbnail"), thumbnail, 1, 0);
  layer->AddLinkParameter(Q(u"LayerLayerMaskThumbnail"), thumbnail, 1, 0);
  QVProjectParameterManager::DefineLayerColumns(layer);
  return layer;
}

void QVLayer::Save(QVDB& database, QVDBTable& table, int32_t keep, uint32_t nextIndex,
                   uint32_t firstChildIndex) {
  QVDBTableRow row;
  bool isNew = false;
  SetRowCondition(table, row, isNew);
  Serialize(database, table, row, isNew, nextIndex, firstChildIndex, keep);
  if (m_changeCount != 0 || isNew || HasParameter(kBlock3D))
    QVProjectParameterManager::WriteLayerParameters(m_self.lock(), database, &row, keep);
  if (keep == 0) {
    m_changeCount = 0;
    m_removedParameters.clear();
  }
}

void QVLayer::Serialize(QVDB& database, QVDBTable& table, QVDBTableRow& row, bool full, uint32_t nextIndex,
                        uint32_t firstChildIndex, int32_t keep) {
  if (m_changeCount != 0 || full) {
    row.Send(Q(u"LayerName"), QVDBVariant(&m_name));
    row.Send(Q(u"LayerType"), QVDBVariant(m_layerType));
    row.Send(Q(u"LayerLock"), QVDBVariant(m_lock));
    row.Send(Q(u"LayerClip"), QVDBVariant(m_clip));
    row.Send(Q(u"LayerMasking"), QVDBVariant(m_masking));
    row.Send(Q(u"LayerOffsetX"), QVDBVariant(m_offset.x));
    row.Send(Q(u"LayerOffsetY"), QVDBVariant(m_offset.y));
    row.Send(Q(u"LayerRenderOffscrOffsetX"), QVDBVariant(m_renderOffset.x));
    row.Send(Q(u"LayerRenderOffscrOffsetY"), QVDBVariant(m_renderOffset.y));
    row.Send(Q(u"LayerMaskOffsetX"), QVDBVariant(m_maskOffset.x));
    row.Send(Q(u"LayerMaskOffsetY"), QVDBVariant(m_maskOffset.y));
    row.Send(Q(u"LayerMaskOffscrOffsetX"), QVDBVariant(m_maskOffscreenOffset.x));
    row.Send(Q(u"LayerMaskOffscrOffsetY"), QVDBVariant(m_maskOffscreenOffset.y));
    row.Send(Q(u"LayerOpacity"), QVDBVariant(m_opacity));
    row.Send(Q(u"LayerComposite"), QVDBVariant(m_composite));
    row.Send(Q(u"LayerUsePaletteColor"), QVDBVariant(m_usePaletteColor));
    row.Send(Q(u"LayerPaletteRed"), QVDBVariant(m_paletteColor.GetRed()));
    row.Send(Q(u"LayerPaletteGreen"), QVDBVariant(m_paletteColor.GetGreen()));
    row.Send(Q(u"LayerPaletteBlue"), QVDBVariant(m_paletteColor.GetBlue()));
    row.Send(Q(u"LayerFolder"), QVDBVariant(m_folder));
  }
  row.Send(Q(u"LayerVisibility"), QVDBVariant(m_visibility));
  row.Send(Q(u"LayerSelect"), QVDBVariant(m_select));
  row.Send(Q(u"LayerNextIndex"), QVDBVariant(nextIndex));
  row.Send(Q(u"LayerFirstChildIndex"), QVDBVariant(firstChildIndex));
  row.Send(Q(u"LayerRenderMipmap"), QVDBVariant(LinkOf(m_renderMipmap)));
  row.Send(Q(u"LayerLayerMaskMipmap"), QVDBVariant(LinkOf(m_maskMipmap)));
  row.Send(Q(u"LayerRenderThumbnail"), QVDBVariant(LinkOf(m_renderThumbnail)));
  row.Send(Q(u"LayerLayerMaskThumbnail"), QVDBVariant(LinkOf(m_maskThumbnail)));
  WriteParameters(database, table, row, full);
  const bool force = keep != 0;
  if (m_renderMipmap) m_renderMipmap->Write(database, force);
  if (m_maskMipmap) m_maskMipmap->Write(database, force);
  if (m_renderThumbnail) m_renderThumbnail->Write(database, force);
  if (m_maskThumbnail) m_maskThumbnail->Write(database, force);
}

QVLayer::ThumbnailPointer QVLayer::LoadThumbnail(QVDB& database, uint32_t link, const MipmapPointer& mipmap) {
  const QVLayerThumbnail::SMakers& makers = QVLayerThumbnail::GetMakers();
  if (link == 0 || !makers.read) return nullptr;
  ThumbnailPointer thumbnail = makers.read(database, *this, static_cast<int32_t>(link));
  if (thumbnail) thumbnail->Bind(mipmap, m_self.lock());
  return thumbnail;
}

QVLayer::MipmapPointer QVLayer::LoadMipmap(QVDB& database, uint32_t link) {
  if (link == 0) return nullptr;
  return QVMipmap::Read(database, GetSharedThis(), static_cast<int32_t>(link));
}

void QVLayer::Load(QVDB& database, QVDBTable& table, QVDBTableRow& row, uint32_t& nextIndex,
                   uint32_t& firstChildIndex, int32_t thumbnailWidth, int32_t thumbnailHeight) {
  uint32_t red = 0, green = 0, blue = 0, renderLink = 0, maskLink = 0, renderThumb = 0, maskThumb = 0;
  row.Recv(Q(u"LayerName"), QVDBRecvVariant(&m_name));
  row.Recv(Q(u"LayerType"), QVDBRecvVariant(&m_layerType));
  row.Recv(Q(u"LayerLock"), QVDBRecvVariant(&m_lock));
  row.Recv(Q(u"LayerClip"), QVDBRecvVariant(&m_clip));
  row.Recv(Q(u"LayerMasking"), QVDBRecvVariant(&m_masking));
  row.Recv(Q(u"LayerOffsetX"), QVDBRecvVariant(&m_offset.x));
  row.Recv(Q(u"LayerOffsetY"), QVDBRecvVariant(&m_offset.y));
  row.Recv(Q(u"LayerRenderOffscrOffsetX"), QVDBRecvVariant(&m_renderOffset.x));
  row.Recv(Q(u"LayerRenderOffscrOffsetY"), QVDBRecvVariant(&m_renderOffset.y));
  row.Recv(Q(u"LayerMaskOffsetX"), QVDBRecvVariant(&m_maskOffset.x));
  row.Recv(Q(u"LayerMaskOffsetY"), QVDBRecvVariant(&m_maskOffset.y));
  row.Recv(Q(u"LayerMaskOffscrOffsetX"), QVDBRecvVariant(&m_maskOffscreenOffset.x));
  row.Recv(Q(u"LayerMaskOffscrOffsetY"), QVDBRecvVariant(&m_maskOffscreenOffset.y));
  row.Recv(Q(u"LayerOpacity"), QVDBRecvVariant(&m_opacity));
  row.Recv(Q(u"LayerComposite"), QVDBRecvVariant(&m_composite));
  row.Recv(Q(u"LayerUsePaletteColor"), QVDBRecvVariant(&m_usePaletteColor));
  row.Recv(Q(u"LayerPaletteRed"), QVDBRecvVariant(&red));
  row.Recv(Q(u"LayerPaletteGreen"), QVDBRecvVariant(&green));
  row.Recv(Q(u"LayerPaletteBlue"), QVDBRecvVariant(&blue));
  row.Recv(Q(u"LayerFolder"), QVDBRecvVariant(&m_folder));
  row.Recv(Q(u"LayerVisibility"), QVDBRecvVariant(&m_visibility));
  row.Recv(Q(u"LayerSelect"), QVDBRecvVariant(&m_select));
  row.Recv(Q(u"LayerNextIndex"), QVDBRecvVariant(&nextIndex));
  row.Recv(Q(u"LayerFirstChildIndex"), QVDBRecvVariant(&firstChildIndex));
  row.Recv(Q(u"LayerRenderMipmap"), QVDBRecvVariant(&renderLink));
  row.Recv(Q(u"LayerLayerMaskMipmap"), QVDBRecvVariant(&maskLink));
  row.Recv(Q(u"LayerRenderThumbnail"), QVDBRecvVariant(&renderThumb));
  row.Recv(Q(u"LayerLayerMaskThumbnail"), QVDBRecvVariant(&maskThumb));
  LoadColumns(database, table, row, false);

  if (IsFolder()) m_layerType &= ~0x1u;
  m_paletteColor = QVRGBColor::FromRaw(red, green, blue);
  m_renderMipmap = LoadMipmap(database, renderLink);
  m_renderOffscreen = m_renderMipmap ? m_renderMipmap->GetBaseOffscreen() : nullptr;
  m_maskMipmap = LoadMipmap(database, maskLink);
  m_maskOffscreen = m_maskMipmap ? m_maskMipmap->GetBaseOffscreen() : nullptr;
  m_renderThumbnail = LoadThumbnail(database, renderThumb, m_renderMipmap);
  if (!m_renderThumbnail) SetupRenderThumbnail();
  m_maskThumbnail = LoadThumbnail(database, maskThumb, m_maskMipmap);
  if (!m_maskThumbnail) SetupMaskThumbnail();
  SetThumbnailCanvasSize(thumbnailWidth, thumbnailHeight);
  const bool colorPixels = (m_layerType & 0x1) && (GetPixelFormat() & 0x70);
  if (!colorPixels) m_lock &= ~0x10u;
}

QVLayer::Pointer QVLayer::CreateFromRow(QVDB& database, QVDBTable& table,
                                        const std::shared_ptr<QVElement>& owner,
                                        const std::shared_ptr<QVElementScheme>& scheme, int32_t index,
                                        uint32_t& nextIndex, uint32_t& firstChildIndex,
                                        int32_t thumbnailWidth, int32_t thumbnailHeight) {
  QVDBTableRow row;
  if (!SelectElementRow(table, row, scheme, index, owner.get())) return nullptr;
  Pointer layer = Make(scheme, owner, index);
  layer->Load(database, table, row, nextIndex, firstChildIndex, thumbnailWidth, thumbnailHeight);
  QVProjectParameterManager::ReadLayerParameters(layer, database, &row);
  layer->ApplyThumbnailColors();
  layer->m_changeCount = 0;
  layer->m_removedParameters.clear();
  return layer;
}

int32_t QVLayer::CountProgressSteps() { return 1 + QVProjectParameterManager::SumLayerValues(m_self.lock()); }

void QVLayer::SaveKindData(QVDB& database, const std::shared_ptr<QVProgress>& progress) {
  QVProjectParameterManager::WriteLayerData(m_self.lock(), &database, progress);
}

void QVLayer::LoadKindData(QVDB& database, const std::shared_ptr<QVProgress>& progress) {
  QVProjectParameterManager::ReadLayerData(m_self.lock(), &database, progress);
}

void QVLayer::WriteModelData(QVDB& database, const std::vector<std::shared_ptr<QVData>>& entries) {
  QVDBTable table;
  table.Bind(database, kModelTable);
  table.DeleteRows();
  if (entries.empty()) return;
  auto blob = std::make_shared<QVData>();
  PutBigEndian(*blob, static_cast<int32_t>(entries.size()));
  for (const std::shared_ptr<QVData>& entry : entries) {
    PutBigEndian(*blob, entry->GetSize());
    blob->Append(*entry);
  }
  QVDBTableRow row;
  bool isNew = false;
  SetRowCondition(table, row, isNew);
  row.Send(kModelColumn, QVDBVariant(blob));
  // The layer's own unknown values belong to its "Layer" row, not to this one.
  WriteParameters(database, table, row, false);
}

void QVLayer::ReadModelData(const QVLayer& layer, QVDB& database,
                            std::vector<std::shared_ptr<QVData>>& list) {
  if (!database.IsTableExist(kModelTable)) return;
  QVDBTable table;
  table.Bind(database, kModelTable);
  QVDBTableRow row;
  const std::shared_ptr<QVElement> owner = layer.GetModel();
  if (!SelectElementRow(table, row, layer.GetScheme(), layer.GetIndex(), owner.get())) return;
  auto blob = std::make_shared<QVData>();
  row.Recv(kModelColumn, QVDBRecvVariant(&blob));
  row.ExecuteRecv();
  if (row.GetRecvResult(kModelColumn) != 1) return;
  int32_t position = 0;
  const int32_t count = TakeBigEndian(*blob, position);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t length = TakeBigEndian(*blob, position);
    // Stored lengths are not trusted: nothing is allocated for bytes the blob does not hold.
    if (length < 0 || length > blob->GetSize() - position) ThrowQVException(1);
    list.push_back(std::make_shared<QVData>(blob->GetBuffer() + position, length));
    position += length;
  }
}

}  // namespace Quivane
