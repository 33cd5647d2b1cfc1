#include "foundation/QVDictionaryValue.h"

#include <utility>

#include "foundation/QVCompactCoding.h"
#include "foundation/QVData.h"
#include "foundation/QVDictionary.h"
#include "foundation/QVDictionaryValueArray.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVString.h"
#include "foundation/QVTextEncoding.h"
#include "foundation/SDictionaryValueUnknown.h"

namespace Quivane {

namespace {

// Record tags this version writes and understands.
enum Tag : uint8_t {
  kTagString = 0x06,
  kTagData = 0x07,
  kTagEmpty = 0x10,
  kTagUInt32 = 0x11,
  kTagUInt16 = 0x12,
  kTagPositive = 0x13,
  kTagNegative = 0x14,
  kTagDouble = 0x15,
  kTagArray = 0x48,
  kTagDictionary = 0x49,
};

// The tag's high nibble names the width of the length field behind it.
enum LengthClass : uint8_t {
  kCompactLength = 0x00,
  kByteLength = 0x10,
  kWordLength = 0x20,
  kLongLength = 0x40,
};

constexpr int kMaxIntegerBytes = 8;

// Depth of container records being read on this thread; see kMaxNesting.
thread_local int tReadNesting = 0;

class NestingGuard {
 public:
  NestingGuard() {
    if (tReadNesting >= QVDictionaryValue::kMaxNesting) ThrowQVException(1);
    ++tReadNesting;
  }
  ~NestingGuard() { --tReadNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// One- and two-byte lengths are taken unsigned: a negative length would move the reader
// backwards, and records of unknown kinds written by others may use the full range.
int64_t ReadLengthField(QVImportStream& stream, uint8_t tag) {
  int64_t length = 0;
  switch (tag & 0xF0) {
    case kCompactLength:
      length = QVCompactCoding::ReadCompactCount(stream);
      break;
    case kByteLength:
      length = stream.ReadUInt8();
      break;
    case kWordLength:
      length = stream.ReadUInt16();
      break;
    case kLongLength:
      length = stream.ReadUInt32();
      break;
    default:
      ThrowQVException(1);
  }
  if (length > QVCompactCoding::GetRemainingBytes(stream)) ThrowQVException(1);
  return length;
}

void WriteLengthField(QVExportStream& stream, uint8_t tag, int64_t length) {
  switch (tag & 0xF0) {
    case kCompactLength:
      QVCompactCoding::WriteCompactInteger(stream, length);
      break;
    case kByteLength:
      stream.WriteUInt8(static_cast<uint8_t>(length));
      break;
    case kWordLength:
      stream.WriteUInt16(static_cast<uint16_t>(length));
      break;
    default:
      stream.WriteUInt32(static_cast<uint32_t>(length));
      break;
  }
}

// The caller has checked the length against the bytes left, so nothing is allocated
// beyond the size of the data at hand.
QVData ReadPayload(QVImportStream& stream, int64_t length) {
  if (length > INT32_MAX) ThrowQVException(1);
  QVData payload;
  const int32_t count = static_cast<int32_t>(length);
  stream.ReadBytes(payload.SetSize(count), count);
  return payload;
}

int64_t ReadInteger(QVImportStream& stream, int64_t length, bool negative) {
  if (length > kMaxIntegerBytes) ThrowQVException(1);
  uint64_t magnitude = 0;
  for (int64_t i = 0; i < length; ++i) magnitude = (magnitude << 8) | stream.ReadUInt8();
  return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

// Container bodies are written after a 4-byte length placeholder that is patched once
// the body's size is known.
template <class Container>
void WriteContainer(QVExportStream& stream, uint8_t tag, const Container& container) {
  stream.WriteUInt8(tag);
  const int64_t lengthAt = stream.GetPosition();
  stream.WriteUInt32(0);
  container.Write(stream);
  const int64_t end = stream.GetPosition();
  stream.SetPosition(lengthAt);
  stream.WriteUInt32(static_cast<uint32_t>(end - lengthAt - 4));
  stream.SetPosition(end);
}

template <class Container>
Container ReadContainer(QVImportStream& stream) {
  NestingGuard guard;
  Container container;
  container.Read(stream);
  return container;
}

}  // namespace

QVDictionaryValue::~QVDictionaryValue() = default;

template <class T>
void QVDictionaryValue::Hold(Kind kind, T value) {
  m_holder = std::make_shared<const std::any>(std::move(value));
  m_kind = kind;
}

template <class T>
const T* QVDictionaryValue::Held(Kind kind) const {
  return m_kind == kind && m_holder ? std::any_cast<T>(m_holder.get()) : nullptr;
}

void QVDictionaryValue::SetUInt32(uint32_t value) { Hold(kUInt32, value); }
void QVDictionaryValue::SetUInt16(uint16_t value) { Hold(kUInt16, value); }
void QVDictionaryValue::SetInt64(int64_t value) { Hold(kInt64, value); }
void QVDictionaryValue::SetDouble(double value) { Hold(kDouble, value); }
void QVDictionaryValue::SetString(const QVString& value) { Hold(kString, value); }
void QVDictionaryValue::SetData(const QVData& value) { Hold(kData, value); }
void QVDictionaryValue::SetArray(const QVDictionaryValueArray& value) { Hold(kArray, value); }
void QVDictionaryValue::SetDictionary(const QVDictionary& value) { Hold(kDictionary, value); }

bool QVDictionaryValue::GetUInt32(uint32_t& out) const {
  const uint32_t* held = Held<uint32_t>(kUInt32);
  out = held ? *held : 0;
  return held != nullptr;
}

bool QVDictionaryValue::GetUInt16(uint16_t& out) const {
  const uint16_t* held = Held<uint16_t>(kUInt16);
  out = held ? *held : 0;
  return held != nullptr;
}

bool QVDictionaryValue::GetInt64(int64_t& out) const {
  out = 0;
  if (const int64_t* held = Held<int64_t>(kInt64)) {
    out = *held;
    return true;
  }
  if (const double* held = Held<double>(kDouble)) {
    out = static_cast<int64_t>(*held);
    return true;
  }
  return false;
}

bool QVDictionaryValue::GetDouble(double& out) const {
  out = 0.0;
  if (const double* held = Held<double>(kDouble)) {
    out = *held;
    return true;
  }
  if (const int64_t* held = Held<int64_t>(kInt64)) {
    out = static_cast<double>(*held);
    return true;
  }
  return false;
}

bool QVDictionaryValue::GetString(QVString& out) const {
  const QVString* held = Held<QVString>(kString);
  if (held) {
    out = *held;
  } else {
    out.Empty();
  }
  return held != nullptr;
}

bool QVDictionaryValue::GetData(QVData& out) const {
  const QVData* held = Held<QVData>(kData);
  if (held) {
    out = *held;
  } else {
    out.Empty();
  }
  return held != nullptr;
}

bool QVDictionaryValue::GetArray(QVDictionaryValueArray& out) const {
  const QVDictionaryValueArray* held = Held<QVDictionaryValueArray>(kArray);
  if (held) {
    out = *held;
  } else {
    out.Clear();
  }
  return held != nullptr;
}

bool QVDictionaryValue::GetDictionary(QVDictionary& out) const {
  const QVDictionary* held = Held<QVDictionary>(kDictionary);
  if (held) {
    out = *held;
  } else {
    out.Clear();
  }
  return held != nullptr;
}

void QVDictionaryValue::Write(QVExportStream& stream) const {
  switch (m_kind) {
    case kUInt32:
      // The stored form keeps only whether the flag is set.
      stream.WriteUInt8(kTagUInt32);
      stream.WriteUInt8(1);
      stream.WriteUInt8(*Held<uint32_t>(kUInt32) != 0 ? 1 : 0);
      break;
    case kUInt16:
      stream.WriteUInt8(kTagUInt16);
      stream.WriteUInt8(2);
      stream.WriteUInt16(*Held<uint16_t>(kUInt16));
      break;
    case kInt64: {
      const int64_t value = *Held<int64_t>(kInt64);
      const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
      stream.WriteUInt8(value < 0 ? kTagNegative : kTagPositive);
      // A one-byte length n followed by n magnitude bytes is the compact form of the magnitude.
      QVCompactCoding::WriteCompactMagnitude(stream, magnitude, false);
      break;
    }
    case kDouble:
      stream.WriteUInt8(kTagDouble);
      stream.WriteUInt8(8);
      stream.WriteDouble(*Held<double>(kDouble));
      break;
    case kString:
      stream.WriteUInt8(kTagString);
      QVCompactCoding::WriteCompactString(stream, *Held<QVString>(kString));
      break;
    case kData: {
      const QVData& data = *Held<QVData>(kData);
      stream.WriteUInt8(kTagData);
      QVCompactCoding::WriteCompactInteger(stream, data.GetSize());
      stream.WriteBytes(data.GetBuffer(), data.GetSize());
      break;
    }
    case kArray:
      WriteContainer(stream, kTagArray, *Held<QVDictionaryValueArray>(kArray));
      break;
    case kDictionary:
      WriteContainer(stream, kTagDictionary, *Held<QVDictionary>(kDictionary));
      break;
    case kUnknown: {
      const SDictionaryValueUnknown& unknown = *Held<SDictionaryValueUnknown>(kUnknown);
      stream.WriteUInt8(unknown.tag);
      WriteLengthField(stream, unknown.tag, unknown.data.GetSize());
      stream.WriteBytes(unknown.data.GetBuffer(), unknown.data.GetSize());
      break;
    }
    default:
      stream.WriteUInt8(kTagEmpty);
      stream.WriteUInt8(0);
      break;
  }
}

void QVDictionaryValue::Read(QVImportStream& stream) {
  const uint8_t tag = stream.ReadUInt8();
  const int64_t length = ReadLengthField(stream, tag);
  const int64_t start = stream.GetPosition();
  QVDictionaryValue value;
  switch (tag) {
    case kTagString: {
      QVString text;
      const QVData bytes = ReadPayload(stream, length);
      QVTextEncoding::FromUTF8(text, bytes);
      value.SetString(text);
      break;
    }
    case kTagData:
      value.SetData(ReadPayload(stream, length));
      break;
    case kTagEmpty:
      break;
    case kTagUInt32:
      value.SetUInt32(stream.ReadUInt8());
      break;
    case kTagUInt16:
      value.SetUInt16(stream.ReadUInt16());
      break;
    case kTagPositive:
      value.SetInt64(ReadInteger(stream, length, false));
      break;
    case kTagNegative:
      value.SetInt64(ReadInteger(stream, length, true));
      break;
    case kTagDouble:
      value.SetDouble(stream.ReadDouble());
      break;
    case kTagArray:
      value.SetArray(ReadContainer<QVDictionaryValueArray>(stream));
      break;
    case kTagDictionary:
      value.SetDictionary(ReadContainer<QVDictionary>(stream));
      break;
    default:
      value.Hold(kUnknown, SDictionaryValueUnknown{tag, ReadPayload(stream, length)});
      break;
  }
  // A payload that ran past its own length field means the record is damaged; going on
  // from start + length would read bytes twice.
  if (stream.GetPosition() > start + length) ThrowQVException(1);
  stream.SetPosition(start + length);
  *this = value;
}

}  // namespace Quivane
