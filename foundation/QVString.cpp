#include "foundation/QVString.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {

// Header of a heap array; the units follow it in the same allocation, so a copy of a
// string costs one atomic increment and no second pointer chase.
struct QVString::HeapArray {
  std::atomic<int32_t> references{1};

  char16_t* Units() { return reinterpret_cast<char16_t*>(this + 1); }

  static HeapArray* Allocate(int32_t capacity) {
    void* block = ::operator new(sizeof(HeapArray) + static_cast<size_t>(capacity) * sizeof(char16_t));
    return new (block) HeapArray;
  }

  static void Release(HeapArray* array) {
    if (array->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      array->~HeapArray();
      ::operator delete(array);
    }
  }
};

namespace {

constexpr int16_t kOutOfRange = 2;

// memmove that accepts a null pointer with a zero count.
void MoveUnits(char16_t* to, const char16_t* from, int64_t count) {
  if (count > 0) std::memmove(to, from, static_cast<size_t>(count) * sizeof(char16_t));
}

// A text must keep room for its terminator within a signed 32-bit capacity.
int32_t CheckedLength(int64_t length) {
  if (length < 0 || length >= INT32_MAX) ThrowQVException(kOutOfRange);
  return static_cast<int32_t>(length);
}

// Growth rule of appends and inserts: twice the new length plus one, so repeated
// appends are amortised linear.
int32_t GrownCapacity(int32_t capacity, int32_t newLength) {
  return static_cast<int32_t>(
      std::max<int64_t>(capacity, std::min<int64_t>(2 * int64_t{newLength} + 1, INT32_MAX)));
}

char16_t FoldUnit(char16_t unit) {
  if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xFF21 && unit <= 0xFF3A))
    return static_cast<char16_t>(unit + 0x20);
  return unit;
}

char16_t Fold(char16_t unit, int flags) { return (flags & QVString::kIgnoreCase) ? FoldUnit(unit) : unit; }

bool MatchesAt(const char16_t* text, const char16_t* pattern, int32_t count, int flags) {
  for (int32_t i = 0; i < count; ++i) {
    if (Fold(text[i], flags) != Fold(pattern[i], flags)) return false;
  }
  return true;
}

// Clamps the search range and gives the first and last candidate start, or false when
// the pattern cannot fit.
bool Candidates(const QVString& text, SRange range, const QVString& pattern, int32_t& first, int32_t& last) {
  if (pattern.GetLength() == 0) return false;
  if (!SRange::Clamp(range, SRange{0, text.GetLength()})) return false;
  if (pattern.GetLength() > range.length) return false;
  first = range.start;
  last = range.start + range.length - pattern.GetLength();
  return true;
}

// Value of a digit unit in radix 36, or -1.
int DigitValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= 0xFF10 && unit <= 0xFF19) return unit - 0xFF10;
  if (unit >= u'A' && unit <= u'Z') return unit - u'A' + 10;
  if (unit >= 0xFF21 && unit <= 0xFF3A) return unit - 0xFF21 + 10;
  if (unit >= u'a' && unit <= u'z') return unit - u'a' + 10;
  if (unit >= 0xFF41 && unit <= 0xFF5A) return unit - 0xFF41 + 10;
  return -1;
}

}  // namespace

QVString::QVString(const QVString& other) noexcept
    : m_buffer(other.m_buffer), m_length(other.m_length), m_capacity(other.m_capacity) {
  if (m_buffer) m_buffer->references.fetch_add(1, std::memory_order_relaxed);
  std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
}

QVString::QVString(QVString&& other) noexcept
    : m_buffer(other.m_buffer), m_length(other.m_length), m_capacity(other.m_capacity) {
  std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
  other.m_buffer = nullptr;
  other.m_length = 0;
  other.m_capacity = kInlineUnits;
  other.m_inline[0] = 0;
}

QVString::QVString(const char16_t* units, int32_t count) { Assign(units, count); }

QVString::QVString(const QVString& other, const SRange& range) { Assign(other, range); }

QVString::QVString(const char* ascii) { AssignAscii(ascii); }

QVString::QVString(const char16_t* terminated)
    : QVString(terminated ? std::u16string_view(terminated) : std::u16string_view()) {}

QVString::QVString(std::u16string_view units) {
  Assign(units.data(), CheckedLength(static_cast<int64_t>(units.size())));
}

QVString::~QVString() { ReleaseArray(); }

QVString& QVString::operator=(const QVString& other) noexcept {
  if (this != &other) {
    if (other.m_buffer) other.m_buffer->references.fetch_add(1, std::memory_order_relaxed);
    ReleaseArray();
    m_buffer = other.m_buffer;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
  }
  return *this;
}

QVString& QVString::operator=(QVString&& other) noexcept {
  if (this != &other) {
    ReleaseArray();
    m_buffer = other.m_buffer;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
    other.m_buffer = nullptr;
    other.m_length = 0;
    other.m_capacity = kInlineUnits;
    other.m_inline[0] = 0;
  }
  return *this;
}

const char16_t* QVString::Storage() const { return m_buffer ? m_buffer->Units() : m_inline; }

char16_t* QVString::Storage() { return m_buffer ? m_buffer->Units() : m_inline; }

bool QVString::IsOwn() const { return m_buffer && m_buffer->references.load(std::memory_order_acquire) == 1; }

bool QVString::IsInsideStorage(const char16_t* units) const {
  const char16_t* begin = Storage();
  std::less_equal<const char16_t*> le;
  std::less<const char16_t*> lt;
  return le(begin, units) && lt(units, begin + m_capacity);
}

void QVString::AdoptArray(HeapArray* array, int32_t capacity) {
  ReleaseArray();
  m_buffer = array;
  m_capacity = capacity;
}

void QVString::ReleaseArray() {
  if (m_buffer) HeapArray::Release(m_buffer);
  m_buffer = nullptr;
}

char16_t* QVString::GetWritableBuffer() {
  if (m_buffer && !IsOwn()) {
    HeapArray* array = HeapArray::Allocate(m_capacity);
    MoveUnits(array->Units(), Storage(), int64_t{m_length} + 1);
    AdoptArray(array, m_capacity);
  }
  return Storage();
}

char16_t QVString::At(int32_t index) const {
  if (index < 0 || index >= m_length) ThrowQVException(kOutOfRange);
  return Storage()[index];
}

void QVString::Assign(const char16_t* units, int32_t count) {
  if (count < 0) ThrowQVException(kOutOfRange);
  CheckedLength(count);
  if (m_capacity >= count + 1 && IsOwn()) {
    MoveUnits(Storage(), units, count);  // the units may lie inside this string
  } else {
    const int32_t capacity = std::max(m_capacity, count + 1);
    HeapArray* array = HeapArray::Allocate(capacity);
    MoveUnits(array->Units(), units, count);
    AdoptArray(array, capacity);
  }
  m_length = count;
  Storage()[count] = 0;
}

void QVString::Assign(const QVString& other, const SRange& range) {
  SRange part = range;
  if (!SRange::Clamp(part, SRange{0, other.m_length})) {
    Empty();
    return;
  }
  Assign(other.Storage() + part.start, part.length);
}

void QVString::AssignTerminated(const char16_t* units, int32_t arraySize) {
  if (arraySize <= 0) ThrowQVException(kOutOfRange);
  const char16_t* end = std::find(units, units + arraySize, u'\0');
  if (end == units + arraySize) ThrowQVException(kOutOfRange);
  Assign(units, static_cast<int32_t>(end - units));
}

void QVString::AssignAscii(const char* ascii) {
  const int32_t length = CheckedLength(ascii ? static_cast<int64_t>(std::strlen(ascii)) : 0);
  char16_t* units = SetLength(length);
  for (int32_t i = 0; i < length; ++i) units[i] = static_cast<unsigned char>(ascii[i]);
}

// Replaces `removed` units at `at` by `count` units. Works in place when the result
// fits into own storage (and, unless appending, the source does not lie inside that
// storage, where moving the tail would overwrite it); otherwise builds a new array
// grown by the growth rule. The source is always read before the old array goes.
void QVString::Splice(int32_t at, int32_t removed, const char16_t* units, int32_t count) {
  const int32_t tail = m_length - at - removed;
  const int32_t newLength = CheckedLength(int64_t{m_length} - removed + count);
  const bool appending = removed == 0 && tail == 0;
  if (m_capacity >= newLength + 1 && IsOwn() && (appending || !IsInsideStorage(units))) {
    char16_t* storage = Storage();
    MoveUnits(storage + at + count, storage + at + removed, tail);
    MoveUnits(storage + at, units, count);
  } else {
    const int32_t capacity = GrownCapacity(m_capacity, newLength);
    HeapArray* array = HeapArray::Allocate(capacity);
    const char16_t* old = Storage();
    MoveUnits(array->Units(), old, at);
    MoveUnits(array->Units() + at, units, count);
    MoveUnits(array->Units() + at + count, old + at + removed, tail);
    AdoptArray(array, capacity);
  }
  m_length = newLength;
  Storage()[newLength] = 0;
}

void QVString::Append(const char16_t* units, int32_t count) {
  if (count < 0) ThrowQVException(kOutOfRange);
  // Fast path of the common case, own storage with room left; the source may lie inside
  // the text itself, which never overlaps the units written behind it.
  if (int64_t{m_length} + count < m_capacity && IsOwn()) {
    char16_t* storage = m_buffer->Units();
    if (count == 1) {
      storage[m_length] = *units;
    } else {
      MoveUnits(storage + m_length, units, count);
    }
    m_length += count;
    storage[m_length] = 0;
    return;
  }
  Splice(m_length, 0, units, count);
}

void QVString::Append(const QVString& other) { Append(other.Storage(), other.m_length); }

void QVString::Append(const QVString& other, const SRange& range) {
  SRange part = range;
  if (!SRange::Clamp(part, SRange{0, other.m_length})) return;
  Append(other.Storage() + part.start, part.length);
}

void QVString::Insert(int32_t position, const char16_t* units, int32_t count) {
  if (position < 0 || position > m_length || count < 0) ThrowQVException(kOutOfRange);
  Splice(position, 0, units, count);
}

void QVString::Insert(int32_t position, const QVString& other) {
  Insert(position, other.Storage(), other.m_length);
}

void QVString::Replace(const SRange& range, const char16_t* units, int32_t count) {
  if (count < 0) ThrowQVException(kOutOfRange);
  SRange part = range;
  if (!SRange::Clamp(part, SRange{0, m_length})) return;
  if (count == 0) {
    Delete(part);
    return;
  }
  Splice(part.start, part.length, units, count);
}

void QVString::Replace(const SRange& range, const QVString& other) {
  Replace(range, other.Storage(), other.m_length);
}

void QVString::Delete(const SRange& range) {
  SRange part = range;
  if (!SRange::Clamp(part, SRange{0, m_length})) return;
  const int32_t tailStart = part.start + part.length;
  if (IsOwn()) {
    char16_t* storage = Storage();
    MoveUnits(storage + part.start, storage + tailStart, m_length - tailStart + 1);
  } else {
    HeapArray* array = HeapArray::Allocate(m_capacity);
    const char16_t* old = Storage();
    MoveUnits(array->Units(), old, part.start);
    MoveUnits(array->Units() + part.start, old + tailStart, m_length - tailStart + 1);
    AdoptArray(array, m_capacity);
  }
  m_length -= part.length;
}

void QVString::Empty() {
  if (!IsOwn()) {
    ReleaseArray();
    m_capacity = kInlineUnits;
  }
  m_length = 0;
  Storage()[0] = 0;
}

void QVString::Reserve(int32_t count) {
  if (m_capacity >= count) return;
  HeapArray* array = HeapArray::Allocate(count);
  MoveUnits(array->Units(), Storage(), int64_t{m_length} + 1);
  AdoptArray(array, count);
}

char16_t* QVString::SetLength(int32_t count) {
  CheckedLength(count);
  Reserve(count + 1);
  char16_t* storage = GetWritableBuffer();
  m_length = count;
  storage[count] = 0;
  return storage;
}

int QVString::Compare(const QVString& a, const QVString& b, int flags) {
  const int32_t n = std::min(a.m_length, b.m_length);
  const char16_t* ua = a.Storage();
  const char16_t* ub = b.Storage();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t x = Fold(ua[i], flags);
    const char16_t y = Fold(ub[i], flags);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.m_length == b.m_length) return 0;
  return a.m_length < b.m_length ? -1 : 1;
}

bool QVString::IsEqual(const QVString& a, const QVString& b, int flags) {
  return a.m_length == b.m_length && Compare(a, b, flags) == 0;
}

uint32_t QVString::GetHashCode(const QVString& text) {
  uint32_t h = 0;
  const char16_t* units = text.Storage();
  for (int32_t i = 0; i < text.m_length; ++i) h = h * 137u + units[i];
  return h % 0x7FFFFFEDu;
}

char16_t QVString::ToUpperUnit(char16_t unit) {
  if ((unit >= u'a' && unit <= u'z') || (unit >= 0xFF41 && unit <= 0xFF5A))
    return static_cast<char16_t>(unit - 0x20);
  return unit;
}

bool QVString::Find(SRange& found, const QVString& text, const SRange& searchRange, const QVString& pattern,
                    int flags) {
  int32_t first = 0;
  int32_t last = 0;
  if (!Candidates(text, searchRange, pattern, first, last)) return false;
  for (int32_t start = first; start <= last; ++start) {
    if (MatchesAt(text.Storage() + start, pattern.Storage(), pattern.m_length, flags)) {
      found = SRange{start, pattern.m_length};
      return true;
    }
  }
  return false;
}

bool QVString::Find(SRange& found, const QVString& text, const QVString& pattern, int flags) {
  return Find(found, text, SRange{0, text.m_length}, pattern, flags);
}

bool QVString::FindLast(SRange& found, const QVString& text, const SRange& searchRange,
                        const QVString& pattern, int flags) {
  int32_t first = 0;
  int32_t last = 0;
  if (!Candidates(text, searchRange, pattern, first, last)) return false;
  for (int32_t start = last; start >= first; --start) {
    if (MatchesAt(text.Storage() + start, pattern.Storage(), pattern.m_length, flags)) {
      found = SRange{start, pattern.m_length};
      return true;
    }
  }
  return false;
}

bool QVString::FindLast(SRange& found, const QVString& text, const QVString& pattern, int flags) {
  return FindLast(found, text, SRange{0, text.m_length}, pattern, flags);
}

void QVString::Split(QVStringVector& pieces, const QVString& text, const QVString& separator, int flags) {
  // Local copies share the arrays and keep the inputs alive should they be held by `pieces`.
  const QVString source = text;
  const QVString cut = separator;
  pieces.clear();
  int32_t cursor = 0;
  SRange found;
  while (Find(found, source, SRange{cursor, source.m_length - cursor}, cut, flags)) {
    pieces.push_back(std::make_shared<QVString>(source, SRange{cursor, found.start - cursor}));
    cursor = found.start + found.length;
  }
  pieces.push_back(std::make_shared<QVString>(source, SRange{cursor, source.m_length - cursor}));
}

void QVString::Join(QVString& joined, const QVStringVector& pieces, const QVString& separator) {
  if (pieces.empty()) {
    joined.Empty();
    return;
  }
  int64_t total = int64_t{separator.m_length} * static_cast<int64_t>(pieces.size() - 1);
  for (const auto& piece : pieces) total += piece ? piece->m_length : 0;
  // Built aside so that `joined` may itself be one of the pieces or the separator.
  QVString result;
  result.Reserve(CheckedLength(total) + 1);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) result.Append(separator);
    if (pieces[i]) result.Append(*pieces[i]);
  }
  joined = std::move(result);
}

bool QVString::ParseRational(QVRational& value, int radix, const char16_t* units, int32_t count) {
  if (radix < 2 || radix > 36 || count <= 0) return false;
  int64_t numerator = 0;
  int64_t denominator = 1;
  bool minus = false;
  bool point = false;
  bool digit = false;
  bool trailingBlank = false;
  for (int32_t i = 0; i < count; ++i) {
    const char16_t unit = units[i];
    if (unit == u' ' || unit == u'\t' || unit == 0x3000) {
      if (digit) trailingBlank = true;
    } else if (unit == u'-' || unit == 0x08A4) {
      if (minus || digit) return false;
      minus = true;
    } else if (unit == u'.' || unit == 0xFF0E) {
      if (point || trailingBlank) return false;
      point = true;
      digit = true;
    } else {
      const int v = DigitValue(unit);
      if (v < 0 || v >= radix || trailingBlank) return false;
      if (__builtin_mul_overflow(numerator, radix, &numerator) ||
          __builtin_add_overflow(numerator, v, &numerator)) {
        return false;
      }
      if (point && __builtin_mul_overflow(denominator, radix, &denominator)) return false;
      digit = true;
    }
  }
  if (!digit) return false;
  value = QVRational(minus ? -numerator : numerator, denominator);  // normalises
  return true;
}

bool QVString::ToRational(QVRational& value, const QVString& text) {
  return ParseRational(value, 10, text.Storage(), text.m_length);
}

bool QVString::ToRational(QVRational& value, const char16_t* units, int32_t count) {
  return ParseRational(value, 10, units, count);
}

bool QVString::IsRootPath(const QVString& path) { return ::Quivane::IsRootPath(path); }

void QVString::GetRootPath(QVString& out, const QVString& path) { ::Quivane::GetRootPath(out, path); }

}  // namespace Quivane
