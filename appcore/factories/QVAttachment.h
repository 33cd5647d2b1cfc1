#pragma once

#include <boost/signals2/trackable.hpp>
#include <memory>

namespace Quivane {

// A small object that adds behaviour to a view or window without subclassing it (a radio
// group, an enabler, a joint between two controls, a placement saver). It is owned by its
// target's value store and refers to the target only weakly, so it never keeps the target
// alive and dies with it. Its signal connections end with it (trackable).
class QVAttachment : public boost::signals2::trackable {
 public:
  QVAttachment() = default;
  QVAttachment(const QVAttachment&) = delete;
  QVAttachment& operator=(const QVAttachment&) = delete;
  virtual ~QVAttachment() = default;

  // Called once the attachment is in its target's list.
  virtual void OnAttach() {}

  // Empty until the attachment is attached.
  std::shared_ptr<QVAttachment> GetSharedSelf() const { return m_self.lock(); }

 private:
  friend class QVAttachmentOwnership;

  std::weak_ptr<QVAttachment> m_self;
};

}  // namespace Quivane
