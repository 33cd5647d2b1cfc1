#include "platform/posix/QVSystemQueries.h"

#include <pwd.h>
#include <unistd.h>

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

}  // namespace Quivane
