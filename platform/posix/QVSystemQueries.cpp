#include "platform/posix/QVSystemQueries.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <vector>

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

}  // namespace Quivane
