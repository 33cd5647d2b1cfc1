#pragma once

#include <array>
#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// The payload of a ruby run, kept in its little-endian stored layout: flags, size, position,
// distance and word space (16-bit each), the lengths of the ruby text and of the ruby font
// name, then the text directly followed by the name. Also the engine's default ruby settings.
class SRubyRecord {
 public:
  static constexpr int32_t kCapacity = 1012;
  static constexpr int32_t kFixedSize = 14;
  static constexpr int32_t kMaxTextLength = 200;
  // Text and name together stay below this many units.
  static constexpr int32_t kMaxCombinedLength = 500;
  static constexpr int32_t kUnitCapacity = (kCapacity - kFixedSize) / 2;

  SRubyRecord() = default;
  // A record read from a run's payload (cut to the capacity).
  SRubyRecord(const void* payload, int32_t size);

  const uint8_t* GetBytes() const { return m_bytes.data(); }
  // The bytes a ruby run stores: the fixed part and both texts.
  int32_t GetPayloadSize() const;

  uint16_t GetFlags() const { return Read16(0); }
  void SetFlags(uint16_t flags) { Write16(0, flags); }
  // Bits 0-1 and 2-3 of the flags: the ruby alignment and the word-space justification.
  int GetAlignA() const { return GetFlags() & 0x3; }
  void SetAlignA(int value) { SetFlags(static_cast<uint16_t>((GetFlags() & ~0x3) | (value & 0x3))); }
  int GetAlignB() const { return GetFlags() & 0xC; }
  void SetAlignB(int value) { SetFlags(static_cast<uint16_t>((GetFlags() & ~0xC) | (value & 0xC))); }
  uint16_t GetSize() const { return Read16(2); }
  void SetSize(uint16_t percent) { Write16(2, percent); }
  // Position, distance and word space are stored as value x 100, rounded half away from zero.
  double GetPosition() const { return static_cast<int16_t>(Read16(4)) / 100.0; }
  void SetPosition(double value) { Write16(4, Hundredths(value)); }
  double GetDistance() const { return static_cast<int16_t>(Read16(6)) / 100.0; }
  void SetDistance(double value) { Write16(6, Hundredths(value)); }
  double GetWordSpace() const { return static_cast<int16_t>(Read16(8)) / 100.0; }
  void SetWordSpace(double value) { Write16(8, Hundredths(value)); }
  int32_t GetTextLength() const { return static_cast<int16_t>(Read16(10)); }
  int32_t GetFontNameLength() const { return static_cast<int16_t>(Read16(12)); }

  // The ruby text (first) and its font name (second). A setter refuses a text of more than
  // 200 units, or one that with the other reaches 500, and then changes nothing.
  bool SetFirstText(const QVString& text);
  bool SetSecondText(const QVString& text);
  // Fill the string; false (and an empty string) when the text is empty.
  bool GetFirstText(QVString& out) const;
  bool GetSecondText(QVString& out) const;

 private:
  uint16_t Read16(int32_t offset) const;
  void Write16(int32_t offset, uint16_t value);
  static uint16_t Hundredths(double value);
  bool ReadUnits(QVString& out, int32_t from, int32_t count) const;
  char16_t UnitAt(int32_t index) const;
  void SetUnitAt(int32_t index, char16_t unit);

  std::array<uint8_t, kCapacity> m_bytes{};
};

}  // namespace Quivane
