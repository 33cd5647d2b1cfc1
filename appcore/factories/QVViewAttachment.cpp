#include "appcore/factories/QVViewAttachment.h"

namespace Quivane {

void QVViewAttachment::LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) {}

}  // namespace Quivane
