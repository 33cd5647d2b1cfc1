#include "db/QVUnknownData.h"

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "db/QVUnknownElement.h"
#include "foundation/QVException.h"

namespace Quivane {

namespace {

// Owner types of key columns: the keyed kinds and the kinds 0x100 and 0x200, whose columns
// are keys as well. Their values are written with the row's identity, never as data.
constexpr uint32_t kKeyOwnerTypes = 0x1F07;

}  // namespace

QVUnknownData::~QVUnknownData() = default;

void QVUnknownData::BindRecv(QVDBTableRow& row, const std::shared_ptr<QVParameterScheme>& column) {
  const QVString& label = column->GetLabelName();
  switch (column->GetDataType()) {
    case QVParameterScheme::kDataInteger:
      row.Recv(label, QVDBRecvVariant(&m_value.emplace<int64_t>()));
      break;
    case QVParameterScheme::kDataDouble:
      row.Recv(label, QVDBRecvVariant(&m_value.emplace<double>()));
      break;
    case QVParameterScheme::kDataText:
      row.Recv(label, QVDBRecvVariant(&m_value.emplace<QVString>()));
      break;
    case QVParameterScheme::kDataBinary:
      row.Recv(label, QVDBRecvVariant(&m_value.emplace<QVData>()));
      break;
    default:
      ThrowQVException(1);
  }
  m_parameter = column;
}

void QVUnknownData::WriteValue(QVDBTableRow& row) const {
  const std::shared_ptr<QVParameterScheme> column = GetParameter();
  if (!column || (column->GetOwnerType() & kKeyOwnerTypes) ||
      column->HasFlag(QVParameterScheme::kFlagNoWriteBack)) {
    return;
  }
  const QVString& label = column->GetLabelName();
  const int32_t dataType = column->GetDataType();
  if (dataType == QVParameterScheme::kDataInteger && std::holds_alternative<int64_t>(m_value)) {
    row.Send(label, QVDBVariant(std::get<int64_t>(m_value)));
  } else if (dataType == QVParameterScheme::kDataDouble && std::holds_alternative<double>(m_value)) {
    row.Send(label, QVDBVariant(std::get<double>(m_value)));
  } else if (dataType == QVParameterScheme::kDataText && std::holds_alternative<QVString>(m_value)) {
    row.Send(label, QVDBVariant(&std::get<QVString>(m_value)));
  } else if (dataType == QVParameterScheme::kDataBinary && std::holds_alternative<QVData>(m_value)) {
    row.Send(label, QVDBVariant(&std::get<QVData>(m_value)));
  } else {
    ThrowQVException(1);
  }
}

void QVUnknownData::LoadLinkedChild(QVDB& database, QVDBTable& table, QVElement& element,
                                    QVElement::SLinkedLoad& load) {
  const std::shared_ptr<QVParameterScheme> column = GetParameter();
  if (!column || !column->HasFlag(QVParameterScheme::kFlagLink) ||
      column->GetDataType() != QVParameterScheme::kDataInteger) {
    return;
  }
  const int64_t value = std::get<int64_t>(m_value);
  // "MainId" is an unsigned 32-bit number: any other value can name no row.
  if (value <= 0 || value > int64_t{UINT32_MAX}) return;
  const auto childIndex = static_cast<int32_t>(static_cast<uint32_t>(value));

  const std::shared_ptr<QVElementScheme> elementScheme = element.GetScheme();
  std::shared_ptr<QVElementScheme> childScheme;
  QVDBTable linkedTable;
  QVDBTable* childTable = &table;
  if (column->HasFlag(QVParameterScheme::kFlagSelfLink)) {
    childScheme = elementScheme;
  } else {
    const std::shared_ptr<QVElementSchemeArray> schemeArray = elementScheme->GetSchemeArray();
    if (schemeArray) childScheme = schemeArray->Find(column->GetLinkTableName());
    if (!childScheme) ThrowQVException(1);
    // Loading never creates tables: a table the file lacks holds no child row.
    if (!database.IsTableExist(childScheme->GetTableName())) return;
    linkedTable.Bind(database, childScheme->GetTableName());
    childTable = &linkedTable;
  }

  QVDBTableRow childRow;
  if (!SelectElementRow(*childTable, childRow, childScheme, childIndex, &element)) return;

  SElementOwnerKeys keys;
  QVElement::CollectOwnerKeys(&element, keys);
  const QVElement::SLinkedLoad::RowKey rowKey{childScheme->GetTableName(), static_cast<uint32_t>(childIndex),
                                              childScheme->MaskKeys(keys)};
  if (load.inProgress.count(rowKey) != 0) ThrowQVException(1);  // the links form a cycle
  if (auto loaded = load.loaded.find(rowKey); loaded != load.loaded.end()) {
    m_child = loaded->second;
    return;
  }
  if (load.depth >= QVElement::kMaxLinkDepth) ThrowQVException(1);

  const std::shared_ptr<QVElement> childOwner =
      elementScheme->GetElementType() != 0 ? element.GetSharedThis() : element.GetModel();
  std::shared_ptr<QVElement> child = QVUnknownElement::Create(childScheme, childOwner, childIndex);
  load.inProgress.insert(rowKey);
  ++load.depth;
  child->LoadColumns(database, *childTable, childRow, true, load);
  --load.depth;
  load.inProgress.erase(rowKey);
  load.loaded.emplace(rowKey, child);
  m_child = child;
}

void QVUnknownData::WriteLinkedChild(QVDB& database, QVDBTable& table) const {
  if (!m_child) return;
  const std::shared_ptr<QVParameterScheme> column = GetParameter();
  QVDBTable linkedTable;
  QVDBTable* childTable = &table;
  if (!column || !column->HasFlag(QVParameterScheme::kFlagSelfLink)) {
    const std::shared_ptr<QVElementScheme> childScheme = m_child->GetScheme();
    if (!childScheme) return;
    linkedTable.Bind(database, childScheme->GetTableName());
    childTable = &linkedTable;
  }
  QVDBTableRow childRow;
  bool isNew = false;
  m_child->SetRowCondition(*childTable, childRow, isNew);
  m_child->WriteParameters(database, *childTable, childRow, isNew);
}

}  // namespace Quivane
