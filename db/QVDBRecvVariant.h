#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "db/QVDBVariant.h"

namespace Quivane {

class QVData;
class QVStream;
class QVString;

// Where a column's value is delivered: a kind number plus a pointer to (or a shared
// reference to) the caller's variable. The driver hands the column over in the form of
// its storage class (integer, real, text or bytes) and the binding converts it into the
// variable. Copies deliver into the same variable.
//
// Kinds: 0 int8*; 1 uint8*; 2 int16*; 3 uint16*; 4 int32*; 5 uint32*; 6 int64*;
// 7 uint64*; 8 float*; 9 double*; 10 QVString*; 11 shared QVString; 12 SOutBinary;
// 13 QVData*; 14 shared QVData; 15 QVStream*; 16 shared QVStream.
// Every constructor throws QVDBException for a null target (or an empty shared pointer),
// since there would be nowhere to deliver to.
class QVDBRecvVariant {
 public:
  // A caller's fixed buffer. A value larger than the capacity is not delivered at all.
  struct SOutBinary {
    void* buffer = nullptr;  // not owned
    uint32_t capacity = 0;
    uint32_t received = 0;
  };

  QVDBRecvVariant(signed char* target);
  QVDBRecvVariant(unsigned char* target);
  QVDBRecvVariant(short* target);
  QVDBRecvVariant(unsigned short* target);
  QVDBRecvVariant(int* target);
  QVDBRecvVariant(unsigned int* target);
  QVDBRecvVariant(int64_t* target);
  QVDBRecvVariant(uint64_t* target);
  QVDBRecvVariant(float* target);
  QVDBRecvVariant(double* target);
  QVDBRecvVariant(QVString* target);
  // The binding keeps its own copy of the caller's shared pointer.
  QVDBRecvVariant(std::shared_ptr<QVString>* target);
  QVDBRecvVariant(void* buffer, uint32_t capacity);
  QVDBRecvVariant(QVData* target);
  QVDBRecvVariant(std::shared_ptr<QVData>* target);
  QVDBRecvVariant(QVStream* target);
  QVDBRecvVariant(std::shared_ptr<QVStream>* target);

  int32_t GetKind() const { return m_kind; }

  // Storage class of a kind: 0..7 INTEGER, 8..9 REAL, 10..11 TEXT, 12..16 BLOB, else NULL.
  static int32_t GetValueClass(int32_t kind);
  int32_t GetValueClass() const { return GetValueClass(m_kind); }

  // Bytes received by an SOutBinary binding (kind 12); 0 for every other kind.
  uint32_t GetReceivedCount() const;

  // Each setter does nothing for the kinds it does not serve.
  // Integer targets take the low bytes of the value (no range check).
  void SetInteger(int64_t value);
  // Integer targets take the value truncated toward zero (saturating at the 64-bit range,
  // NaN giving 0), then its low bytes.
  void SetReal(double value);
  void SetText(const char16_t* units, int32_t count);
  // Counts below zero throw QVDBException.
  void SetBinary(const void* bytes, int32_t count);
  void AppendBinary(const void* bytes, int32_t count, int32_t totalSizeHint);
  void ClearBinary();

 private:
  QVData* GetData() const;
  QVStream* GetStream() const;

  int32_t m_kind;
  std::any m_value;
};

}  // namespace Quivane
