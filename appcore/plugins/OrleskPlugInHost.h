#pragma once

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

}  // namespace Quivane
