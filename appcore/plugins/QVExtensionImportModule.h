#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVString.h"

namespace Quivane {

class QVExtensionModule;
struct SColorProfileSettings;
struct SExtensionImportResult;

// The host's object for one import module. The plug-in host makes it (its import phases
// are that layer's); the import manager files it under a command and runs it by extension.
class QVExtensionImportModule {
 public:
  using Maker =
      std::shared_ptr<QVExtensionImportModule> (*)(const std::shared_ptr<QVExtensionModule>& module);

  explicit QVExtensionImportModule(std::shared_ptr<QVExtensionModule> module) : m_module(std::move(module)) {}
  virtual ~QVExtensionImportModule() = default;

  // The maker the plug-in host sets at start-up.
  static void SetMaker(Maker maker);
  // QVException 1 while no maker is set.
  static std::shared_ptr<QVExtensionImportModule> Create(const std::shared_ptr<QVExtensionModule>& module);

  const std::shared_ptr<QVExtensionModule>& GetModule() const { return m_module; }
  // The module's identifier text.
  const QVString& GetModuleID() const;
  virtual const QVString& GetName() const = 0;
  virtual const QVStringVector& GetExtensions() const = 0;
  // 0 on success; fills the result and the result kind.
  virtual int32_t Import(SExtensionImportResult& result, const QVString& path, int32_t firstArgument,
                         int32_t secondArgument, const SColorProfileSettings& colorSettings,
                         int32_t& resultKind) = 0;

 private:
  std::shared_ptr<QVExtensionModule> m_module;
};

}  // namespace Quivane
