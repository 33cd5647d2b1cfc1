#pragma once

#include <memory>
#include <vector>

#include "appcore/QVViewInterface.h"
#include "appcore/QVWindowInterface.h"
#include "appcore/factories/QVAttachmentT.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVVault;

// A target's attachments in attach order, kept in its value store under AttachmentListKey.
using QVAttachmentList = std::vector<std::shared_ptr<QVAttachment>>;
extern const QVNamedIdentifier AttachmentListKey;

// The list in the store; when there is none, a new empty one stored under the key when
// `create` is set, else empty.
std::shared_ptr<QVAttachmentList> GetAttachmentList(QVVault& store, bool create);

// The only way an attachment becomes owned: the target's list takes it and it learns its
// target, then hears OnAttach. QVException 1 for an empty attachment or target, and for an
// attachment that was attached before (it stays with its first target).
void AttachToView(const std::shared_ptr<QVAttachmentT<QVViewInterface>>& attachment,
                  const std::shared_ptr<QVViewInterface>& view);
void AttachToWindow(const std::shared_ptr<QVAttachmentT<QVWindowInterface>>& attachment,
                    const std::shared_ptr<QVWindowInterface>& window);

// Grants the attach functions access to an attachment's self and target references.
class QVAttachmentOwnership {
 private:
  template <class Target>
  static void Attach(const std::shared_ptr<QVAttachmentT<Target>>& attachment,
                     const std::shared_ptr<Target>& target);

  friend void AttachToView(const std::shared_ptr<QVAttachmentT<QVViewInterface>>&,
                           const std::shared_ptr<QVViewInterface>&);
  friend void AttachToWindow(const std::shared_ptr<QVAttachmentT<QVWindowInterface>>&,
                             const std::shared_ptr<QVWindowInterface>&);
};

}  // namespace Quivane
