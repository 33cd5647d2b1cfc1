#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// Small system facts the framework asks for, kept here so the rest of it stays free of
// the platform layer.

// Languages of the user interface: 1 Japanese, 2 English, 3 Simplified Chinese,
// 4 Traditional Chinese, 5 any other.
enum : int32_t {
  kUserLanguageJapanese = 1,
  kUserLanguageEnglish = 2,
  kUserLanguageChineseSimplified = 3,
  kUserLanguageChineseTraditional = 4,
  kUserLanguageOther = 5,
};
// The user's language as the platform layer reads it from the default locale. Until the
// platform layer installs it, every user counts as "other".
using SUserLanguageProbe = int32_t (*)();
void SetUserLanguageProbe(SUserLanguageProbe probe);
int32_t GetUserLanguage();
// The language of a locale number, for the platform layer's probe: 1041, 1033, 2052 and
// 1028 have languages of their own; every other locale (English of the United Kingdom
// among them) is "other".
int32_t GetLanguageForLocale(int32_t locale);
// The resource folder of a language: "japanese", "english", "chinese_sc", "chinese_tc",
// and "other" for any other number.
QVString GetLanguageFolderName(int32_t language);

int32_t GetProcessorCount();

struct SSystemVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t reserved = 0;  // always 0
  uint32_t build = 0;
};
// All zeros when the system cannot tell.
void GetSystemVersion(SSystemVersion& out);

// The login name's bytes as upper-case hexadecimal pairs; empty when it cannot be read.
void GetUserNameHex(QVString& out);

// Image codecs swap 16-bit samples on a little-endian host.
constexpr bool IsBigEndianHost() { return false; }
// The colour model the colour-selection views compare theirs with.
constexpr int32_t GetColourModelKind() { return 2; }
constexpr int32_t GetPlatformStyle() { return 1; }

}  // namespace Quivane
