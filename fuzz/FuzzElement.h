#pragma once

#include <memory>

#include "db/QVElement.h"
#include "db/QVElementScheme.h"

namespace Quivane {

// The plainest element a fuzz entry can load document rows into.
class FuzzElement : public QVElement {
 public:
  static std::shared_ptr<FuzzElement> Create(const std::shared_ptr<QVElementScheme>& scheme,
                                             const std::shared_ptr<QVElement>& owner, int32_t index) {
    std::shared_ptr<FuzzElement> element(new FuzzElement(scheme, owner, index));
    element->m_self = element;
    return element;
  }
  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }

 private:
  FuzzElement(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
              int32_t index)
      : QVElement(scheme, owner, index) {}

  std::weak_ptr<FuzzElement> m_self;
};

}  // namespace Quivane
