#include "platform/headless/QVCompositionInjector.h"

namespace Quivane::Legacy {

int64_t QVCompositionInjector::SendComposition(SNativeWindow* window, const QVString& result,
                                               const SImeComposition* composition, uint32_t extraFlags) {
  m_result = result;
  m_hasComposition = composition != nullptr;
  m_composition = composition ? *composition : SImeComposition{};
  uint32_t flags = extraFlags;
  if (result.GetLength() > 0) flags |= kImeResultString;
  if (composition) flags |= kImeCompositionString | kImeCompositionAttributes | kImeCompositionClauses;
  return OnImeComposition(window, this, flags);
}

bool QVCompositionInjector::GetResultString(QVString& result) const {
  result = m_result;
  return true;
}

bool QVCompositionInjector::GetComposition(SImeComposition& composition) const {
  if (!m_hasComposition) return false;
  composition = m_composition;
  return true;
}

}  // namespace Quivane::Legacy
