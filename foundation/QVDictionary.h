#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/QVDictionaryValue.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVData;
class QVDictionaryValueArray;
class QVExportStream;
class QVImportStream;

// A named map from exact, case-sensitive text keys to typed values; dialogs and palettes
// keep their remembered settings in it. Copies share the entry map until one of them
// stores (copy on write), so a copy behaves as an independent value and copying is cheap.
// The map keeps no order: stored entries appear in hash order and readers rely on none.
class QVDictionary {
 public:
  QVDictionary() = default;
  // Copies the name and shares the entries.
  QVDictionary(const QVDictionary& other) = default;
  QVDictionary& operator=(const QVDictionary& other) = default;
  virtual ~QVDictionary();

  const QVString& GetName() const { return m_name; }
  void SetName(const QVString& name) { m_name = name; }
  // Exact comparison of the name with a text.
  bool HasName(const QVString& name) const { return QVString::IsEqual(m_name, name); }

  void SetValue(const QVString& key, const QVDictionaryValue& value);
  void SetUInt32(const QVString& key, uint32_t value);
  void SetInt64(const QVString& key, int64_t value);
  void SetDouble(const QVString& key, double value);
  void SetString(const QVString& key, const QVString& value);
  void SetData(const QVString& key, const QVData& value);
  void SetArray(const QVString& key, const QVDictionaryValueArray& value);
  void SetDictionary(const QVString& key, const QVDictionary& value);

  // True and the value when the key holds a value its getter takes (see
  // QVDictionaryValue); otherwise false and a zero, empty or entry-less output.
  bool GetUInt32(uint32_t& out, const QVString& key) const;
  bool GetUInt16(uint16_t& out, const QVString& key) const;
  bool GetInt64(int64_t& out, const QVString& key) const;
  bool GetDouble(double& out, const QVString& key) const;
  bool GetString(QVString& out, const QVString& key) const;
  bool GetData(QVData& out, const QVString& key) const;
  bool GetArray(QVDictionaryValueArray& out, const QVString& key) const;
  bool GetDictionary(QVDictionary& out, const QVString& key) const;

  // Releases the entries; the name stays.
  void Clear() { m_entries.reset(); }

  // The stored body: one attribute "typename" holding the name, the entry count and every
  // entry as its key (compact string) followed by its value record.
  void Write(QVExportStream& stream) const;
  // Replaces name and entries; a key read twice keeps the later value. Damaged data raises
  // QVException code 1; the entries read before it stay.
  void Read(QVImportStream& stream);

  // The attribute list that opens the stored body of dictionaries and value arrays: one
  // attribute, "typename", holding the container's name as a string value. Reading takes
  // the last "typename" (a value of another kind gives an empty name) and skips the rest.
  static void WriteAttributes(QVExportStream& stream, const QVString& name);
  static void ReadAttributes(QVImportStream& stream, QVString& name);

 private:
  using EntryMap = std::unordered_map<QVString, QVDictionaryValue>;

  const QVDictionaryValue& Find(const QVString& key) const;

  QVString m_name;
  std::shared_ptr<EntryMap> m_entries;
};

}  // namespace Quivane
