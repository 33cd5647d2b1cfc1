#pragma once

#include <memory>

#include "appcore/QVWindowInterface.h"
#include "appcore/factories/QVAttachmentT.h"

namespace Quivane {

class QVResourceLookup;
class QVResourceRecord;

// Base of window attachments (a placement saver, say); their users make them directly.
class QVWindowAttachment : public QVAttachmentT<QVWindowInterface> {
 public:
  // The attachment's own fields of its record. The base has none to read.
  virtual void LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources);
};

}  // namespace Quivane
