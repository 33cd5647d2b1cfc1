#include "appcore/plugins/QVExtensionImportModule.h"

#include "appcore/plugins/QVExtensionModule.h"
#include "foundation/QVException.h"

namespace Quivane {
namespace {

QVExtensionImportModule::Maker g_maker = nullptr;

}  // namespace

void QVExtensionImportModule::SetMaker(Maker maker) { g_maker = maker; }

std::shared_ptr<QVExtensionImportModule> QVExtensionImportModule::Create(
    const std::shared_ptr<QVExtensionModule>& module) {
  if (g_maker == nullptr) ThrowQVException(1);
  return g_maker(module);
}

const QVString& QVExtensionImportModule::GetModuleID() const { return m_module->GetModuleID(); }

}  // namespace Quivane
