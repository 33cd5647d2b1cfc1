#include "db/QVDBRecvVariant.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "db/QVDBException.h"
#include "foundation/QVData.h"
#include "foundation/QVStream.h"
#include "foundation/QVString.h"

namespace Quivane {

namespace {

constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

template <class T>
std::any NonNull(T* target) {
  if (target == nullptr) throw QVDBException();
  return target;
}

// The binding keeps its own share of the caller's object, which must exist.
template <class T>
std::any SharedTarget(std::shared_ptr<T>* target) {
  if (target == nullptr || !*target) throw QVDBException();
  return *target;
}

template <class T>
void Store(const std::any& holder, int64_t value) {
  *std::any_cast<T*>(holder) = static_cast<T>(value);
}

// Truncation toward zero with a defined answer for values no 64-bit integer can hold;
// the unsigned 64-bit target keeps values from 2^63 upward as unsigned numbers.
uint64_t TruncateToBits(double value, bool unsigned64) {
  if (std::isnan(value)) return 0;
  if (unsigned64 && value >= kTwoPow63) {
    return value >= kTwoPow64 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(value);
  }
  if (value <= -kTwoPow63) return static_cast<uint64_t>(std::numeric_limits<int64_t>::min());
  if (value >= kTwoPow63) return static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  return static_cast<uint64_t>(static_cast<int64_t>(value));
}

}  // namespace

QVDBRecvVariant::QVDBRecvVariant(signed char* target) : m_kind(0), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(unsigned char* target) : m_kind(1), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(short* target) : m_kind(2), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(unsigned short* target) : m_kind(3), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(int* target) : m_kind(4), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(unsigned int* target) : m_kind(5), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(int64_t* target) : m_kind(6), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(uint64_t* target) : m_kind(7), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(float* target) : m_kind(8), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(double* target) : m_kind(9), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(QVString* target) : m_kind(10), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(std::shared_ptr<QVString>* target)
    : m_kind(11), m_value(SharedTarget(target)) {}
QVDBRecvVariant::QVDBRecvVariant(QVData* target) : m_kind(13), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(std::shared_ptr<QVData>* target)
    : m_kind(14), m_value(SharedTarget(target)) {}
QVDBRecvVariant::QVDBRecvVariant(QVStream* target) : m_kind(15), m_value(NonNull(target)) {}
QVDBRecvVariant::QVDBRecvVariant(std::shared_ptr<QVStream>* target)
    : m_kind(16), m_value(SharedTarget(target)) {}

QVDBRecvVariant::QVDBRecvVariant(void* buffer, uint32_t capacity) : m_kind(12) {
  if (buffer == nullptr && capacity != 0) throw QVDBException();
  m_value = SOutBinary{buffer, capacity, 0};
}

int32_t QVDBRecvVariant::GetValueClass(int32_t kind) {
  if (kind >= 0 && kind <= 7) return kDBClassInteger;
  if (kind == 8 || kind == 9) return kDBClassReal;
  if (kind == 10 || kind == 11) return kDBClassText;
  if (kind >= 12 && kind <= 16) return kDBClassBlob;
  return kDBClassNull;
}

uint32_t QVDBRecvVariant::GetReceivedCount() const {
  return m_kind == 12 ? std::any_cast<const SOutBinary&>(m_value).received : 0;
}

void QVDBRecvVariant::SetInteger(int64_t value) {
  switch (m_kind) {
    case 0:
      Store<int8_t>(m_value, value);
      break;
    case 1:
      Store<uint8_t>(m_value, value);
      break;
    case 2:
      Store<int16_t>(m_value, value);
      break;
    case 3:
      Store<uint16_t>(m_value, value);
      break;
    case 4:
      Store<int32_t>(m_value, value);
      break;
    case 5:
      Store<uint32_t>(m_value, value);
      break;
    case 6:
      Store<int64_t>(m_value, value);
      break;
    case 7:
      Store<uint64_t>(m_value, value);
      break;
    case 8:
      *std::any_cast<float*>(m_value) = static_cast<float>(value);
      break;
    case 9:
      *std::any_cast<double*>(m_value) = static_cast<double>(value);
      break;
    default:
      break;
  }
}

void QVDBRecvVariant::SetReal(double value) {
  if (m_kind >= 0 && m_kind <= 7) {
    SetInteger(static_cast<int64_t>(TruncateToBits(value, m_kind == 7)));
  } else if (m_kind == 8) {
    *std::any_cast<float*>(m_value) = static_cast<float>(value);
  } else if (m_kind == 9) {
    *std::any_cast<double*>(m_value) = value;
  }
}

void QVDBRecvVariant::SetText(const char16_t* units, int32_t count) {
  if (m_kind == 10) {
    std::any_cast<QVString*>(m_value)->Assign(units, count);
  } else if (m_kind == 11) {
    std::any_cast<std::shared_ptr<QVString>&>(m_value)->Assign(units, count);
  }
}

void QVDBRecvVariant::SetBinary(const void* bytes, int32_t count) {
  if (GetValueClass() != kDBClassBlob) return;
  if (count < 0) throw QVDBException();
  if (m_kind == 12) {
    SOutBinary& binary = std::any_cast<SOutBinary&>(m_value);
    if (static_cast<uint32_t>(count) > binary.capacity) return;
    if (count > 0) std::memcpy(binary.buffer, bytes, static_cast<size_t>(count));
    binary.received = static_cast<uint32_t>(count);
  } else if (m_kind == 13 || m_kind == 14) {
    GetData()->Assign(bytes, count);
  } else {
    // The stream must end up holding exactly the value, read from its start: it is cut,
    // written from position 0 whatever position it was left at, and put back at 0
    // (file streams move with a write, memory streams do not).
    QVStream* stream = GetStream();
    if (stream->GetLength() > 0) stream->SetLength(0);
    stream->Seek(0);
    stream->Write(bytes, count);
    stream->Seek(0);
  }
}

void QVDBRecvVariant::AppendBinary(const void* bytes, int32_t count, int32_t totalSizeHint) {
  if (GetValueClass() != kDBClassBlob) return;
  if (count < 0) throw QVDBException();
  if (m_kind == 12) {
    SOutBinary& binary = std::any_cast<SOutBinary&>(m_value);
    if (static_cast<uint64_t>(binary.received) + static_cast<uint64_t>(count) > binary.capacity) return;
    if (count > 0)
      std::memcpy(static_cast<uint8_t*>(binary.buffer) + binary.received, bytes, static_cast<size_t>(count));
    binary.received += static_cast<uint32_t>(count);
  } else if (m_kind == 13 || m_kind == 14) {
    QVData* data = GetData();
    if (totalSizeHint != 0) data->Reserve(totalSizeHint);
    data->Append(bytes, count);
  } else {
    // Pieces go to the end whatever the stream's position rules are: a memory stream
    // does not move with a write, so writing at the position would overwrite the
    // previous piece. The position is kept where the value starts.
    QVStream* stream = GetStream();
    int64_t position = stream->GetPosition();
    stream->Seek(static_cast<uint64_t>(stream->GetLength()));
    stream->Write(bytes, count);
    stream->Seek(static_cast<uint64_t>(position));
  }
}

void QVDBRecvVariant::ClearBinary() {
  if (m_kind == 12) {
    SOutBinary& binary = std::any_cast<SOutBinary&>(m_value);
    if (binary.capacity > 0) std::memset(binary.buffer, 0, binary.capacity);
    binary.received = 0;
  } else if (m_kind == 13 || m_kind == 14) {
    GetData()->Empty();
  } else if (m_kind == 15 || m_kind == 16) {
    QVStream* stream = GetStream();
    stream->Seek(0);
    if (stream->GetLength() > 0) stream->SetLength(0);
  }
}

QVData* QVDBRecvVariant::GetData() const {
  if (m_kind == 13) return std::any_cast<QVData*>(m_value);
  return std::any_cast<const std::shared_ptr<QVData>&>(m_value).get();
}

QVStream* QVDBRecvVariant::GetStream() const {
  if (m_kind == 15) return std::any_cast<QVStream*>(m_value);
  return std::any_cast<const std::shared_ptr<QVStream>&>(m_value).get();
}

}  // namespace Quivane
