#pragma once

#include <atomic>
#include <boost/rational.hpp>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/QVSTLHeapAllocator.h"
#include "foundation/SRange.h"

namespace Quivane {

class QVString;
class QVStringFormatParameter;

// Exact rational number with 64-bit numerator and denominator, as parsed from user input.
using QVRational = boost::rational<int64_t>;

// Pieces of a split text, each held by shared reference.
using QVStringVector = std::vector<std::shared_ptr<QVString>, QVSTLHeapAllocator<std::shared_ptr<QVString>>>;

// UTF-16 text with value semantics. Copies share one reference-counted heap array and
// diverge on the first write (copy on write); short texts live in 8 inline units.
// A zero unit always follows the text so the storage can be handed on as a terminated
// wide text. Units are not validated: lone surrogates and inner zero units are kept.
class QVString {
 public:
  // Flag of Compare, IsEqual, Find, FindLast and Split: fold A-Z and full-width A-Z.
  static constexpr int kIgnoreCase = 1;
  static constexpr int32_t kInlineUnits = 8;

  QVString() = default;
  QVString(const QVString& other) noexcept;
  QVString(QVString&& other) noexcept;
  QVString(const char16_t* units, int32_t count);
  QVString(const QVString& other, const SRange& range);
  // Widens every byte to one unit (no code page).
  QVString(const char* ascii);
  // Zero-terminated UTF-16 text.
  QVString(const char16_t* terminated);
  QVString(std::u16string_view units);
  ~QVString();

  QVString& operator=(const QVString& other) noexcept;
  QVString& operator=(QVString&& other) noexcept;

  int32_t GetLength() const { return m_length; }
  const char16_t* GetBuffer() const { return Storage(); }
  char16_t* GetWritableBuffer();
  char16_t At(int32_t index) const;

  std::u16string_view View() const { return std::u16string_view(Storage(), static_cast<size_t>(m_length)); }
  std::u16string ToU16String() const { return std::u16string(View()); }

  void Assign(const QVString& other) { *this = other; }
  void Assign(const char16_t* units, int32_t count);
  void Assign(const QVString& other, const SRange& range);
  void AssignTerminated(const char16_t* units, int32_t arraySize);
  void AssignAscii(const char* ascii);

  void Append(const char16_t* units, int32_t count);
  void Append(const QVString& other);
  void Append(const QVString& other, const SRange& range);
  void Insert(int32_t position, const char16_t* units, int32_t count);
  void Insert(int32_t position, const QVString& other);
  void Replace(const SRange& range, const char16_t* units, int32_t count);
  void Replace(const SRange& range, const QVString& other);
  void Delete(const SRange& range);
  void Empty();
  void Reserve(int32_t count);
  char16_t* SetLength(int32_t count);

  // -1, 0 or 1; with kIgnoreCase the order is that of the lower-case forms.
  static int Compare(const QVString& a, const QVString& b, int flags = 0);
  static bool IsEqual(const QVString& a, const QVString& b, int flags = 0);
  static uint32_t GetHashCode(const QVString& text);
  static char16_t ToUpperUnit(char16_t unit);
  static bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
  static bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

  // On a match `found` becomes {absolute start, pattern length}; otherwise it is unchanged.
  static bool Find(SRange& found, const QVString& text, const SRange& searchRange, const QVString& pattern,
                   int flags = 0);
  static bool Find(SRange& found, const QVString& text, const QVString& pattern, int flags = 0);
  static bool FindLast(SRange& found, const QVString& text, const SRange& searchRange,
                       const QVString& pattern, int flags = 0);
  static bool FindLast(SRange& found, const QVString& text, const QVString& pattern, int flags = 0);
  static void Split(QVStringVector& pieces, const QVString& text, const QVString& separator, int flags = 0);
  static void Join(QVString& joined, const QVStringVector& pieces, const QVString& separator);

  // Reads a number typed by the user ("-1.5", full-width digits, blanks around it).
  // False for malformed text and for values beyond 64-bit numerator or denominator;
  // `value` is then unchanged.
  static bool ParseRational(QVRational& value, int radix, const char16_t* units, int32_t count);
  static bool ToRational(QVRational& value, const QVString& text);
  static bool ToRational(QVRational& value, const char16_t* units, int32_t count);

  // Forward to the path functions of QVFilePath.h.
  static bool IsRootPath(const QVString& path);
  static void GetRootPath(QVString& out, const QVString& path);

  // printf-style formatting with positional "^N%..." conversions; see QVStringFormatParameter.h.
  static void Format(QVString& out, const QVString& format, const QVStringFormatParameter& p0,
                     const QVStringFormatParameter& p1, const QVStringFormatParameter& p2,
                     const QVStringFormatParameter& p3, const QVStringFormatParameter& p4,
                     const QVStringFormatParameter& p5, const QVStringFormatParameter& p6,
                     const QVStringFormatParameter& p7, const QVStringFormatParameter& p8,
                     const QVStringFormatParameter& p9);
  // Shorter calls: the parameters left out are the 64-bit value 0.
  template <class... Args>
  requires(sizeof...(Args) < 10) static void Format(QVString& out, const QVString& format,
                                                    const Args&... args);
  // One printf directive ("%-8.3f") with one value; a directive that the value
  // cannot serve, or that is malformed, gives an empty text.
  static void FormatOne(QVString& out, const QVString& directive, int64_t value);
  static void FormatOne(QVString& out, const QVString& directive, double value);

  friend bool operator==(const QVString& a, const QVString& b) { return IsEqual(a, b); }
  friend std::strong_ordering operator<=>(const QVString& a, const QVString& b) {
    return Compare(a, b) <=> 0;
  }

 private:
  struct HeapArray;

  const char16_t* Storage() const;
  char16_t* Storage();
  bool IsOwn() const;
  bool IsInsideStorage(const char16_t* units) const;
  void AdoptArray(HeapArray* array, int32_t capacity);
  void ReleaseArray();
  void Splice(int32_t at, int32_t removed, const char16_t* units, int32_t count);

  HeapArray* m_buffer = nullptr;
  int32_t m_length = 0;
  int32_t m_capacity = kInlineUnits;
  char16_t m_inline[kInlineUnits] = {};
};

}  // namespace Quivane

template <>
struct std::hash<Quivane::QVString> {
  size_t operator()(const Quivane::QVString& text) const noexcept {
    return Quivane::QVString::GetHashCode(text);
  }
};

// The shorter Format calls build their parameters, so they are defined with the parameter type.
#include "foundation/QVStringFormatParameter.h"
