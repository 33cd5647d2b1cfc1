#include "foundation/QVDictionary.h"

#include "foundation/QVCompactCoding.h"
#include "foundation/QVData.h"
#include "foundation/QVDictionaryValueArray.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

namespace {

const QVString& TypeNameKey() {
  static const QVString key("typename");
  return key;
}

}  // namespace

QVDictionary::~QVDictionary() = default;

void QVDictionary::SetValue(const QVString& key, const QVDictionaryValue& value) {
  // Copies share the map; the first store into a shared map moves this dictionary to a
  // clone, which replaces the map only once it is complete.
  if (!m_entries) {
    m_entries = std::make_shared<EntryMap>();
  } else if (m_entries.use_count() != 1) {
    m_entries = std::make_shared<EntryMap>(*m_entries);
  }
  (*m_entries)[key] = value;
}

void QVDictionary::SetUInt32(const QVString& key, uint32_t value) {
  QVDictionaryValue v;
  v.SetUInt32(value);
  SetValue(key, v);
}

void QVDictionary::SetInt64(const QVString& key, int64_t value) {
  QVDictionaryValue v;
  v.SetInt64(value);
  SetValue(key, v);
}

void QVDictionary::SetDouble(const QVString& key, double value) {
  QVDictionaryValue v;
  v.SetDouble(value);
  SetValue(key, v);
}

void QVDictionary::SetString(const QVString& key, const QVString& value) {
  QVDictionaryValue v;
  v.SetString(value);
  SetValue(key, v);
}

void QVDictionary::SetData(const QVString& key, const QVData& value) {
  QVDictionaryValue v;
  v.SetData(value);
  SetValue(key, v);
}

void QVDictionary::SetArray(const QVString& key, const QVDictionaryValueArray& value) {
  QVDictionaryValue v;
  v.SetArray(value);
  SetValue(key, v);
}

void QVDictionary::SetDictionary(const QVString& key, const QVDictionary& value) {
  QVDictionaryValue v;
  v.SetDictionary(value);
  SetValue(key, v);
}

const QVDictionaryValue& QVDictionary::Find(const QVString& key) const {
  static const QVDictionaryValue kMissing;
  if (!m_entries) return kMissing;
  const auto found = m_entries->find(key);
  return found == m_entries->end() ? kMissing : found->second;
}

bool QVDictionary::GetUInt32(uint32_t& out, const QVString& key) const { return Find(key).GetUInt32(out); }
bool QVDictionary::GetUInt16(uint16_t& out, const QVString& key) const { return Find(key).GetUInt16(out); }
bool QVDictionary::GetInt64(int64_t& out, const QVString& key) const { return Find(key).GetInt64(out); }
bool QVDictionary::GetDouble(double& out, const QVString& key) const { return Find(key).GetDouble(out); }
bool QVDictionary::GetString(QVString& out, const QVString& key) const { return Find(key).GetString(out); }
bool QVDictionary::GetData(QVData& out, const QVString& key) const { return Find(key).GetData(out); }

bool QVDictionary::GetArray(QVDictionaryValueArray& out, const QVString& key) const {
  return Find(key).GetArray(out);
}

bool QVDictionary::GetDictionary(QVDictionary& out, const QVString& key) const {
  return Find(key).GetDictionary(out);
}

void QVDictionary::Write(QVExportStream& stream) const {
  WriteAttributes(stream, m_name);
  QVCompactCoding::WriteCompactInteger(stream, m_entries ? static_cast<int64_t>(m_entries->size()) : 0);
  if (!m_entries) return;
  for (const auto& [key, value] : *m_entries) {
    QVCompactCoding::WriteCompactString(stream, key);
    value.Write(stream);
  }
}

void QVDictionary::Read(QVImportStream& stream) {
  // Other holders of the old map keep it as it was.
  m_name.Empty();
  m_entries = std::make_shared<EntryMap>();
  ReadAttributes(stream, m_name);
  const int64_t count = QVCompactCoding::ReadCompactCount(stream);
  for (int64_t i = 0; i < count; ++i) {
    QVString key;
    QVCompactCoding::ReadCompactString(key, stream);
    QVDictionaryValue value;
    value.Read(stream);
    (*m_entries)[key] = value;
  }
}

void QVDictionary::WriteAttributes(QVExportStream& stream, const QVString& name) {
  QVCompactCoding::WriteCompactInteger(stream, 1);
  QVCompactCoding::WriteCompactString(stream, TypeNameKey());
  QVDictionaryValue value;
  value.SetString(name);
  value.Write(stream);
}

void QVDictionary::ReadAttributes(QVImportStream& stream, QVString& name) {
  const int64_t count = QVCompactCoding::ReadCompactCount(stream);
  for (int64_t i = 0; i < count; ++i) {
    QVString key;
    QVCompactCoding::ReadCompactString(key, stream);
    QVDictionaryValue value;
    value.Read(stream);
    if (QVString::IsEqual(key, TypeNameKey())) value.GetString(name);
  }
}

}  // namespace Quivane
