#include "foundation/QVStringFormatParameter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Quivane {

namespace {

// The 18 characters that end a conversion directive.
bool IsConversion(char16_t unit) {
  switch (unit) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
    case u'c':
    case u's':
    case u'p':
    case u'n':
      return true;
    default:
      return false;
  }
}

bool IsIntegerConversion(char16_t c) {
  return c == u'd' || c == u'i' || c == u'u' || c == u'o' || c == u'x' || c == u'X';
}

bool IsRealConversion(char16_t c) {
  return c == u'e' || c == u'E' || c == u'f' || c == u'F' || c == u'g' || c == u'G';
}

// One printf directive taken apart: flags, width and precision are kept as text
// for the C library, the size modifier is read with the Windows meanings (a plain or
// "l" integer is 32 bits, "I64"/"ll"/"I" 64 bits).
struct SDirective {
  std::string flags;
  std::string width;
  std::string precision;  // with its '.'
  std::u16string size;
  char16_t conversion = 0;
};

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// False for anything outside '%' [flags] [width] [.precision] [size] conversion, and for
// '*': the single value cannot also supply a width or a precision.
bool ParseDirective(const QVString& text, SDirective& spec) {
  const char16_t* u = text.GetBuffer();
  const int32_t length = text.GetLength();
  int32_t i = 0;
  if (length < 2 || u[i++] != u'%') return false;
  auto narrow = [](char16_t unit) { return static_cast<char>(unit); };
  while (i < length && std::u16string_view(u"-+ 0#").find(u[i]) != std::u16string_view::npos) {
    spec.flags += narrow(u[i++]);
  }
  while (i < length && IsDigit(u[i])) spec.width += narrow(u[i++]);
  if (i < length && u[i] == u'.') {
    spec.precision += narrow(u[i++]);
    while (i < length && IsDigit(u[i])) spec.precision += narrow(u[i++]);
  }
  static constexpr std::u16string_view kSizes[] = {u"hh",  u"h", u"ll", u"l", u"L", u"I64",
                                                   u"I32", u"I", u"j",  u"z", u"t", u"w"};
  const std::u16string_view rest(u + i, static_cast<size_t>(length - i));
  for (std::u16string_view size : kSizes) {
    if (rest.starts_with(size)) {
      spec.size = size;
      i += static_cast<int32_t>(size.size());
      break;
    }
  }
  if (i != length - 1) return false;
  spec.conversion = u[i];
  return true;
}

// Bits an integer conversion reads from the 64-bit value, or 0 when the size does
// not apply to integers.
int IntegerBits(const std::u16string& size) {
  if (size.empty() || size == u"l" || size == u"I32") return 32;
  if (size == u"h") return 16;
  if (size == u"hh") return 8;
  if (size == u"ll" || size == u"I64" || size == u"I" || size == u"j" || size == u"z" || size == u"t")
    return 64;
  return 0;
}

// Formats through the narrow C library; every byte produced is ASCII and becomes one
// unit. `placeholder`, when not negative, is the byte standing for a character that
// is replaced by `unit`.
template <class Value>
void Print(QVString& out, const std::string& format, Value value, int placeholder = -1, char16_t unit = 0) {
  const int measured = std::snprintf(nullptr, 0, format.c_str(), value);
  if (measured < 0) {
    out.Empty();
    return;
  }
  std::string bytes(static_cast<size_t>(measured) + 1, '\0');
  std::snprintf(bytes.data(), bytes.size(), format.c_str(), value);
  char16_t* units = out.SetLength(measured);
  for (int i = 0; i < measured; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    units[i] = (static_cast<int>(byte) == placeholder) ? unit : byte;
  }
}

void PrintInteger(QVString& out, const SDirective& spec, int64_t value) {
  const int bits = IntegerBits(spec.size);
  if (bits == 0) {
    out.Empty();
    return;
  }
  const std::string format =
      "%" + spec.flags + spec.width + spec.precision + "ll" + static_cast<char>(spec.conversion);
  const auto raw = static_cast<uint64_t>(value);
  const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  if (spec.conversion == u'd' || spec.conversion == u'i') {
    const uint64_t signBit = uint64_t{1} << (bits - 1);
    const uint64_t low = raw & mask;
    const int64_t extended = (low & signBit) ? static_cast<int64_t>(low | ~mask) : static_cast<int64_t>(low);
    Print(out, format, static_cast<long long>(extended));
  } else {
    Print(out, format, static_cast<unsigned long long>(raw & mask));
  }
}

void PrintCharacter(QVString& out, const SDirective& spec, int64_t value) {
  if (!(spec.size.empty() || spec.size == u"h" || spec.size == u"l" || spec.size == u"w")) {
    out.Empty();
    return;
  }
  // A narrow "%hc" reads one byte; the wide forms read one UTF-16 unit.
  const auto unit = static_cast<char16_t>(spec.size == u"h" ? (value & 0xFF) : (value & 0xFFFF));
  constexpr int kPlaceholder = 1;
  Print(out, "%" + spec.flags + spec.width + "c", kPlaceholder, kPlaceholder, unit);
}

// A 64-bit pointer prints as sixteen upper-case hexadecimal digits, as on Windows.
void PrintPointer(QVString& out, const SDirective& spec, int64_t value) {
  if (!spec.size.empty()) {
    out.Empty();
    return;
  }
  char digits[17];
  std::snprintf(digits, sizeof(digits), "%016llX", static_cast<unsigned long long>(value));
  const bool left = spec.flags.find('-') != std::string::npos;
  Print(out, std::string(left ? "%-" : "%") + spec.width + "s", static_cast<const char*>(digits));
}

}  // namespace

int64_t QVStringFormatParameter::AsInteger() const {
  switch (m_value.index()) {
    case kInteger:
      return std::get<kInteger>(m_value);
    case kDouble: {
      // Out of range and NaN give the value the x64 truncating conversion gives.
      const double value = std::get<kDouble>(m_value);
      if (!(value > -9223372036854775808.0 - 1.0 && value < 9223372036854775808.0)) return INT64_MIN;
      return static_cast<int64_t>(value);
    }
    case kRational: {
      const QVRational& value = std::get<kRational>(m_value);
      return value.numerator() / value.denominator();
    }
    default:
      return 0;
  }
}

double QVStringFormatParameter::AsDouble() const {
  switch (m_value.index()) {
    case kInteger:
      return static_cast<double>(std::get<kInteger>(m_value));
    case kDouble:
      return std::get<kDouble>(m_value);
    case kRational: {
      const QVRational& value = std::get<kRational>(m_value);
      return static_cast<double>(value.numerator()) / static_cast<double>(value.denominator());
    }
    default:
      return 0.0;
  }
}

QVString QVStringFormatParameter::AsString() const {
  if (const QVString* text = std::get_if<kString>(&m_value)) return *text;
  return QVString();
}

void QVString::FormatOne(QVString& out, const QVString& directive, int64_t value) {
  SDirective spec;
  if (!ParseDirective(directive, spec)) {
    out.Empty();
  } else if (IsIntegerConversion(spec.conversion)) {
    PrintInteger(out, spec, value);
  } else if (spec.conversion == u'c') {
    PrintCharacter(out, spec, value);
  } else if (spec.conversion == u'p') {
    PrintPointer(out, spec, value);
  } else {
    out.Empty();
  }
}

void QVString::FormatOne(QVString& out, const QVString& directive, double value) {
  SDirective spec;
  if (!ParseDirective(directive, spec) || !IsRealConversion(spec.conversion) ||
      !(spec.size.empty() || spec.size == u"l" || spec.size == u"L")) {
    out.Empty();
    return;
  }
  // Windows' long double is a double, so "L" and "l" change nothing.
  Print(out, "%" + spec.flags + spec.width + spec.precision + static_cast<char>(spec.conversion), value);
}

namespace {

void AppendPiece(QVString& out, const QVString& directive, char16_t conversion,
                 const QVStringFormatParameter& parameter) {
  QVString piece;
  if (IsIntegerConversion(conversion)) {
    QVString::FormatOne(piece, directive, parameter.AsInteger());
  } else if (IsRealConversion(conversion)) {
    QVString::FormatOne(piece, directive, parameter.AsDouble());
  } else if (conversion == u'c') {
    QVString::FormatOne(piece, directive, int64_t{parameter.AsCharacter()});
  } else if (conversion == u's') {
    piece = parameter.AsString();  // flags, width and precision do not apply
  } else if (conversion == u'p') {
    QVString::FormatOne(piece, directive, parameter.AsPointer());
  }
  out.Append(piece);
}

}  // namespace

void QVString::Format(QVString& out, const QVString& format, const QVStringFormatParameter& p0,
                      const QVStringFormatParameter& p1, const QVStringFormatParameter& p2,
                      const QVStringFormatParameter& p3, const QVStringFormatParameter& p4,
                      const QVStringFormatParameter& p5, const QVStringFormatParameter& p6,
                      const QVStringFormatParameter& p7, const QVStringFormatParameter& p8,
                      const QVStringFormatParameter& p9) {
  // Copies (sharing arrays) keep the format and the values intact when `out` is one of them.
  const QVString text = format;
  const QVStringFormatParameter parameters[] = {p0, p1, p2, p3, p4, p5, p6, p7, p8, p9};
  constexpr int kParameterCount = 10;
  out.Empty();
  const char16_t* u = text.GetBuffer();
  const int32_t length = text.GetLength();
  int sequential = 0;
  int32_t i = 0;
  while (i < length) {
    int32_t specStart = -1;
    int index = 0;
    if (u[i] == u'^' && i + 3 < length && IsDigit(u[i + 1]) && u[i + 2] == u'%' && u[i + 3] != u'%') {
      specStart = i + 2;
      index = u[i + 1] - u'0';
    } else if (u[i] == u'%' && i + 1 < length && u[i + 1] == u'%') {
      out.Append(u + i, 1);
      i += 2;
      continue;
    } else if (u[i] == u'%' && i + 1 < length) {
      specStart = i;
      index = sequential;
    } else {
      out.Append(u + i, 1);
      ++i;
      continue;
    }
    ++sequential;
    int32_t conversion = specStart + 1;
    while (conversion < length && !IsConversion(u[conversion])) ++conversion;
    if (conversion == length) {
      out.Append(u + i, 1);
      ++i;
      continue;
    }
    if (index < kParameterCount) {
      AppendPiece(out, QVString(text, SRange{specStart, conversion - specStart + 1}), u[conversion],
                  parameters[index]);
    }
    i = conversion + 1;
  }
}

}  // namespace Quivane
