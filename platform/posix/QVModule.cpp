#include "platform/posix/QVModule.h"

#include <dlfcn.h>

#include <string>

#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {

QVModule::QVModule(const QVString& path) {
  std::string systemPath;
  if (!ToSystemPath(systemPath, path)) ThrowQVException(1);
  m_handle = dlopen(systemPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_handle == nullptr) ThrowQVException(1);
}

QVModule::~QVModule() {
  if (m_handle != nullptr) dlclose(m_handle);
}

void* QVModule::GetFunction(const char* name) const {
  if (m_handle == nullptr || name == nullptr) return nullptr;
  return dlsym(m_handle, name);
}

}  // namespace Quivane
