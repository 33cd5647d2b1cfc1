#pragma once

#include <cstdint>

namespace Quivane {

class QVString;

// 16-byte identifier of tools, sub-tools, materials, modules and plug-ins, held in
// network byte order. Copied by value and compared byte for byte.
class QVUuid {
 public:
  static constexpr int32_t kSize = 16;

  // A new random identifier.
  QVUuid();
  // Copies exactly 16 bytes; any other length throws QVException code 2.
  QVUuid(const void* bytes, int32_t length);
  QVUuid(const QVUuid& other) = default;
  QVUuid& operator=(const QVUuid& other) = default;
  virtual ~QVUuid();

  // Replaces the bytes; any length but 16 throws QVException code 2 and keeps the value.
  void SetBytes(const void* bytes, int32_t length);
  const uint8_t* GetBytes() const { return m_bytes; }
  int32_t GetSize() const { return kSize; }
  bool IsEqual(const QVUuid& other) const;

 private:
  uint8_t m_bytes[kSize];
};

// Fills 16 bytes with a new random (version 4) identifier in network byte order.
void GenerateUuidBytes(uint8_t* bytes);

// Lower-case hexadecimal with a dash after bytes 4, 6, 8 and 10 (groups of 10-4-4-4-10 digits).
void UuidToString(QVString& text, const QVUuid& uuid);
// Reads 32 hexadecimal digits from a 36-unit text, dashes anywhere; any other length
// leaves the identifier unchanged. A character that is no digit counts as 0.
void UuidFromString(QVUuid& uuid, const QVString& text);

}  // namespace Quivane
