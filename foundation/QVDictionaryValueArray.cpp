#include "foundation/QVDictionaryValueArray.h"

#include "foundation/QVCompactCoding.h"
#include "foundation/QVDictionary.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

QVDictionaryValueArray::~QVDictionaryValueArray() = default;

int32_t QVDictionaryValueArray::GetCount() const { return m_list ? static_cast<int32_t>(m_list->size()) : 0; }

const QVDictionaryValue* QVDictionaryValueArray::At(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &(*m_list)[static_cast<size_t>(index)];
}

bool QVDictionaryValueArray::GetString(int32_t index, QVString& out) const {
  const QVDictionaryValue* element = At(index);
  if (!element) {
    out.Empty();
    return false;
  }
  return element->GetString(out);
}

bool QVDictionaryValueArray::GetDictionary(int32_t index, QVDictionary& out) const {
  const QVDictionaryValue* element = At(index);
  if (!element) {
    out.Clear();
    return false;
  }
  return element->GetDictionary(out);
}

void QVDictionaryValueArray::AppendString(const QVString& text) {
  QVDictionaryValue value;
  value.SetString(text);
  Append(value);
}

void QVDictionaryValueArray::AppendDictionary(const QVDictionary& dictionary) {
  QVDictionaryValue value;
  value.SetDictionary(dictionary);
  Append(value);
}

void QVDictionaryValueArray::Append(const QVDictionaryValue& value) {
  MakeUnique();
  m_list->push_back(value);
}

void QVDictionaryValueArray::MakeUnique() {
  if (!m_list) {
    m_list = std::make_shared<ValueList>();
  } else if (m_list.use_count() != 1) {
    m_list = std::make_shared<ValueList>(*m_list);
  }
}

void QVDictionaryValueArray::Write(QVExportStream& stream) const {
  QVDictionary::WriteAttributes(stream, m_name);
  QVCompactCoding::WriteCompactInteger(stream, GetCount());
  if (!m_list) return;
  for (const QVDictionaryValue& value : *m_list) value.Write(stream);
}

void QVDictionaryValueArray::Read(QVImportStream& stream) {
  m_name.Empty();
  m_list = std::make_shared<ValueList>();
  QVDictionary::ReadAttributes(stream, m_name);
  // The count is bounded by the bytes left, and elements are appended one by one, so a
  // forged count cannot reserve memory the data does not back.
  const int64_t count = QVCompactCoding::ReadCompactCount(stream);
  for (int64_t i = 0; i < count; ++i) {
    QVDictionaryValue value;
    value.Read(stream);
    m_list->push_back(value);
  }
}

}  // namespace Quivane
