#pragma once

#include "foundation/QVString.h"

namespace Quivane::Legacy {

// A loaded library as the window layer needs it: its exported functions by name. The
// plug-in host's module class provides it; tests provide functions of their own.
class QVProcedureSource {
 public:
  virtual ~QVProcedureSource() = default;
  // Null when the library has no function of that name.
  virtual void* GetProcAddress(const QVString& name) = 0;
};

}  // namespace Quivane::Legacy
