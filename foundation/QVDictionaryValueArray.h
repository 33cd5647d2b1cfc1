#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVDictionaryValue.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDictionary;
class QVExportStream;
class QVImportStream;

// A named, ordered list of dictionary values. Copies share the list until one of them
// appends (copy on write), so a copy behaves as an independent value.
class QVDictionaryValueArray {
 public:
  QVDictionaryValueArray() = default;
  // Copies the name and shares the list.
  QVDictionaryValueArray(const QVDictionaryValueArray& other) = default;
  QVDictionaryValueArray& operator=(const QVDictionaryValueArray& other) = default;
  virtual ~QVDictionaryValueArray();

  const QVString& GetName() const { return m_name; }
  int32_t GetCount() const;

  // False with an emptied output for an index out of range or an element of another kind.
  bool GetString(int32_t index, QVString& out) const;
  bool GetDictionary(int32_t index, QVDictionary& out) const;

  void AppendString(const QVString& text);
  void AppendDictionary(const QVDictionary& dictionary);
  // Releases the list; the name stays.
  void Clear() { m_list.reset(); }

  // The stored body: one attribute "typename" holding the name, the element count and
  // every element as a value record.
  void Write(QVExportStream& stream) const;
  // Replaces name and elements. Damaged data raises QVException code 1; the elements read
  // before it stay.
  void Read(QVImportStream& stream);

 private:
  using ValueList = std::vector<QVDictionaryValue>;

  // Gives this array a list of its own before it changes.
  void MakeUnique();
  const QVDictionaryValue* At(int32_t index) const;
  void Append(const QVDictionaryValue& value);

  QVString m_name;
  std::shared_ptr<ValueList> m_list;
};

}  // namespace Quivane
