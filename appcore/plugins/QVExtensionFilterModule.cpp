#include "appcore/plugins/QVExtensionFilterModule.h"

#include "appcore/plugins/QVExtensionModule.h"
#include "foundation/QVException.h"

namespace Quivane {
namespace {

QVExtensionFilterModule::Maker g_maker = nullptr;

}  // namespace

void QVExtensionFilterModule::SetMaker(Maker maker) { g_maker = maker; }

std::shared_ptr<QVExtensionFilterModule> QVExtensionFilterModule::Create(
    const std::shared_ptr<QVExtensionModule>& module) {
  if (g_maker == nullptr) ThrowQVException(1);
  return g_maker(module);
}

const QVString& QVExtensionFilterModule::GetModuleID() const { return m_module->GetModuleID(); }

}  // namespace Quivane
