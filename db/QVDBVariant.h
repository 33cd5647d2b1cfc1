#pragma once

#include <any>
#include <cstdint>
#include <memory>

namespace Quivane {

class QVData;
class QVStream;
class QVString;

// Storage classes of SQLite values. They decide how a value is bound, how a column
// read is delivered and which type a newly added column is declared with.
enum EDBValueClass : int32_t {
  kDBClassNull = 0,
  kDBClassInteger = 1,
  kDBClassReal = 2,
  kDBClassText = 3,
  kDBClassBlob = 4,
};

// A value to be written into a column or compared in a condition: a kind number plus
// the held value. Text and byte kinds only point at (or share) the caller's data, so a
// large value is bound without being copied; the pointer kinds (11, 15, 17) require the
// caller to keep the data alive until the statement has run.
//
// Kinds: 0 NULL; 1 int8; 2 uint8; 3 int16; 4 uint16; 5 int32; 6 uint32; 7 int64;
// 8 uint64; 9 float; 10 double; 11 const QVString*; 12 shared QVString;
// 13 shared const QVString; 14 SInBinary; 15 const QVData*; 16 shared QVData;
// 17 QVStream*; 18 shared QVStream.
class QVDBVariant {
 public:
  struct SInBinary {
    const void* bytes = nullptr;  // not owned
    uint32_t size = 0;
  };

  QVDBVariant();  // SQL NULL
  QVDBVariant(signed char value);
  QVDBVariant(unsigned char value);
  QVDBVariant(short value);
  QVDBVariant(unsigned short value);
  QVDBVariant(int value);
  QVDBVariant(unsigned int value);
  QVDBVariant(int64_t value);
  QVDBVariant(uint64_t value);
  QVDBVariant(float value);
  QVDBVariant(double value);
  QVDBVariant(const QVString* text);
  QVDBVariant(std::shared_ptr<QVString> text);
  QVDBVariant(std::shared_ptr<const QVString> text);
  // Throws QVDBException for a null pointer with a non-zero size or a size above 2^31 - 1.
  QVDBVariant(const void* bytes, uint32_t size);
  QVDBVariant(const QVData* data);
  QVDBVariant(std::shared_ptr<QVData> data);
  QVDBVariant(QVStream* stream);
  QVDBVariant(std::shared_ptr<QVStream> stream);

  int32_t GetKind() const { return m_kind; }

  // Storage class of a kind: 1..8 INTEGER, 9..10 REAL, 11..13 TEXT, 14..18 BLOB, else NULL.
  static int32_t GetValueClass(int32_t kind);
  int32_t GetValueClass() const { return GetValueClass(m_kind); }
  bool IsStream() const { return m_kind == 17 || m_kind == 18; }

  // Each accessor returns 1 when the kind supplies that form, else 0 with a cleared output.
  // Integer kinds are sign- or zero-extended by their own signedness; reals truncate toward
  // zero (saturating at the 64-bit range, NaN giving 0).
  int GetInteger(int64_t& value) const;
  int GetReal(double& value) const;
  // The shared kinds give the address of the string they keep alive; an empty shared
  // pointer gives null and 0.
  int GetText(const QVString*& text) const;
  // Stream kinds report the stream's length; a length above 2^31 - 1 throws QVDBException.
  // A null or empty data pointer counts as zero bytes.
  int GetBinarySize(int32_t& size) const;
  // Stream kinds give null and 0: their bytes come through ReadStream. A null or empty
  // data pointer gives 1 with a null pointer and size 0 (a zero-length value).
  int GetBinary(const uint8_t*& bytes, int32_t& size) const;
  // Stream kinds only: `data` becomes the at most `maximum` bytes from `offset`.
  int ReadStream(QVData& data, int64_t offset, int32_t maximum) const;

 private:
  QVStream* GetStream() const;

  int32_t m_kind;
  std::any m_value;
};

}  // namespace Quivane
