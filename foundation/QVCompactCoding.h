#pragma once

#include <cstdint>

namespace Quivane {

class QVExportStream;
class QVImportStream;
class QVString;

// Length-prefixed compact forms used by stored dictionaries. A compact integer is one
// byte n (0 to 8, plus 0x80 for a negative value) followed by the n magnitude bytes,
// most significant first, in the fewest bytes that hold it; zero is the single byte 00.
// A compact string is the UTF-8 byte count as a compact integer, then the bytes.
class QVCompactCoding {
 public:
  static void WriteCompactInteger(QVExportStream& stream, int64_t value);
  // Writes the count byte (with 0x80 when `negative`) and the magnitude bytes. Stored
  // 64-bit integer records reuse it, since their length field and payload are this form.
  static void WriteCompactMagnitude(QVExportStream& stream, uint64_t magnitude, bool negative);
  // QVException code 1 for a count byte above 8 or data that ends early.
  static int64_t ReadCompactInteger(QVImportStream& stream);
  // A count or byte length: a compact integer that must be non-negative, fit 32 bits and
  // be no larger than the bytes left in the stream, since every counted item takes at least one byte.
  // Anything else is damaged data (code 1), so no caller allocates from a forged count.
  static int64_t ReadCompactCount(QVImportStream& stream);

  // Raises code 1 for a text with a lone surrogate, before anything is written.
  static void WriteCompactString(QVExportStream& stream, const QVString& text);
  // Raises code 1 for a damaged count or malformed UTF-8; `text` is then unchanged.
  static void ReadCompactString(QVString& text, QVImportStream& stream);

  // Bytes left between the reader's position and the end of its stream.
  static int64_t GetRemainingBytes(QVImportStream& stream);
};

}  // namespace Quivane
