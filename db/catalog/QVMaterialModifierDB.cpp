#include "db/catalog/QVMaterialModifierDB.h"

#include <memory>

#include "db/QVDB.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "materials/QVMaterialModifier.h"

namespace Quivane {
namespace {

constexpr int16_t kBadArgument = 2;
constexpr int16_t kRowUnavailable = 101;
constexpr int32_t kNullValue = -11;
using SharedText = std::shared_ptr<const QVString>;

QVString Column(const char16_t* name) { return QVString(name); }

// The path as stored: backslashes become colons, so a colon of the path's own would come
// back as a backslash. Such a path is refused rather than stored as another one.
std::shared_ptr<QVString> StoredPath(const QVMaterialModifier& modifier) {
  auto stored = std::make_shared<QVString>();
  const SharedText path = modifier.GetPath();
  if (!path) return stored;
  if (path->View().find(u':') != std::u16string_view::npos) ThrowQVException(kBadArgument);
  NativePathToColonPath(*stored, *path);
  return stored;
}

// A text value, or NULL when there is none.
QVDBVariant TextOrNull(const SharedText& text) { return text ? QVDBVariant(text) : QVDBVariant(); }

// The identifiers a catalogue material may lack are stored as NULL; reading one back gives
// an absent identifier, not a failed read.
bool IsReadWhole(const QVDBTableRow& row, const std::vector<QVString>& columns) {
  for (const QVString& column : columns) {
    const int32_t result = row.GetRecvResult(column);
    const bool nullable = column == Column(u"CatalogUuid") || column == Column(u"MaterialUuid") ||
                          column == Column(u"ParentUuid");
    if (result != 1 && !(nullable && result == kNullValue)) return false;
  }
  return true;
}

// A new shared copy of a received text; absent when the column held NULL.
SharedText ReceivedText(const QVDBTableRow& row, const char16_t* column, const QVString& text) {
  if (row.GetRecvResult(QVString(column)) != 1) return nullptr;
  return std::make_shared<const QVString>(text);
}

QVDBConditional Equals(const QVString& column, QVDBVariant value) {
  return QVDBConditional(column, QVDBConditional::kEqual, std::move(value));
}

void FormatUpdateTime(QVString& text, const QVMaterialModifier::SUpdateTime& t) {
  QVString::Format(text, QVString(u"%04d/%02d/%02d %02d:%02d:%02d"), t.year, t.month, t.day, t.hour, t.minute,
                   t.second);
}

// Reads `count` decimal digits at `at`; false when one of them is no digit.
bool ReadDigits(int32_t& value, const QVString& text, int32_t at, int32_t count) {
  if (at + count > text.GetLength()) return false;
  value = 0;
  for (int32_t i = at; i < at + count; ++i) {
    const char16_t unit = text.At(i);
    if (unit < u'0' || unit > u'9') return false;
    value = value * 10 + (unit - u'0');
  }
  return true;
}

// The text is read by position: year at 0, then month, day, hour, minute and second at
// 5, 8, 11, 14 and 17; the time stays as it was when any field is not a number.
void ParseUpdateTime(QVMaterialModifier& modifier, const QVString& text) {
  QVMaterialModifier::SUpdateTime time;
  if (ReadDigits(time.year, text, 0, 4) && ReadDigits(time.month, text, 5, 2) &&
      ReadDigits(time.day, text, 8, 2) && ReadDigits(time.hour, text, 11, 2) &&
      ReadDigits(time.minute, text, 14, 2) && ReadDigits(time.second, text, 17, 2)) {
    modifier.SetUpdateTime(time);
  }
}

}  // namespace

QVMaterialModifierDB::QVMaterialModifierDB(QVDB& database) {
  database.CreateTable(m_table, QVString(u"MaterialModifier"));
}

QVMaterialModifierDB::~QVMaterialModifierDB() = default;

// Rows of file materials carry no catalogue columns: a condition on a column the table may
// lack, or on a NULL compared with "=", would never hold and every registration would add
// another row. File materials are therefore known by their path and path type alone.
void QVMaterialModifierDB::SetIdentityConditions(const QVMaterialModifier& modifier) {
  m_table.SetCondition(Equals(Column(u"Path"), QVDBVariant(StoredPath(modifier))));
  m_table.AddCondition(Equals(Column(u"PathType"), QVDBVariant(modifier.GetPathType())));
  if (!modifier.IsCatalog()) return;
  m_table.AddCondition(Equals(Column(u"CatalogUuid"), TextOrNull(modifier.GetCatalogUuid())));
  m_table.AddCondition(Equals(Column(u"CatalogContentId"), QVDBVariant(modifier.GetCatalogContentId())));
  m_table.AddCondition(Equals(Column(u"MaterialUuid"), TextOrNull(modifier.GetMaterialUuid())));
  m_table.AddCondition(Equals(Column(u"MaterialContentId"), QVDBVariant(modifier.GetMaterialContentId())));
}

int QVMaterialModifierDB::Register(QVMaterialModifier& modifier, int32_t* modifierId) {
  SetIdentityConditions(modifier);
  QVDBTableRow row;
  const bool found = m_table.FindRow(row);
  m_table.ClearConditions();
  if (!found && !m_table.InsertRow(row)) ThrowQVException(kRowUnavailable);
  WriteRow(row, modifier);
  if (modifierId != nullptr) *modifierId = row.GetRowId();
  return 0;
}

int QVMaterialModifierDB::Load(QVMaterialModifier& modifier) {
  SetIdentityConditions(modifier);
  QVDBTableRow row;
  const bool found = m_table.FindRow(row);
  m_table.ClearConditions();
  return found ? ReadRow(row, modifier) : 0;
}

int QVMaterialModifierDB::LoadById(QVMaterialModifier& modifier, int32_t modifierId) {
  QVDBTableRow row;
  m_table.GetRow(row, modifierId);
  return ReadRow(row, modifier);
}

void QVMaterialModifierDB::Delete(std::vector<int32_t>& deletedIds, const QVMaterialModifier& modifier) {
  deletedIds.clear();
  if (modifier.GetModifierId() != QVMaterialModifier::kNoId) {
    m_table.DeleteRow(modifier.GetModifierId());
    return;
  }
  SetIdentityConditions(modifier);
  QVDBTableRow row;
  for (bool more = m_table.GetFirstRow(row); more; more = m_table.GetNextRow(row)) {
    m_table.DeleteRow(row.GetRowId());
    deletedIds.push_back(row.GetRowId());
  }
  m_table.EndRowEnumeration();
  m_table.ClearConditions();
}

void QVMaterialModifierDB::WriteRow(QVDBTableRow& row, QVMaterialModifier& modifier) {
  modifier.SetModifierId(row.GetRowId());
  const std::shared_ptr<QVString> path = StoredPath(modifier);
  auto name = std::make_shared<const QVString>(modifier.GetName());
  if (modifier.IsCatalog()) {
    row.Send(Column(u"MaterialName"), QVDBVariant(name));
    row.Send(Column(u"CatalogUuid"), TextOrNull(modifier.GetCatalogUuid()));
    row.Send(Column(u"CatalogContentId"), QVDBVariant(modifier.GetCatalogContentId()));
    row.Send(Column(u"CatalogUserId"), QVDBVariant(modifier.GetCatalogUserId()));
    row.Send(Column(u"MaterialUuid"), TextOrNull(modifier.GetMaterialUuid()));
    row.Send(Column(u"MaterialContentId"), QVDBVariant(modifier.GetMaterialContentId()));
    row.Send(Column(u"MaterialUserId"), QVDBVariant(modifier.GetMaterialUserId()));
    row.Send(Column(u"ParentUuid"), TextOrNull(modifier.GetParentUuid()));
  } else {
    auto time = std::make_shared<QVString>();
    FormatUpdateTime(*time, *modifier.GetUpdateTime());
    row.Send(Column(u"UpdateTime"), QVDBVariant(time));
    row.Send(Column(u"MaterialContentType"), QVDBVariant(*modifier.GetContentType()));
    row.Send(Column(u"MaterialName"), QVDBVariant(name));
    row.Send(Column(u"Uuid"), QVDBVariant(std::make_shared<QVData>(*modifier.GetUuid())));
  }
  row.Send(Column(u"PathType"), QVDBVariant(modifier.GetPathType()));
  row.Send(Column(u"Path"), QVDBVariant(path));
  row.ExecuteSend();
  row.ClearRequests();
}

int QVMaterialModifierDB::ReadRow(QVDBTableRow& row, QVMaterialModifier& modifier) {
  modifier.SetModifierId(row.GetRowId());
  QVString name, path, updateTime;
  QVString catalogUuid, materialUuid, parentUuid;
  uint32_t catalogContentId = 0, catalogUserId = 0, materialContentId = 0, materialUserId = 0;
  int32_t pathType = 0, contentType = 0;
  QVData uuid;
  std::vector<QVString> columns;
  const auto recv = [&](const char16_t* column, QVDBRecvVariant target) {
    columns.emplace_back(column);
    row.Recv(columns.back(), std::move(target));
  };
  if (modifier.IsCatalog()) {
    recv(u"MaterialName", QVDBRecvVariant(&name));
    recv(u"CatalogUuid", QVDBRecvVariant(&catalogUuid));
    recv(u"MaterialUuid", QVDBRecvVariant(&materialUuid));
    recv(u"ParentUuid", QVDBRecvVariant(&parentUuid));
    recv(u"CatalogContentId", QVDBRecvVariant(&catalogContentId));
    recv(u"CatalogUserId", QVDBRecvVariant(&catalogUserId));
    recv(u"MaterialContentId", QVDBRecvVariant(&materialContentId));
    recv(u"MaterialUserId", QVDBRecvVariant(&materialUserId));
  } else {
    recv(u"UpdateTime", QVDBRecvVariant(&updateTime));
    recv(u"MaterialContentType", QVDBRecvVariant(&contentType));
    recv(u"MaterialName", QVDBRecvVariant(&name));
    recv(u"Uuid", QVDBRecvVariant(&uuid));
  }
  recv(u"PathType", QVDBRecvVariant(&pathType));
  recv(u"Path", QVDBRecvVariant(&path));
  row.ExecuteRecv();
  if (!IsReadWhole(row, columns)) {
    row.ClearRequests();
    return 0;
  }
  modifier.SetName(name);
  if (modifier.IsCatalog()) {
    modifier.SetCatalogUuid(ReceivedText(row, u"CatalogUuid", catalogUuid));
    modifier.SetCatalogContentId(catalogContentId);
    modifier.SetCatalogUserId(catalogUserId);
    modifier.SetMaterialUuid(ReceivedText(row, u"MaterialUuid", materialUuid));
    modifier.SetMaterialContentId(materialContentId);
    modifier.SetMaterialUserId(materialUserId);
    modifier.SetParentUuid(ReceivedText(row, u"ParentUuid", parentUuid));
  } else {
    ParseUpdateTime(modifier, updateTime);
    modifier.SetContentType(contentType);
    modifier.SetUuid(uuid);
  }
  auto nativePath = std::make_shared<QVString>();
  ColonPathToNativePath(*nativePath, path);
  modifier.SetPath(nativePath, pathType);
  row.ClearRequests();
  return 1;
}

}  // namespace Quivane
