#pragma once

#include <memory>

#include "foundation/QVString.h"

namespace Quivane {

class QVExtensionModule;

// The host's object for one filter module. The plug-in host makes it (its filter phases
// are that layer's); the filter manager files it under a command.
class QVExtensionFilterModule {
 public:
  using Maker =
      std::shared_ptr<QVExtensionFilterModule> (*)(const std::shared_ptr<QVExtensionModule>& module);

  explicit QVExtensionFilterModule(std::shared_ptr<QVExtensionModule> module) : m_module(std::move(module)) {}
  virtual ~QVExtensionFilterModule() = default;

  // The maker the plug-in host sets at start-up.
  static void SetMaker(Maker maker);
  // QVException 1 while no maker is set.
  static std::shared_ptr<QVExtensionFilterModule> Create(const std::shared_ptr<QVExtensionModule>& module);

  const std::shared_ptr<QVExtensionModule>& GetModule() const { return m_module; }
  const QVString& GetModuleID() const;

 private:
  std::shared_ptr<QVExtensionModule> m_module;
};

}  // namespace Quivane
