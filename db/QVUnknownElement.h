#pragma once

#include <memory>

#include "db/QVElement.h"

namespace Quivane {

// An element of a table the program does not handle, made only for child rows that an
// undeclared link column points to, so that they are loaded and written back unchanged.
class QVUnknownElement : public QVElement {
 public:
  static std::shared_ptr<QVUnknownElement> Create(const std::shared_ptr<QVElementScheme>& scheme,
                                                  const std::shared_ptr<QVElement>& owner, int32_t index);

  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }

 private:
  QVUnknownElement(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                   int32_t index);

  std::weak_ptr<QVUnknownElement> m_self;
};

}  // namespace Quivane
