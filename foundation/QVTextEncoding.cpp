#include "foundation/QVTextEncoding.h"

#include <algorithm>
#include <limits>
#include <string>

#include "foundation/QVCodePage.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVString.h"

namespace Quivane {

namespace {

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

[[noreturn]] void FailDecoding(QVString& out, const std::u16string& decoded) {
  out.Assign(decoded.data(), static_cast<int32_t>(decoded.size()));
  ThrowQVException(1);
}

// The lead bytes alone decide: a sequence is skipped by its announced length without
// looking at the bytes inside it.
bool HasUTF8Leads(const uint8_t* bytes, int32_t count) {
  int32_t i = 0;
  while (i < count) {
    uint8_t lead = bytes[i];
    int32_t length = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 0;
    if (length == 0 || count - i < length) return false;
    i += length;
  }
  return true;
}

bool IsDoubleByteLead(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool IsDoubleByteTrail(uint8_t byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool HasDoubleByteShape(const uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (!IsDoubleByteLead(bytes[i])) continue;
    if (i + 1 >= count || !IsDoubleByteTrail(bytes[i + 1])) return false;
    ++i;
  }
  return true;
}

void ReadUTF16(QVString& out, const uint8_t* bytes, int32_t unitCount, bool bigEndian) {
  char16_t* units = out.SetLength(unitCount);
  for (int32_t i = 0; i < unitCount; ++i) {
    uint8_t first = bytes[2 * i], second = bytes[2 * i + 1];
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
}

}  // namespace

void QVTextEncoding::ToUTF8(QVData& out, const QVString& text) {
  ToUTF8(out, text.GetBuffer(), text.GetLength());
}

void QVTextEncoding::ToUTF8(QVData& out, const char16_t* units, int32_t count) {
  out.Empty();
  if (count <= 0) return;
  int64_t reserve = std::min<int64_t>(int64_t{count} * 3, std::numeric_limits<int32_t>::max());
  uint8_t* bytes = out.SetSize(static_cast<int32_t>(reserve));
  int32_t size = 0;
  for (int32_t i = 0; i < count; ++i) {
    char16_t unit = units[i];
    if (unit < 0x80) {
      bytes[size++] = static_cast<uint8_t>(unit);
    } else if (unit < 0x800) {
      bytes[size++] = static_cast<uint8_t>(0xC0 | (unit >> 6));
      bytes[size++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      bytes[size++] = static_cast<uint8_t>(0xE0 | (unit >> 12));
      bytes[size++] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
      bytes[size++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    } else if (IsHigh(unit) && i + 1 < count && IsLow(units[i + 1])) {
      uint32_t codePoint = (uint32_t{unit} - 0xD800) * 0x400 + (units[i + 1] - 0xDC00) + 0x10000;
      bytes[size++] = static_cast<uint8_t>(0xF0 | (codePoint >> 18));
      bytes[size++] = static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
      bytes[size++] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
      bytes[size++] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
      ++i;
    } else {
      out.SetSize(size);
      ThrowQVException(1);
    }
  }
  out.SetSize(size);
}

void QVTextEncoding::FromUTF8(QVString& out, const QVData& bytes) {
  FromUTF8(out, bytes.GetBuffer(), bytes.GetSize());
}

// Continuation bytes are taken without checking their top bits (C3 41 is U+00C1), but a
// form longer than its value needs is refused: an overlong "/" (C0 AF) must not decode to
// a slash behind the back of a path check.
void QVTextEncoding::FromUTF8(QVString& out, const uint8_t* bytes, int32_t count) {
  std::u16string decoded;
  decoded.reserve(static_cast<size_t>(std::max(count, 0)));
  int32_t i = 0;
  while (i < count) {
    uint8_t lead = bytes[i];
    int32_t left = count - i;
    if (lead < 0x80) {
      decoded.push_back(lead);
      i += 1;
    } else if (lead >= 0xC0 && lead <= 0xDF && left >= 2) {
      uint32_t unit = ((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
      if (unit < 0x80) FailDecoding(out, decoded);
      decoded.push_back(static_cast<char16_t>(unit));
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && left >= 3) {
      uint32_t unit = ((lead & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
      if (unit < 0x800) FailDecoding(out, decoded);
      decoded.push_back(static_cast<char16_t>(unit));
      i += 3;
    } else if (lead >= 0xF0 && lead <= 0xF7 && left >= 4) {
      uint32_t codePoint = ((lead & 0x07u) << 18) | ((bytes[i + 1] & 0x3Fu) << 12) |
                           ((bytes[i + 2] & 0x3Fu) << 6) | (bytes[i + 3] & 0x3Fu);
      if (codePoint < 0x10000) FailDecoding(out, decoded);
      decoded.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
      decoded.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
      i += 4;
    } else {
      FailDecoding(out, decoded);
    }
  }
  out.Assign(decoded.data(), static_cast<int32_t>(decoded.size()));
}

void QVTextEncoding::ToAnsi(QVData& out, const QVString& text) {
  QVCodePage::FromUnicode(out, QVCodePage::kAnsi, text.GetBuffer(), text.GetLength());
}

void QVTextEncoding::FromAnsi(QVString& out, const QVData& bytes) {
  FromAnsi(out, bytes.GetBuffer(), bytes.GetSize());
}

void QVTextEncoding::FromAnsi(QVString& out, const uint8_t* bytes, int32_t count) {
  QVCodePage::ToUnicode(out, QVCodePage::kAnsi, bytes, count);
}

bool QVTextEncoding::DecodeText(QVString& out, const QVData& bytes) {
  return DecodeText(out, bytes.GetBuffer(), bytes.GetSize());
}

// Bytes that fail the UTF-8 test yet have the shape of double-byte text come from the
// earlier programs, so they are read in the legacy code page (this system's own ANSI code
// page is UTF-8 and would turn them into replacement characters).
bool QVTextEncoding::DecodeText(QVString& out, const uint8_t* bytes, int32_t count) {
  if (count < 0) return false;
  QVString text;
  if (HasUTF8Leads(bytes, count)) {
    QVCodePage::ToUnicode(text, QVCodePage::kUTF8, bytes, count);
    if (text.GetLength() > 0) {
      out = text;
      return true;
    }
  }
  if (HasDoubleByteShape(bytes, count)) {
    QVCodePage::ToUnicode(text, QVCodePage::GetLegacyCodePage(), bytes, count);
    if (text.GetLength() > 0) {
      out = text;
      return true;
    }
  }
  if (count < 2) return false;
  bool littleMark = bytes[0] == 0xFF && bytes[1] == 0xFE;
  bool bigMark = bytes[0] == 0xFE && bytes[1] == 0xFF;
  if (littleMark || bigMark) {
    ReadUTF16(out, bytes + 2, count / 2 - 1, bigMark);
  } else {
    ReadUTF16(out, bytes, count / 2, false);
  }
  return true;
}

}  // namespace Quivane
