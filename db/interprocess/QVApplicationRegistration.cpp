#include "db/interprocess/QVApplicationRegistration.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

bool StartsWithByteOrderMark(const uint8_t* bytes, size_t count) {
  return count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

QVString DecodeUTF8(const std::string& bytes) {
  QVString text;
  QVTextEncoding::FromUTF8(text, reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<int32_t>(bytes.size()));
  return text;
}

}  // namespace

void QVApplicationRegistration::ReadFile(const QVString& path) {
  m_pairs.clear();
  QVFileHandle file(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessSharedRead, 0);
  // Only the length known at the start is read: a short read is a read error, never a
  // silently shortened file, and a file that grows meanwhile cannot make us read on and on.
  int64_t length = file.GetSize();
  if (length < 0 || static_cast<uint64_t>(length) > kMaxFileBytes) ThrowQVException(1);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (length > 0 && file.Read(bytes.data(), static_cast<int32_t>(length)) != length) ThrowQVException(1);
  Parse(bytes.data(), bytes.size());
}

void QVApplicationRegistration::Parse(const uint8_t* bytes, size_t count) {
  m_pairs.clear();
  try {
    ParseBytes(bytes, count);
  } catch (...) {
    m_pairs.clear();
    throw;
  }
}

void QVApplicationRegistration::ParseBytes(const uint8_t* bytes, size_t count) {
  if (count > kMaxFileBytes) ThrowQVException(1);
  size_t position = 0;
  if (count > 0 && bytes[0] == 0xEF) {
    if (!StartsWithByteOrderMark(bytes, count)) ThrowQVException(1);
    position = 3;
  }
  std::string key;
  std::string value;
  bool inValue = false;
  bool quoted = false;
  for (; position < count; ++position) {
    char byte = static_cast<char>(bytes[position]);
    std::string& target = inValue ? value : key;
    if (quoted) {
      if (byte == '"') {
        quoted = false;
      } else {
        target.push_back(byte);
      }
      continue;
    }
    switch (byte) {
      case '\r':
      case '\n':
        break;
      case '"':
        quoted = true;
        break;
      case '=':
        if (inValue) ThrowQVException(1);
        inValue = true;
        break;
      case ';':
        if (!inValue) ThrowQVException(1);
        StorePair(key, value);
        key.clear();
        value.clear();
        inValue = false;
        break;
      default:
        target.push_back(byte);
        break;
    }
  }
  // A pair still open at the end lacks its ";" and is dropped.
}

void QVApplicationRegistration::StorePair(const std::string& key, const std::string& value) {
  // Decoding raises QVException 1 for bytes that are not UTF-8, which rejects the file.
  QVString decodedKey = DecodeUTF8(key);
  QVString decodedValue = DecodeUTF8(value);
  m_pairs.emplace(std::move(decodedKey), std::move(decodedValue));
}

bool QVApplicationRegistration::GetValue(QVString& value, const QVString& key) const {
  auto found = m_pairs.find(key);
  if (found == m_pairs.end()) return false;
  value = found->second;
  return true;
}

int32_t QVApplicationRegistration::GetSortPosition() const {
  QVString text;
  QVRational number;
  if (!GetValue(text, QVString("Sort")) || !QVString::ToRational(number, text)) return kUnsortedPosition;
  // Integer division of the reduced fraction truncates toward zero, as the sort position asks.
  int64_t whole = number.numerator() / number.denominator();
  return static_cast<int32_t>(
      std::clamp<int64_t>(whole, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace Quivane
