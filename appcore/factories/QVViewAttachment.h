#pragma once

#include <memory>

#include "appcore/QVViewInterface.h"
#include "appcore/factories/QVAttachmentT.h"

namespace Quivane {

class QVResourceLookup;
class QVResourceRecord;

// Base of attachments that layouts name for their views.
class QVViewAttachment : public QVAttachmentT<QVViewInterface> {
 public:
  // The attachment's own fields of its record. The base has none to read.
  virtual void LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources);
};

}  // namespace Quivane
