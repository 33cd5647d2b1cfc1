#pragma once

#include <cstdint>

namespace Quivane {

class QVData;
class QVString;

// Text between UTF-16 and bytes: strict UTF-8 (stored text), the system's ANSI code page
// (names handed to 8-bit interfaces) and a decoder for bytes of unknown encoding.
class QVTextEncoding {
 public:
  // Raises QVException 1 at a lone surrogate; `out` keeps the bytes of the units before it.
  static void ToUTF8(QVData& out, const QVString& text);
  static void ToUTF8(QVData& out, const char16_t* units, int32_t count);

  // Raises QVException 1 at a malformed sequence (a stray continuation byte, 0xF8..0xFF, a
  // sequence cut by the end, or an overlong form); `out` keeps the units before it.
  static void FromUTF8(QVString& out, const QVData& bytes);
  static void FromUTF8(QVString& out, const uint8_t* bytes, int32_t count);

  // Never fail; text that does not convert gives an empty result.
  static void ToAnsi(QVData& out, const QVString& text);
  static void FromAnsi(QVString& out, const QVData& bytes);
  static void FromAnsi(QVString& out, const uint8_t* bytes, int32_t count);

  // Tries UTF-8, then double-byte text of the legacy code page, then UTF-16 (with or
  // without a byte-order mark). False, with `out` unchanged, only when nothing applies.
  static bool DecodeText(QVString& out, const QVData& bytes);
  static bool DecodeText(QVString& out, const uint8_t* bytes, int32_t count);
};

}  // namespace Quivane
