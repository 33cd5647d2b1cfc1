#include "appcore/factories/QVWindowAttachment.h"

namespace Quivane {

void QVWindowAttachment::LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) {}

}  // namespace Quivane
