#include "db/QVDBVariant.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "db/QVDBException.h"
#include "foundation/QVData.h"
#include "foundation/QVStream.h"

namespace Quivane {

namespace {

// Truncation toward zero with a defined answer for values no 64-bit integer can hold.
int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(value);
}

// Hands the number a numeric kind holds to `use` in the type it was given in; 0 for the
// other kinds, 1 otherwise.
template <class Use>
int UseNumber(int32_t kind, const std::any& value, Use&& use) {
  switch (kind) {
    case 1:
      use(std::any_cast<int8_t>(value));
      return 1;
    case 2:
      use(std::any_cast<uint8_t>(value));
      return 1;
    case 3:
      use(std::any_cast<int16_t>(value));
      return 1;
    case 4:
      use(std::any_cast<uint16_t>(value));
      return 1;
    case 5:
      use(std::any_cast<int32_t>(value));
      return 1;
    case 6:
      use(std::any_cast<uint32_t>(value));
      return 1;
    case 7:
      use(std::any_cast<int64_t>(value));
      return 1;
    case 8:
      use(std::any_cast<uint64_t>(value));
      return 1;
    case 9:
      use(std::any_cast<float>(value));
      return 1;
    case 10:
      use(std::any_cast<double>(value));
      return 1;
    default:
      return 0;
  }
}

}  // namespace

QVDBVariant::QVDBVariant() : m_kind(0) {}
QVDBVariant::QVDBVariant(signed char value) : m_kind(1), m_value(static_cast<int8_t>(value)) {}
QVDBVariant::QVDBVariant(unsigned char value) : m_kind(2), m_value(static_cast<uint8_t>(value)) {}
QVDBVariant::QVDBVariant(short value) : m_kind(3), m_value(static_cast<int16_t>(value)) {}
QVDBVariant::QVDBVariant(unsigned short value) : m_kind(4), m_value(static_cast<uint16_t>(value)) {}
QVDBVariant::QVDBVariant(int value) : m_kind(5), m_value(static_cast<int32_t>(value)) {}
QVDBVariant::QVDBVariant(unsigned int value) : m_kind(6), m_value(static_cast<uint32_t>(value)) {}
QVDBVariant::QVDBVariant(int64_t value) : m_kind(7), m_value(value) {}
QVDBVariant::QVDBVariant(uint64_t value) : m_kind(8), m_value(value) {}
QVDBVariant::QVDBVariant(float value) : m_kind(9), m_value(value) {}
QVDBVariant::QVDBVariant(double value) : m_kind(10), m_value(value) {}
QVDBVariant::QVDBVariant(const QVString* text) : m_kind(11), m_value(text) {}
QVDBVariant::QVDBVariant(std::shared_ptr<QVString> text) : m_kind(12), m_value(std::move(text)) {}
QVDBVariant::QVDBVariant(std::shared_ptr<const QVString> text) : m_kind(13), m_value(std::move(text)) {}
QVDBVariant::QVDBVariant(const QVData* data) : m_kind(15), m_value(data) {}
QVDBVariant::QVDBVariant(std::shared_ptr<QVData> data) : m_kind(16), m_value(std::move(data)) {}
QVDBVariant::QVDBVariant(QVStream* stream) : m_kind(17), m_value(stream) {}
QVDBVariant::QVDBVariant(std::shared_ptr<QVStream> stream) : m_kind(18), m_value(std::move(stream)) {}

QVDBVariant::QVDBVariant(const void* bytes, uint32_t size) : m_kind(14) {
  // The driver reads `size` bytes from `bytes` and counts sizes in signed 32 bits.
  if ((bytes == nullptr && size != 0) || size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    throw QVDBException();
  }
  m_value = SInBinary{bytes, size};
}

int32_t QVDBVariant::GetValueClass(int32_t kind) {
  if (kind >= 1 && kind <= 8) return kDBClassInteger;
  if (kind == 9 || kind == 10) return kDBClassReal;
  if (kind >= 11 && kind <= 13) return kDBClassText;
  if (kind >= 14 && kind <= 18) return kDBClassBlob;
  return kDBClassNull;
}

int QVDBVariant::GetInteger(int64_t& value) const {
  value = 0;
  return UseNumber(m_kind, m_value, [&value](auto number) {
    if constexpr (std::is_floating_point_v<decltype(number)>) {
      value = TruncateToInt64(number);
    } else {
      value = static_cast<int64_t>(number);
    }
  });
}

int QVDBVariant::GetReal(double& value) const {
  value = 0.0;
  return UseNumber(m_kind, m_value, [&value](auto number) { value = static_cast<double>(number); });
}

int QVDBVariant::GetText(const QVString*& text) const {
  switch (m_kind) {
    case 11:
      text = std::any_cast<const QVString*>(m_value);
      break;
    case 12:
      text = std::any_cast<const std::shared_ptr<QVString>&>(m_value).get();
      break;
    case 13:
      text = std::any_cast<const std::shared_ptr<const QVString>&>(m_value).get();
      break;
    default:
      text = nullptr;
      break;
  }
  return text != nullptr ? 1 : 0;
}

int QVDBVariant::GetBinarySize(int32_t& size) const {
  int64_t length = 0;
  switch (m_kind) {
    case 14:
      length = std::any_cast<const SInBinary&>(m_value).size;
      break;
    case 15:
    case 16: {
      const uint8_t* bytes = nullptr;
      int32_t count = 0;
      GetBinary(bytes, count);
      length = count;
      break;
    }
    case 17:
    case 18: {
      QVStream* stream = GetStream();
      length = stream != nullptr ? stream->GetLength() : 0;
      break;
    }
    default:
      size = 0;
      return 0;
  }
  if (length < 0 || length > std::numeric_limits<int32_t>::max()) throw QVDBException();
  size = static_cast<int32_t>(length);
  return 1;
}

int QVDBVariant::GetBinary(const uint8_t*& bytes, int32_t& size) const {
  const QVData* data = nullptr;
  switch (m_kind) {
    case 14: {
      const SInBinary& binary = std::any_cast<const SInBinary&>(m_value);
      bytes = static_cast<const uint8_t*>(binary.bytes);
      size = static_cast<int32_t>(binary.size);
      return 1;
    }
    case 15:
      data = std::any_cast<const QVData*>(m_value);
      break;
    case 16:
      data = std::any_cast<const std::shared_ptr<QVData>&>(m_value).get();
      break;
    default:
      bytes = nullptr;
      size = 0;
      return 0;
  }
  bytes = data != nullptr ? data->GetBuffer() : nullptr;
  size = data != nullptr ? data->GetSize() : 0;
  return 1;
}

int QVDBVariant::ReadStream(QVData& data, int64_t offset, int32_t maximum) const {
  if (!IsStream()) {
    data.Empty();
    return 0;
  }
  QVStream* stream = GetStream();
  int64_t count = 0;
  if (stream != nullptr && offset >= 0) {
    count = std::min<int64_t>(maximum, stream->GetLength() - offset);
  }
  if (count <= 0) {
    data.Empty();
    return 1;
  }
  stream->Seek(static_cast<uint64_t>(offset));
  QVData bytes;
  stream->Read(bytes.SetSize(static_cast<int32_t>(count)), static_cast<int32_t>(count));
  data.Swap(bytes);
  return 1;
}

QVStream* QVDBVariant::GetStream() const {
  if (m_kind == 17) return std::any_cast<QVStream*>(m_value);
  return std::any_cast<const std::shared_ptr<QVStream>&>(m_value).get();
}

}  // namespace Quivane
