#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// One shared library loaded by path for as long as the object lives. Symbols are bound
// at load (a library with unresolved symbols fails to load rather than later) and kept
// local, so two plug-ins may export the same names.
class QVModule {
 public:
  // QVException 1 when the library cannot be loaded.
  explicit QVModule(const QVString& path);
  QVModule(const QVModule&) = delete;
  QVModule& operator=(const QVModule&) = delete;
  virtual ~QVModule();

  // The exported function of that name; empty when the library has none.
  void* GetFunction(const char* name) const;

 private:
  void* m_handle = nullptr;
};

}  // namespace Quivane
