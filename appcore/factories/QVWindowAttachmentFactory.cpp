#include "appcore/factories/QVWindowAttachmentFactory.h"

namespace Quivane {

namespace {

std::unique_ptr<QVWindowAttachmentFactory> g_instance;

}  // namespace

void QVWindowAttachmentFactory::Create() { g_instance = std::make_unique<QVWindowAttachmentFactory>(); }

void QVWindowAttachmentFactory::Destroy() { g_instance.reset(); }

QVWindowAttachmentFactory& QVWindowAttachmentFactory::GetInstance() {
  if (!g_instance) ThrowQVException(1);
  return *g_instance;
}

std::shared_ptr<QVWindowAttachment> QVWindowAttachmentFactory::Create(
    const QVString& className, const std::shared_ptr<QVWindowInterface>& window) const {
  return m_creators.Find(className)(window);
}

}  // namespace Quivane
