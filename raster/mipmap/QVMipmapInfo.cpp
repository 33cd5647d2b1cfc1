#include "raster/mipmap/QVMipmapInfo.h"

#include "db/QVDB.h"
#include "db/QVDBRecvVariant.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/images/DefineMipmapInfoScheme.h"
#include "raster/QVVOffscreenStorage.h"

namespace Quivane {
namespace {

const QVString kTable(u"MipmapInfo");

std::shared_ptr<QVElementScheme> FindScheme(const std::shared_ptr<QVElement>& owner, const QVString& name) {
  const std::shared_ptr<QVElementScheme> ownerScheme = owner ? owner->GetScheme() : nullptr;
  const std::shared_ptr<QVElementSchemeArray> schemes = ownerScheme ? ownerScheme->GetSchemeArray() : nullptr;
  return schemes ? schemes->Find(name) : nullptr;
}

QVVOffscreen::Pointer ReadOffscreen(QVDB& database, const std::shared_ptr<QVElement>& owner, int32_t index) {
  const std::shared_ptr<QVElementScheme> scheme = FindScheme(owner, QVString(u"Offscreen"));
  if (!scheme || !database.IsTableExist(scheme->GetTableName())) return nullptr;
  QVDBTable table;
  table.Bind(database, scheme->GetTableName());
  QVDBTableRow row;
  if (!SelectElementRow(table, row, scheme, index, owner.get())) return nullptr;
  QVVOffscreen::Pointer offscreen = QVVOffscreen::CreateShared(scheme, owner, index);
  QVVOffscreenStorage::LoadFromOffscreenRow(database, *offscreen, table, row);
  return offscreen;
}

}  // namespace

QVMipmapInfo::QVMipmapInfo(const std::shared_ptr<QVElementScheme>& scheme,
                           const std::shared_ptr<QVElement>& owner, int32_t index)
    : QVElement(scheme, owner, index) {}

QVMipmapInfo::Pointer QVMipmapInfo::Create(const std::shared_ptr<QVElement>& owner, double scale,
                                           const QVVOffscreen::Pointer& offscreen) {
  auto level = std::make_shared<QVMipmapInfo>(FindScheme(owner, kTable), owner, 0);
  level->m_weakSelf = level;
  level->m_thisScale = scale;
  level->m_offscreen = offscreen;
  return level;
}

std::shared_ptr<QVElementScheme> QVMipmapInfo::RegisterScheme(
    const std::shared_ptr<QVElementSchemeArray>& schemes) {
  const std::shared_ptr<QVElementScheme> existing = schemes->Find(kTable);
  return existing ? existing : DefineMipmapInfoScheme(schemes);
}

void QVMipmapInfo::RecordDeletion() {
  if (m_offscreen) m_offscreen->RecordDeletion();
  QVElement::RecordDeletion();
}

void QVMipmapInfo::CancelDeletion() {
  if (m_offscreen) m_offscreen->CancelDeletion();
  QVElement::CancelDeletion();
}

void QVMipmapInfo::Write(QVDB& database, QVDBTable& table, uint32_t next, bool force) {
  QVDBTableRow row;
  bool isNew = false;
  SetRowCondition(table, row, isNew);
  row.Send(QVString(u"ThisScale"), QVDBVariant(m_thisScale));
  row.Send(QVString(u"Offscreen"),
           QVDBVariant(static_cast<uint32_t>(m_offscreen ? m_offscreen->GetIndex() : 0)));
  row.Send(QVString(u"NextIndex"), QVDBVariant(next));
  WriteParameters(database, table, row, true);
  if (m_offscreen) QVVOffscreenStorage::Save(database, *m_offscreen, force);
}

QVMipmapInfo::Pointer QVMipmapInfo::Read(QVDB& database, QVDBTable& table,
                                         const std::shared_ptr<QVElement>& owner,
                                         const std::shared_ptr<QVElementScheme>& scheme, int32_t index,
                                         uint32_t& next) {
  QVDBTableRow row;
  if (!SelectElementRow(table, row, scheme, index, owner.get())) return nullptr;
  auto level = std::make_shared<QVMipmapInfo>(scheme, owner, index);
  level->m_weakSelf = level;
  uint32_t offscreenIndex = 0;
  uint32_t nextIndex = 0;
  row.Recv(QVString(u"ThisScale"), QVDBRecvVariant(&level->m_thisScale));
  row.Recv(QVString(u"Offscreen"), QVDBRecvVariant(&offscreenIndex));
  row.Recv(QVString(u"NextIndex"), QVDBRecvVariant(&nextIndex));
  level->LoadColumns(database, table, row, false);
  level->m_offscreen = ReadOffscreen(database, owner, static_cast<int32_t>(offscreenIndex));
  if (!level->m_offscreen) return nullptr;
  next = nextIndex;
  return level;
}

}  // namespace Quivane
