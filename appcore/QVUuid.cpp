#include "appcore/QVUuid.h"

#include <cstring>
#include <random>

#include "foundation/QVException.h"
#include "foundation/QVString.h"

namespace Quivane {

namespace {

uint8_t NibbleOf(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return static_cast<uint8_t>(unit - u'0');
  if (unit >= u'a' && unit <= u'f') return static_cast<uint8_t>(unit - u'a' + 10);
  if (unit >= u'A' && unit <= u'F') return static_cast<uint8_t>(unit - u'A' + 10);
  return 0;
}

void CheckLength(int32_t length) {
  if (length != QVUuid::kSize) ThrowQVException(2);
}

}  // namespace

QVUuid::QVUuid() { GenerateUuidBytes(m_bytes); }

QVUuid::QVUuid(const void* bytes, int32_t length) {
  CheckLength(length);
  std::memcpy(m_bytes, bytes, kSize);
}

QVUuid::~QVUuid() = default;

void QVUuid::SetBytes(const void* bytes, int32_t length) {
  CheckLength(length);
  std::memcpy(m_bytes, bytes, kSize);
}

bool QVUuid::IsEqual(const QVUuid& other) const { return std::memcmp(m_bytes, other.m_bytes, kSize) == 0; }

void GenerateUuidBytes(uint8_t* bytes) {
  // The system's entropy source stands in for the platform GUID generator; the version
  // and variant bits are those of a random GUID read in network byte order.
  std::random_device source;
  for (int i = 0; i < QVUuid::kSize; i += 4) {
    const uint32_t word = source();
    std::memcpy(bytes + i, &word, 4);
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
}

void UuidToString(QVString& text, const QVUuid& uuid) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  char16_t units[36];
  int32_t n = 0;
  const uint8_t* bytes = uuid.GetBytes();
  for (int i = 0; i < QVUuid::kSize; ++i) {
    units[n++] = kDigits[bytes[i] >> 4];
    units[n++] = kDigits[bytes[i] & 0x0F];
    if (i == 4 || i == 6 || i == 8 || i == 10) units[n++] = u'-';
  }
  text.Assign(units, n);
}

void UuidFromString(QVUuid& uuid, const QVString& text) {
  if (text.GetLength() != 36) return;
  uint8_t bytes[QVUuid::kSize] = {};
  int nibbles = 0;
  for (char16_t unit : text.View()) {
    // Only the first 32 digits fit the 16 bytes; further ones are ignored.
    if (unit == u'-' || nibbles == 2 * QVUuid::kSize) continue;
    const uint8_t value = NibbleOf(unit);
    bytes[nibbles / 2] |= static_cast<uint8_t>(nibbles % 2 == 0 ? value << 4 : value);
    ++nibbles;
  }
  uuid.SetBytes(bytes, QVUuid::kSize);
}

}  // namespace Quivane
