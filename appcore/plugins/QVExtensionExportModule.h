#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVCanvasInterface;
class QVExtensionModule;
class QVPlugInProperty;
struct SColorProfileSettings;

// The host's object for one export module: asks the module once for its name, extensions
// and options, and on each export hands it the document, an output stream on a temporary
// sibling of the target, the colour settings and a progress display. The target is
// replaced only when the module reports completion.
class QVExtensionExportModule {
 public:
  // Initialises the module. A module that fails offers nothing: empty name and extensions.
  explicit QVExtensionExportModule(std::shared_ptr<QVExtensionModule> module);
  QVExtensionExportModule(const QVExtensionExportModule&) = delete;
  QVExtensionExportModule& operator=(const QVExtensionExportModule&) = delete;
  // Terminates the module.
  virtual ~QVExtensionExportModule();

  // 0 done, -1 failed (no module, no document, no completion reported, any error), -2
  // stopped by the user. Export type 1 to 4 gives the module the kind 769 + type.
  int32_t Export(const std::shared_ptr<QVCanvasInterface>& document, const QVString& path, int32_t exportType,
                 const SColorProfileSettings& colorSettings, int32_t offerProfiles);
  void GetTypes(std::vector<int32_t>& types) const { types = m_types; }

  const std::shared_ptr<QVExtensionModule>& GetModule() const { return m_module; }
  // The module's identifier text; empty without a module.
  const QVString& GetModuleID() const;
  const QVString& GetName() const { return m_name; }
  const QVStringVector& GetExtensions() const { return m_extensions; }
  uint8_t GetOptionFlag() const { return m_optionFlag; }

 private:
  void Initialize();
  int32_t Run(const std::shared_ptr<QVCanvasInterface>& document, const QVString& path, int32_t exportType,
              const SColorProfileSettings& colorSettings, int32_t offerProfiles);

  std::shared_ptr<QVExtensionModule> m_module;
  QVString m_name;
  QVStringVector m_extensions;
  uint8_t m_optionFlag = 0;
  std::vector<int32_t> m_types;
  QVPlugInProperty* m_property = nullptr;
  uint64_t m_callbacks[2] = {0, 0};
};

// The phases of an export module.
enum : int32_t { kExportInitialize = 1025, kExportRun = 1026, kExportTerminate = 1027 };

}  // namespace Quivane
