#include "db/QVUnknownElement.h"

namespace Quivane {

QVUnknownElement::QVUnknownElement(const std::shared_ptr<QVElementScheme>& scheme,
                                   const std::shared_ptr<QVElement>& owner, int32_t index)
    : QVElement(scheme, owner, index) {}

std::shared_ptr<QVUnknownElement> QVUnknownElement::Create(const std::shared_ptr<QVElementScheme>& scheme,
                                                           const std::shared_ptr<QVElement>& owner,
                                                           int32_t index) {
  std::shared_ptr<QVUnknownElement> element(new QVUnknownElement(scheme, owner, index));
  element->m_self = element;
  return element;
}

}  // namespace Quivane
