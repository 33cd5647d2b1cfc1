#include "foundation/QVCompactCoding.h"

#include <cstdint>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVString.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

constexpr uint8_t kNegativeBit = 0x80;
constexpr int kMaxMagnitudeBytes = 8;

int MagnitudeByteCount(uint64_t magnitude) {
  int n = 0;
  while (magnitude != 0) {
    ++n;
    magnitude >>= 8;
  }
  return n;
}

// Reads n magnitude bytes, most significant first; n above 8 is damaged data.
uint64_t ReadMagnitude(QVImportStream& stream, int n) {
  if (n > kMaxMagnitudeBytes) ThrowQVException(1);
  uint64_t magnitude = 0;
  for (int i = 0; i < n; ++i) magnitude = (magnitude << 8) | stream.ReadUInt8();
  return magnitude;
}

}  // namespace

void QVCompactCoding::WriteCompactInteger(QVExportStream& stream, int64_t value) {
  // The magnitude is taken in unsigned arithmetic so the most negative value has one.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  WriteCompactMagnitude(stream, magnitude, value < 0);
}

void QVCompactCoding::WriteCompactMagnitude(QVExportStream& stream, uint64_t magnitude, bool negative) {
  const int n = MagnitudeByteCount(magnitude);
  stream.WriteUInt8(static_cast<uint8_t>(n | (negative ? kNegativeBit : 0)));
  for (int i = n - 1; i >= 0; --i) stream.WriteUInt8(static_cast<uint8_t>(magnitude >> (8 * i)));
}

int64_t QVCompactCoding::ReadCompactInteger(QVImportStream& stream) {
  const uint8_t head = stream.ReadUInt8();
  const uint64_t magnitude = ReadMagnitude(stream, head & ~kNegativeBit);
  return static_cast<int64_t>((head & kNegativeBit) ? 0 - magnitude : magnitude);
}

int64_t QVCompactCoding::ReadCompactCount(QVImportStream& stream) {
  // A count byte with the sign bit is refused even for a zero magnitude.
  const uint64_t count = ReadMagnitude(stream, stream.ReadUInt8());
  if (count > INT32_MAX || static_cast<int64_t>(count) > GetRemainingBytes(stream)) ThrowQVException(1);
  return static_cast<int64_t>(count);
}

void QVCompactCoding::WriteCompactString(QVExportStream& stream, const QVString& text) {
  QVData utf8;
  QVTextEncoding::ToUTF8(utf8, text);
  WriteCompactInteger(stream, utf8.GetSize());
  stream.WriteBytes(utf8.GetBuffer(), utf8.GetSize());
}

void QVCompactCoding::ReadCompactString(QVString& text, QVImportStream& stream) {
  const int32_t count = static_cast<int32_t>(ReadCompactCount(stream));
  QVData utf8;
  stream.ReadBytes(utf8.SetSize(count), count);
  QVString decoded;
  QVTextEncoding::FromUTF8(decoded, utf8);
  text = decoded;
}

int64_t QVCompactCoding::GetRemainingBytes(QVImportStream& stream) {
  return stream.GetLength() - stream.GetPosition();
}

}  // namespace Quivane
