#include "appcore/plugins/QVExtensionModule.h"

#include "platform/posix/QVModule.h"

namespace Quivane {

QVExtensionModule::QVExtensionModule(const QVString& path, std::shared_ptr<QVModule> library,
                                     OrleskPluginCallFunction entry, uint32_t sort,
                                     const QVString& identifier)
    : m_path(path), m_library(std::move(library)), m_entry(entry), m_sort(sort), m_identifier(identifier) {}

QVExtensionModule::~QVExtensionModule() {
  // The entry lies in the library: forget it first.
  m_entry = nullptr;
  m_library.reset();
}

bool QVExtensionModule::CallEntry(int32_t& result, int32_t selector, SExtensionServerRecord& server) {
  if (m_entry == nullptr) return false;
  result = 0;
  m_entry(&result, &m_moduleData, selector, &server, nullptr);
  return true;
}

}  // namespace Quivane
