#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// Base of every host record handed to an extension module for one call. The module hands
// it back to each callback, which tests its class before use; every record carries the
// module's library path.
class _OrleskPlugInHost {
 public:
  explicit _OrleskPlugInHost(const QVString& path) : m_path(path) {}
  virtual ~_OrleskPlugInHost() = default;

  const QVString& GetPath() const { return m_path; }

 private:
  QVString m_path;
};

// The host record a plug-in handed back, when it is of the class a callback expects.
template <class Host>
Host* PlugInHostAs(void* host) {
  return host != nullptr ? dynamic_cast<Host*>(static_cast<_OrleskPlugInHost*>(host)) : nullptr;
}

// Runs `body` for a host record of the expected class: -1 for any other record and for any
// exception, since none may reach plug-in code.
template <class Host, class Body>
int32_t WithPlugInHost(void* host, Body body) noexcept {
  try {
    Host* record = PlugInHostAs<Host>(host);
    return record != nullptr ? body(*record) : -1;
  } catch (...) {
    return -1;
  }
}

// A failed callback leaves a neutral value in its output, when it has one.
template <class T>
int32_t FailPlugInCall(T* out, T neutral) {
  if (out != nullptr) *out = neutral;
  return -1;
}

}  // namespace Quivane
