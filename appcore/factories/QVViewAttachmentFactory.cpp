#include "appcore/factories/QVViewAttachmentFactory.h"

#include "appcore/records/QVResourceRecord.h"

namespace Quivane {

namespace {

std::unique_ptr<QVViewAttachmentFactory> g_instance;

}  // namespace

void QVViewAttachmentFactory::Create() { g_instance = std::make_unique<QVViewAttachmentFactory>(); }

void QVViewAttachmentFactory::Destroy() { g_instance.reset(); }

QVViewAttachmentFactory& QVViewAttachmentFactory::GetInstance() {
  if (!g_instance) ThrowQVException(1);
  return *g_instance;
}

std::shared_ptr<QVViewAttachment> QVViewAttachmentFactory::Create(
    const QVString& className, const std::shared_ptr<QVViewInterface>& view) const {
  return m_creators.Find(className)(view);
}

std::shared_ptr<QVViewAttachment> QVViewAttachmentFactory::CreateFromResource(
    QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources,
    const std::shared_ptr<QVViewInterface>& view) const {
  QVString className;
  record.ReadText(1, className);
  const std::shared_ptr<QVViewAttachment> attachment = Create(className, view);
  if (attachment == nullptr) ThrowQVException(1);
  attachment->LoadFromResource(*record.OpenRecord(2), resources);
  return attachment;
}

}  // namespace Quivane
