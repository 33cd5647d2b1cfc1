#pragma once

#include <cstdint>
#include <memory>

#include "appcore/plugins/SExtensionServerRecord.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVModule;

extern "C" {
// "OrleskPluginCall": (result, the module's own data slot, selector, server record, null).
using OrleskPluginCallFunction = void (*)(int32_t* result, void** moduleData, int32_t selector,
                                          SExtensionServerRecord* server, void* reserved);
}

// One loaded extension module: its library, its entry point and what it declared of
// itself (sort and identifier) when it was loaded. The plug-in host loads and declares
// modules; the module managers and module objects only call them.
class QVExtensionModule {
 public:
  // `library` keeps the entry point's code loaded; it may be empty for an entry point
  // that lives in the program itself.
  QVExtensionModule(const QVString& path, std::shared_ptr<QVModule> library, OrleskPluginCallFunction entry,
                    uint32_t sort, const QVString& identifier);
  QVExtensionModule(const QVExtensionModule&) = delete;
  QVExtensionModule& operator=(const QVExtensionModule&) = delete;
  virtual ~QVExtensionModule();

  const QVString& GetPath() const { return m_path; }
  uint32_t GetSort() const { return m_sort; }
  const QVString& GetModuleID() const { return m_identifier; }

  // Calls the entry with the result set to 0 first; false, leaving the result alone,
  // when there is no entry point.
  bool CallEntry(int32_t& result, int32_t selector, SExtensionServerRecord& server);

 private:
  QVString m_path;
  std::shared_ptr<QVModule> m_library;
  OrleskPluginCallFunction m_entry;
  uint32_t m_sort;
  QVString m_identifier;
  void* m_moduleData = nullptr;
};

}  // namespace Quivane
