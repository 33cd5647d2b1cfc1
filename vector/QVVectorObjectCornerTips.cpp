#include "vector/QVVectorCurve.h"
#include "vector/QVVectorObject.h"

namespace Quivane {

void QVVectorObject::UpdateCornerTips() {
  if (flags & kFill) return;
  const bool cornerMode = (flags & kCornerMode) != 0;
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    if (cornerMode) {
      if (node->flags & QVVectorCurve::kCorner)
        node->ComputeCornerTip((node->flags & QVVectorCurve::kExplicitTip) == 0);
    } else if (node->flags & (QVVectorCurve::kTipWanted | QVVectorCurve::kExplicitTip)) {
      node->ComputeCornerTip(false);
    } else {
      node->flags &= ~QVVectorCurve::kTipValid;
    }
  }
}

}  // namespace Quivane
