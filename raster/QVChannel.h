#pragma once

#include <cstdint>

namespace Quivane {

// One colour component or opacity as a 32-bit fraction of full scale (0 none, 0xFFFFFFFF
// full). A value written at a lower depth is stored by repeating its bits downwards, so it
// reads back unchanged at its own depth and as its top bits at any lower depth; reading
// truncates, it never rounds. Opacity never travels inside a colour: every drawing call
// takes its colour and a separate channel.
class QVChannel {
 public:
  QVChannel() = default;

  // Named makers instead of three single-integer constructors: a literal such as 255
  // would otherwise be ambiguous, or silently taken at the wrong depth.
  static QVChannel From8(uint8_t x) { return QVChannel(x * 0x01010101u); }
  static QVChannel From16(uint16_t x) { return QVChannel(x * 0x00010001u); }
  static QVChannel FromRaw(uint32_t x) { return QVChannel(x); }
  static QVChannel FromBits(uint32_t x, int depth);

  void Assign(const QVChannel& other) { m_value = other.m_value; }
  void Set8(uint8_t x) { m_value = x * 0x01010101u; }
  void Set16(uint16_t x) { m_value = x * 0x00010001u; }
  // QVException 2 for a depth outside 1..32 or a value with bits above the depth.
  void SetBits(uint32_t x, int depth);
  void SetRaw(uint32_t x) { m_value = x; }

  uint8_t Get8() const { return static_cast<uint8_t>(m_value >> 24); }
  uint16_t Get16() const { return static_cast<uint16_t>(m_value >> 16); }
  // The top `depth` bits; QVException 2 for a depth outside 1..32.
  uint32_t GetBits(int depth) const;
  uint32_t GetRaw() const { return m_value; }

  bool IsEqual(const QVChannel& other) const { return m_value == other.m_value; }

 private:
  // `x` at `depth` repeated from bit 31 downwards; the last copy loses its low bits when
  // the depth does not divide 32. QVException 2 as for SetBits.
  static uint32_t Replicate(uint32_t x, int depth);

  explicit QVChannel(uint32_t raw) : m_value(raw) {}

  uint32_t m_value = 0;
};

}  // namespace Quivane
