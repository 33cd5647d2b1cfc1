#pragma once

#include <memory>

#include "appcore/factories/QVAttachment.h"

namespace Quivane {

// An attachment of one kind of target (a view or a window), which it refers to weakly.
template <class Target>
class QVAttachmentT : public QVAttachment {
 public:
  // Empty until attached, and again once the target is gone.
  std::shared_ptr<Target> GetTarget() const { return m_target.lock(); }

 private:
  friend class QVAttachmentOwnership;

  std::weak_ptr<Target> m_target;
};

}  // namespace Quivane
