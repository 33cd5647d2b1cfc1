#include "appcore/factories/QVAttachmentList.h"

#include "appcore/QVVault.h"
#include "foundation/QVException.h"

namespace Quivane {

const QVNamedIdentifier AttachmentListKey(nullptr, nullptr, 0);

namespace {

uint32_t ListKey() { return static_cast<uint32_t>(AttachmentListKey.GetID()); }

}  // namespace

std::shared_ptr<QVAttachmentList> GetAttachmentList(QVVault& store, bool create) {
  const QVAnyValue& value = store.GetValue(ListKey());
  if (const auto* list = value.Get<std::shared_ptr<QVAttachmentList>>(); list != nullptr && *list) {
    return *list;
  }
  if (!create) return nullptr;
  auto list = std::make_shared<QVAttachmentList>();
  store.SetValue(ListKey(), list);
  return list;
}

template <class Target>
void QVAttachmentOwnership::Attach(const std::shared_ptr<QVAttachmentT<Target>>& attachment,
                                   const std::shared_ptr<Target>& target) {
  if (attachment == nullptr || target == nullptr) ThrowQVException(1);
  // Checked before the target reference changes, so a refused second attach leaves the
  // attachment pointing at the target whose list holds it.
  if (!attachment->m_self.expired()) ThrowQVException(1);
  const std::shared_ptr<QVAttachmentList> list = GetAttachmentList(target->GetValueStore(), true);
  list->push_back(attachment);
  attachment->m_target = target;
  attachment->m_self = attachment;
  attachment->OnAttach();
}

void AttachToView(const std::shared_ptr<QVAttachmentT<QVViewInterface>>& attachment,
                  const std::shared_ptr<QVViewInterface>& view) {
  QVAttachmentOwnership::Attach(attachment, view);
}

void AttachToWindow(const std::shared_ptr<QVAttachmentT<QVWindowInterface>>& attachment,
                    const std::shared_ptr<QVWindowInterface>& window) {
  QVAttachmentOwnership::Attach(attachment, window);
}

}  // namespace Quivane
