#pragma once

#include <any>
#include <cstdint>
#include <memory>

namespace Quivane {

class QVData;
class QVDictionary;
class QVDictionaryValueArray;
class QVExportStream;
class QVImportStream;
class QVString;

// One typed value of a dictionary or value array. The payload sits in a holder shared by
// every copy and never changed in place: a setter makes a new holder, so setting one copy
// leaves the others as they were.
//
// Stored form: one record of a tag byte, a length field whose width the tag's high nibble
// gives (0x00 compact integer, 0x10 one byte, 0x20 two bytes, 0x40 four bytes, big-endian)
// and the payload. Records of unknown tags are kept and written back byte for byte.
class QVDictionaryValue {
 public:
  enum Kind : int32_t {
    kEmpty = 0,
    kUInt32 = 1,
    kUInt16 = 2,
    kInt64 = 3,
    kDouble = 4,
    kString = 5,
    kData = 6,
    kArray = 7,
    kDictionary = 8,
    kUnknown = 9,
  };

  // Containers nested deeper than this in stored data are refused as damaged (code 1),
  // so a forged document cannot exhaust the stack of the recursive reader.
  static constexpr int kMaxNesting = 64;

  QVDictionaryValue() = default;
  QVDictionaryValue(const QVDictionaryValue& other) = default;
  QVDictionaryValue& operator=(const QVDictionaryValue& other) = default;
  virtual ~QVDictionaryValue();

  int32_t GetKind() const { return m_kind; }

  void SetUInt32(uint32_t value);
  void SetUInt16(uint16_t value);
  void SetInt64(int64_t value);
  void SetDouble(double value);
  void SetString(const QVString& value);
  void SetData(const QVData& value);
  void SetArray(const QVDictionaryValueArray& value);
  void SetDictionary(const QVDictionary& value);

  // Each getter succeeds only for its own kind, except that GetInt64 also takes a double
  // (truncated toward zero) and GetDouble a 64-bit integer. On failure the output becomes
  // 0, empty, or a container without entries that keeps its name.
  bool GetUInt32(uint32_t& out) const;
  bool GetUInt16(uint16_t& out) const;
  bool GetInt64(int64_t& out) const;
  bool GetDouble(double& out) const;
  bool GetString(QVString& out) const;
  bool GetData(QVData& out) const;
  bool GetArray(QVDictionaryValueArray& out) const;
  bool GetDictionary(QVDictionary& out) const;

  void Write(QVExportStream& stream) const;
  // Replaces the value by the next record and leaves the stream behind it. Damaged data
  // raises QVException code 1 and leaves the value unchanged.
  void Read(QVImportStream& stream);

 private:
  template <class T>
  void Hold(Kind kind, T value);
  template <class T>
  const T* Held(Kind kind) const;

  int32_t m_kind = kEmpty;
  std::shared_ptr<const std::any> m_holder;
};

}  // namespace Quivane
