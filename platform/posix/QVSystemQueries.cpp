#include "platform/posix/QVSystemQueries.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVTextEncoding.h"
#include "platform/posix/QVFileTypeRegistry.h"

namespace Quivane {

void EncodeUserNameCode(QVString& out, std::string_view nameBytes) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string code;
  code.reserve(nameBytes.size() * 2);
  for (const char byte : nameBytes) {
    const auto value = static_cast<unsigned char>(byte);
    code.push_back(kDigits[value >> 4]);
    code.push_back(kDigits[value & 0x0F]);
  }
  out = QVString(std::u16string_view(code));
}

void GetUserNameCode(QVString& out) {
  out = QVString();
  // The user id, not $USER: the environment is the caller's to change, the id is not.
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr) {
    return;
  }
  EncodeUserNameCode(out, found->pw_name);
}

int32_t GetSystemProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int32_t>(count) : 1;
}

bool ParseOSRelease(std::string_view release, uint32_t& major, uint32_t& minor, uint32_t& build) {
  uint32_t parts[3] = {0, 0, 0};
  const char* at = release.data();
  const char* const end = release.data() + release.size();
  for (int i = 0; i < 3; ++i) {
    // A failed conversion leaves its part 0; only the first number is required.
    const auto [next, error] = std::from_chars(at, end, parts[i]);
    if (error != std::errc()) {
      if (i > 0) break;
      major = minor = build = 0;
      return false;
    }
    if (next == end || *next != '.') break;
    at = next + 1;
  }
  major = parts[0];
  minor = parts[1];
  build = parts[2];
  return true;
}

bool GetOSVersion(uint32_t& major, uint32_t& minor, uint32_t& build) {
  utsname names{};
  if (uname(&names) != 0) {
    major = minor = build = 0;
    return false;
  }
  return ParseOSRelease(names.release, major, minor, build);
}

namespace {

std::atomic<std::string (*)()> g_resourceReader{nullptr};

bool SameIgnoringCase(const QVString& a, const QVString& b) {
  return QVFileTypeRegistry::FoldCase(a.View()) == QVFileTypeRegistry::FoldCase(b.View());
}

}  // namespace

void SetDisplayResourceReader(std::string (*reader)()) { g_resourceReader = reader; }

int32_t GetResourceDotsPerInch(std::string_view resources) {
  static constexpr std::string_view kName = "Xft.dpi:";
  while (!resources.empty()) {
    const size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    if (line.substr(0, kName.size()) != kName) continue;
    line.remove_prefix(kName.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    double value = 0;
    const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || !(value > 0 && value < 100000)) return 0;
    return static_cast<int32_t>(std::lround(value));
  }
  return 0;
}

bool GetScreenResolution(int32_t& dotsPerInchX, int32_t& dotsPerInchY) {
  const auto reader = g_resourceReader.load();
  const int32_t dotsPerInch = reader ? GetResourceDotsPerInch(reader()) : 0;
  if (dotsPerInch <= 0) return false;
  dotsPerInchX = dotsPerInchY = dotsPerInch;
  return true;
}

int32_t GetLanguageOfLocale(std::string_view locale) {
  const std::string_view place = locale.substr(0, locale.find_first_of(".@"));
  static constexpr std::pair<std::string_view, int32_t> kLanguages[] = {
      {"ja_JP", 1}, {"en_US", 2}, {"zh_CN", 3}, {"zh_TW", 4}};
  for (const auto& [name, language] : kLanguages) {
    if (place == name) return language;
  }
  return 5;
}

int32_t ReadUserLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return GetLanguageOfLocale(value);
  }
  return 5;
}

bool IsDocumentTypeRegisteredIn(const QVFileTypeRegistry& registry, const QVString& programPath,
                                const QVString& extension, int32_t iconIndex) {
  QVString typeName;
  QVString::Format(typeName, QVString("%sFile"), extension);
  QVString key;
  QVString value;
  QVString::Format(key, QVString(".%s"), extension);
  if (!registry.GetValue(key, value) || !SameIgnoringCase(value, typeName)) return false;
  QVString::Format(key, QVString("%s\\shell\\open\\command"), typeName);
  if (!registry.GetValue(key, value)) return false;
  QVString quoted;
  QVString plain;
  QVString::Format(quoted, QVString("%s \"%%1\""), programPath);
  QVString::Format(plain, QVString("%s %%1"), programPath);
  if (!SameIgnoringCase(value, quoted) && !SameIgnoringCase(value, plain)) return false;
  QVString::Format(key, QVString("%s\\DefaultIcon"), typeName);
  QVString icon;
  QVString::Format(icon, QVString("%s,%d"), programPath, iconIndex);
  return registry.GetValue(key, value) && SameIgnoringCase(value, icon);
}

bool IsDocumentTypeRegistered(const QVString& extension, int32_t iconIndex) {
  // The registry holds the system's form of paths.
  QVString programPath;
  std::string systemPath;
  try {
    GetSystemFolderPath(programPath, kSystemFolderProgramFile);
    if (!ToSystemPath(systemPath, programPath)) return false;
    QVTextEncoding::FromUTF8(programPath, reinterpret_cast<const uint8_t*>(systemPath.data()),
                             static_cast<int32_t>(systemPath.size()));
  } catch (const QVException&) {
    return false;
  }
  return IsDocumentTypeRegisteredIn(QVFileTypeRegistry::Load(), programPath, extension, iconIndex);
}

void SetScrollBarClassName(QVString& out) { out = QVString("QVScrollBar"); }

}  // namespace Quivane
