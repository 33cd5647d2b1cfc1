#pragma once

#include <cstdint>

namespace Quivane {

class QVData;
class QVString;

// Conversions between UTF-16 and 8-bit code pages, lenient like the system's own: they
// never fail, bytes that do not decode become U+FFFD and characters a code page lacks
// become '?'. The ANSI code page of this system is UTF-8 (file names and system text);
// named code pages (932, 936, 950, 1252) go through iconv. Text of the earlier formats uses
// the legacy code page, 932 unless configured otherwise.
class QVCodePage {
 public:
  static constexpr int32_t kAnsi = 0;
  static constexpr int32_t kUTF8 = 65001;
  static constexpr int32_t kDefaultLegacy = 932;

  // False, with `out` emptied, for a code page this system cannot convert.
  static bool ToUnicode(QVString& out, int32_t codePage, const uint8_t* bytes, int32_t count);
  static bool FromUnicode(QVData& out, int32_t codePage, const char16_t* units, int32_t count);

  static int32_t GetLegacyCodePage();
  static void SetLegacyCodePage(int32_t codePage);
};

}  // namespace Quivane
