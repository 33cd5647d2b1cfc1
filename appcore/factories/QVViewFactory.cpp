#include "appcore/factories/QVViewFactory.h"

#include "appcore/factories/QVViewAttachmentFactory.h"
#include "appcore/records/QVResourceRecord.h"

namespace Quivane {

namespace {

std::unique_ptr<QVViewFactory> g_instance;

}  // namespace

void QVViewFactory::Create() { g_instance = std::make_unique<QVViewFactory>(); }

void QVViewFactory::Destroy() { g_instance.reset(); }

QVViewFactory& QVViewFactory::GetInstance() {
  if (!g_instance) ThrowQVException(1);
  return *g_instance;
}

std::shared_ptr<QVViewInterface> QVViewFactory::Create(const QVString& className) const {
  return m_creators.Find(className)();
}

std::shared_ptr<QVViewInterface> QVViewFactory::CreateFromResource(
    QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources) const {
  QVString className;
  record.ReadText(1, className);
  const std::shared_ptr<QVViewInterface> view = Create(className);
  if (view == nullptr) ThrowQVException(1);
  view->LoadFromResource(*record.OpenRecord(2), resources);
  const int32_t count = record.ReadInt32(3);
  if (count <= 0) return view;
  const std::unique_ptr<QVResourceRecord> list = record.OpenRecord(4);
  const QVViewAttachmentFactory& attachments = QVViewAttachmentFactory::GetInstance();
  for (int32_t i = 1; i <= count; ++i) attachments.CreateFromResource(*list->OpenRecord(i), resources, view);
  return view;
}

}  // namespace Quivane
