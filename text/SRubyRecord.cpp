#include "text/SRubyRecord.h"

#include <algorithm>
#include <cstring>

namespace Quivane {

SRubyRecord::SRubyRecord(const void* payload, int32_t size) {
  const int32_t count = std::clamp(size, 0, kCapacity);
  if (count > 0) std::memcpy(m_bytes.data(), payload, static_cast<size_t>(count));
}

int32_t SRubyRecord::GetPayloadSize() const {
  const int32_t units = std::max(GetTextLength(), 0) + std::max(GetFontNameLength(), 0);
  return kFixedSize + 2 * std::min(units, kUnitCapacity);
}

uint16_t SRubyRecord::Read16(int32_t offset) const {
  return static_cast<uint16_t>(m_bytes[offset] | m_bytes[offset + 1] << 8);
}

void SRubyRecord::Write16(int32_t offset, uint16_t value) {
  m_bytes[offset] = static_cast<uint8_t>(value);
  m_bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t SRubyRecord::Hundredths(double value) {
  const double product = value * 100.0;
  const double rounded = product >= 0 ? product + 0.50000001 : product - 0.50000001;
  return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int32_t>(rounded)));
}

char16_t SRubyRecord::UnitAt(int32_t index) const {
  return static_cast<char16_t>(Read16(kFixedSize + 2 * index));
}

void SRubyRecord::SetUnitAt(int32_t index, char16_t unit) { Write16(kFixedSize + 2 * index, unit); }

bool SRubyRecord::SetFirstText(const QVString& text) {
  const int32_t length = text.GetLength();
  const int32_t nameLength = GetFontNameLength();
  if (length > kMaxTextLength || length + nameLength >= kMaxCombinedLength) return false;
  QVString name;
  GetSecondText(name);
  for (int32_t i = 0; i < length; ++i) SetUnitAt(i, text.At(i));
  for (int32_t i = 0; i < nameLength; ++i) SetUnitAt(length + i, name.At(i));
  Write16(10, static_cast<uint16_t>(length));
  return true;
}

bool SRubyRecord::SetSecondText(const QVString& text) {
  const int32_t length = text.GetLength();
  const int32_t textLength = GetTextLength();
  if (length > kMaxTextLength || length + textLength >= kMaxCombinedLength) return false;
  for (int32_t i = 0; i < length; ++i) SetUnitAt(textLength + i, text.At(i));
  Write16(12, static_cast<uint16_t>(length));
  return true;
}

bool SRubyRecord::ReadUnits(QVString& out, int32_t from, int32_t count) const {
  // Lengths read from a foreign payload may point past the record: read what it holds.
  const int32_t first = std::clamp(from, 0, kUnitCapacity);
  const int32_t end = std::clamp(from + std::max(count, 0), first, kUnitCapacity);
  std::u16string units;
  for (int32_t i = first; i < end; ++i) units.push_back(UnitAt(i));
  out = QVString(units);
  return !units.empty();
}

bool SRubyRecord::GetFirstText(QVString& out) const { return ReadUnits(out, 0, GetTextLength()); }

bool SRubyRecord::GetSecondText(QVString& out) const {
  return ReadUnits(out, std::max(GetTextLength(), 0), GetFontNameLength());
}

}  // namespace Quivane
