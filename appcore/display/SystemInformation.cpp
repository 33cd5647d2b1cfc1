#include "appcore/display/SystemInformation.h"

#include "platform/posix/QVSystemQueries.h"

namespace Quivane {

namespace {

SUserLanguageProbe g_languageProbe = nullptr;

}  // namespace

void SetUserLanguageProbe(SUserLanguageProbe probe) { g_languageProbe = probe; }

int32_t GetUserLanguage() { return g_languageProbe == nullptr ? kUserLanguageOther : g_languageProbe(); }

int32_t GetLanguageForLocale(int32_t locale) {
  switch (locale) {
    case 1041:
      return kUserLanguageJapanese;
    case 1033:
      return kUserLanguageEnglish;
    case 2052:
      return kUserLanguageChineseSimplified;
    case 1028:
      return kUserLanguageChineseTraditional;
    default:
      return kUserLanguageOther;
  }
}

QVString GetLanguageFolderName(int32_t language) {
  switch (language) {
    case kUserLanguageJapanese:
      return QVString("japanese");
    case kUserLanguageEnglish:
      return QVString("english");
    case kUserLanguageChineseSimplified:
      return QVString("chinese_sc");
    case kUserLanguageChineseTraditional:
      return QVString("chinese_tc");
    default:
      return QVString("other");
  }
}

int32_t GetProcessorCount() { return GetSystemProcessorCount(); }

void GetSystemVersion(SSystemVersion& out) {
  out = SSystemVersion{};
  GetOSVersion(out.major, out.minor, out.build);
}

void GetUserNameHex(QVString& out) { GetUserNameCode(out); }

}  // namespace Quivane
