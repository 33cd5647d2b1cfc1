#pragma once

#include "appcore/QVUuid.h"

namespace Quivane {

// A tool the user can switch to, known by its identifier.
class QVToolVariant {
 public:
  explicit QVToolVariant(const QVUuid& id) : m_id(id) {}
  virtual ~QVToolVariant() = default;

  const QVUuid& GetToolId() const { return m_id; }

 private:
  QVUuid m_id;
};

}  // namespace Quivane
