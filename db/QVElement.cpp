#include "db/QVElement.h"

#include <limits>
#include <vector>

#include "db/QVDBConditional.h"
#include "db/QVDBException.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementScheme.h"
#include "db/QVParameterScheme.h"
#include "db/QVUnknownData.h"

namespace Quivane {

QVElement::QVElement(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                     int32_t index)
    : m_index(index), m_owner(owner), m_scheme(scheme) {
  if (m_index == 0 && scheme) m_index = static_cast<int32_t>(scheme->NextIndex());
}

QVElement::~QVElement() = default;

void QVElement::RecordDeletion() {
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  if (!scheme) return;
  SElementOwnerKeys keys;
  CollectOwnerKeys(this, keys);
  scheme->AddDeletion(static_cast<uint32_t>(m_index), keys);
}

void QVElement::CancelDeletion() {
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  if (!scheme) return;
  SElementOwnerKeys keys;
  CollectOwnerKeys(this, keys);
  scheme->RemoveDeletion(static_cast<uint32_t>(m_index), keys);
}

void QVElement::NotifyModified() {}

int QVElement::IsLocked() {
  const std::shared_ptr<QVElement> owner = GetModel();
  return owner ? owner->IsLocked() : 0;
}

int QVElement::QueryText(QVString& text) {
  const std::shared_ptr<QVElement> owner = GetModel();
  return owner ? owner->QueryText(text) : 0;
}

void QVElement::Lock() {}

uint32_t QVElement::GetElementType() const {
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  return scheme ? scheme->GetElementType() : 0;
}

void QVElement::CollectOwnerKeys(const QVElement* element, SElementOwnerKeys& keys) {
  keys = SElementOwnerKeys();
  std::shared_ptr<QVElement> holder;  // keeps the current link of the chain alive
  while (element != nullptr) {
    keys.PutIndex(element->GetElementType(), static_cast<uint32_t>(element->m_index));
    holder = element->GetModel();
    element = holder.get();
  }
}

namespace {

void AddElementConditions(QVDBTable& table, const std::shared_ptr<QVElementScheme>& scheme, int32_t index,
                          const QVElement* owner) {
  table.AddCondition(QVDBConditional(QVString("MainId"), QVDBConditional::kEqual,
                                     QVDBVariant(static_cast<uint32_t>(index))));
  if (scheme && scheme->GetOwnerFlags() != 0) {
    SElementOwnerKeys keys;
    QVElement::CollectOwnerKeys(owner, keys);
    scheme->AddKeyConditions(table, keys);
  }
}

}  // namespace

bool SelectElementRow(QVDBTable& table, QVDBTableRow& row, const std::shared_ptr<QVElementScheme>& scheme,
                      int32_t index, const QVElement* owner) {
  if (index == 0) return false;
  // Elements are mostly read in the order they were written (a layer tree in pre-order), so
  // the row after the last one found is tried first: a row id finds it at once, where the
  // conditions alone scan the table. The conditions still decide whether it is the row.
  const int32_t last = table.GetLastFoundRowId();
  if (last > 0 && last < std::numeric_limits<int32_t>::max()) {
    table.AddCondition(QVDBConditional::ForRowId(QVDBConditional::kEqual, QVDBVariant(last + 1)));
    AddElementConditions(table, scheme, index, owner);
    const bool found = table.FindRow(row);
    table.ClearConditions();
    if (found) return true;
  }
  AddElementConditions(table, scheme, index, owner);
  const bool found = table.FindRow(row);
  table.ClearConditions();
  return found;
}

void QVElement::MoveInto(const std::shared_ptr<QVElementScheme>& scheme,
                         const std::shared_ptr<QVElement>& owner) {
  if (scheme && scheme != m_scheme.lock()) m_index = static_cast<int32_t>(scheme->NextIndex());
  m_scheme = scheme;
  m_owner = owner;
}

void QVElement::AddRowConditions(QVDBTable& table, SElementOwnerKeys& keys) const {
  table.AddCondition(QVDBConditional(QVString("MainId"), QVDBConditional::kEqual,
                                     QVDBVariant(static_cast<uint32_t>(m_index))));
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  const std::shared_ptr<QVElement> owner = GetModel();
  if (scheme && scheme->GetOwnerFlags() != 0 && owner) {
    CollectOwnerKeys(owner.get(), keys);
    scheme->AddKeyConditions(table, keys);
  }
}

bool QVElement::FindOwnRow(QVDBTable& table, QVDBTableRow& row, SElementOwnerKeys& keys) {
  // The row id finds the row at once, also in a file without the index on "MainId", and the
  // conditions make sure it still is this element's row.
  if (m_lastRowId != 0) {
    table.AddCondition(QVDBConditional::ForRowId(QVDBConditional::kEqual, QVDBVariant(m_lastRowId)));
    AddRowConditions(table, keys);
    const bool found = table.FindRow(row);
    table.ClearConditions();
    if (found) return true;
  }
  // The row is looked for before every insert, so writing rows into a table would read the
  // table once per row: the store indexes the column it finds its rows by.
  table.EnsureIndex(QVString("MainId"));
  AddRowConditions(table, keys);
  const bool found = table.FindRow(row);
  table.ClearConditions();
  return found;
}

void QVElement::SetRowCondition(QVDBTable& table, QVDBTableRow& row, bool& isNew) {
  SElementOwnerKeys keys;
  isNew = !FindOwnRow(table, row, keys);
  if (isNew) {
    if (!table.InsertRow(row)) throw QVDBException();
    row.Send(QVString("MainId"), QVDBVariant(static_cast<uint32_t>(m_index)));
    if (const std::shared_ptr<QVElementScheme> scheme = GetScheme()) scheme->SendKeyColumns(row, keys);
  }
  m_lastRowId = row.GetRowId();
}

void QVElement::LoadColumns(QVDB& database, QVDBTable& table, QVDBTableRow& row, bool all) {
  SLinkedLoad load;
  if (const std::shared_ptr<QVElementScheme> scheme = GetScheme()) {
    SElementOwnerKeys keys;
    CollectOwnerKeys(GetModel().get(), keys);
    load.inProgress.insert({scheme->GetTableName(), static_cast<uint32_t>(m_index), scheme->MaskKeys(keys)});
  }
  LoadColumns(database, table, row, all, load);
}

void QVElement::LoadColumns(QVDB& database, QVDBTable& table, QVDBTableRow& row, bool all,
                            SLinkedLoad& load) {
  m_lastRowId = row.GetRowId();
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  if (!scheme) {
    row.ExecuteRecv();
    return;
  }
  std::vector<std::shared_ptr<QVParameterScheme>> columns;
  for (size_t i = 0; i < scheme->GetStoredParameterCount(); ++i)
    columns.push_back(scheme->GetStoredParameter(i));
  if (all) {
    for (size_t i = 0; i < scheme->GetParameterCount(); ++i) columns.push_back(scheme->GetParameter(i));
  }
  std::vector<std::shared_ptr<QVUnknownData>> entries;
  for (const std::shared_ptr<QVParameterScheme>& column : columns) {
    auto entry = std::make_shared<QVUnknownData>();
    entry->BindRecv(row, column);
    entries.push_back(entry);
  }
  row.ExecuteRecv();

  const std::shared_ptr<QVElement> owner = GetModel();
  const uint32_t ownerType = owner ? owner->GetElementType() : 0;
  uint32_t lockBits = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // NULL and missing cells deliver nothing: such a column is neither kept nor locks.
    if (row.GetRecvResult(columns[i]->GetLabelName()) != 1) continue;
    lockBits |= columns[i]->GetLockBits(ownerType);
    entries[i]->LoadLinkedChild(database, table, *this, load);
    m_unknownData.push_back(entries[i]);
  }
  if (lockBits != 0) ApplyLock(*this, lockBits);
}

void QVElement::WriteParameters(QVDB& database, QVDBTable& table, QVDBTableRow& row, bool writeUnknown) {
  if (writeUnknown) {
    for (const std::shared_ptr<QVUnknownData>& entry : m_unknownData) {
      entry->WriteValue(row);
      entry->WriteLinkedChild(database, table);
    }
  }
  row.ExecuteSend();
}

void QVElement::ApplyLock(QVElement& element, uint32_t bits) {
  std::shared_ptr<QVElement> holder;
  for (QVElement* current = &element; current != nullptr; current = holder.get()) {
    if (current->GetElementType() & bits) current->Lock();
    holder = current->GetModel();
  }
}

void QVElement::CopyUnknownData(const QVElement& from) {
  for (const std::shared_ptr<QVUnknownData>& entry : from.m_unknownData) {
    m_unknownData.push_back(std::make_shared<QVUnknownData>(*entry));
  }
}

}  // namespace Quivane
