#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <variant>

#include "foundation/QVString.h"

namespace Quivane {

// One argument of QVString::Format: an integer, a real, an exact rational or a string.
// The readers convert between kinds the way the formatter needs; a kind that cannot
// be converted reads as 0 or as the empty string, never as an error.
class QVStringFormatParameter {
 public:
  enum Kind { kInteger = 0, kDouble = 1, kRational = 2, kString = 3 };

  QVStringFormatParameter(uint8_t value) : m_value(int64_t{value}) {}
  QVStringFormatParameter(uint16_t value) : m_value(int64_t{value}) {}
  QVStringFormatParameter(uint32_t value) : m_value(int64_t{value}) {}
  QVStringFormatParameter(int32_t value) : m_value(int64_t{value}) {}
  QVStringFormatParameter(long value) : m_value(static_cast<int64_t>(value)) {}
  QVStringFormatParameter(long long value) : m_value(static_cast<int64_t>(value)) {}
  QVStringFormatParameter(unsigned long value) : m_value(static_cast<int64_t>(value)) {}
  QVStringFormatParameter(unsigned long long value) : m_value(static_cast<int64_t>(value)) {}
  QVStringFormatParameter(float value) : m_value(double{value}) {}
  QVStringFormatParameter(double value) : m_value(value) {}
  QVStringFormatParameter(const QVRational& value) : m_value(value) {}
  QVStringFormatParameter(const QVString& value) : m_value(value) {}

  Kind GetKind() const { return static_cast<Kind>(m_value.index()); }

  int64_t AsInteger() const;
  double AsDouble() const;
  char16_t AsCharacter() const { return static_cast<char16_t>(AsInteger()); }
  QVString AsString() const;
  // No kind holds a pointer, so "%p" always shows the null pointer.
  int64_t AsPointer() const { return 0; }

 private:
  std::variant<int64_t, double, QVRational, QVString> m_value;
};

template <class... Args>
requires(sizeof...(Args) < 10) void QVString::Format(QVString& out, const QVString& format,
                                                     const Args&... args) {
  constexpr int64_t kUnused = 0;
  auto pick = [&](auto index) -> QVStringFormatParameter {
    if constexpr (index < sizeof...(Args)) {
      return QVStringFormatParameter(std::get<index>(std::tie(args...)));
    } else {
      return QVStringFormatParameter(kUnused);
    }
  };
  Format(out, format, pick(std::integral_constant<size_t, 0>{}), pick(std::integral_constant<size_t, 1>{}),
         pick(std::integral_constant<size_t, 2>{}), pick(std::integral_constant<size_t, 3>{}),
         pick(std::integral_constant<size_t, 4>{}), pick(std::integral_constant<size_t, 5>{}),
         pick(std::integral_constant<size_t, 6>{}), pick(std::integral_constant<size_t, 7>{}),
         pick(std::integral_constant<size_t, 8>{}), pick(std::integral_constant<size_t, 9>{}));
}

}  // namespace Quivane
