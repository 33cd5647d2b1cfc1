#include "platform/posix/QVInterProcessFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVString.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

constexpr int16_t kFolderRefused = 2;

bool HasText(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::string QVInterProcessFolder::ChoosePath() {
  if (const char* overridden = std::getenv("QV_INTERPROCESS_DIR"); HasText(overridden)) return overridden;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); HasText(runtime)) {
    return std::string(runtime) + "/fennivale";
  }
  return "/tmp/fennivale-" + std::to_string(geteuid());
}

QVInterProcessFolder::QVInterProcessFolder() : m_path(ChoosePath()) {
  if (mkdir(m_path.c_str(), 0700) != 0 && errno != EEXIST) ThrowQVException(kFolderRefused);
  // O_NOFOLLOW and the checks on the opened handle leave no gap in which the folder
  // could be swapped for a link or another user's folder.
  m_descriptor = open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (m_descriptor < 0) ThrowQVException(kFolderRefused);
  struct stat status {};
  if (fstat(m_descriptor, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & 077) != 0) {
    close(m_descriptor);
    m_descriptor = -1;
    ThrowQVException(kFolderRefused);
  }
}

QVInterProcessFolder::~QVInterProcessFolder() {
  if (m_descriptor >= 0) close(m_descriptor);
}

bool QVInterProcessFolder::IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string QVInterProcessFolder::ToEntryName(const QVString& name) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, name);
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

}  // namespace Quivane
