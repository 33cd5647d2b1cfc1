#pragma once

#include <memory>

#include "tools/QVToolVariant.h"

namespace Quivane {

// Where tools are found by their identifier.
class QVToolVariantManager {
 public:
  virtual ~QVToolVariantManager() = default;
  // Empty when no tool has the identifier.
  virtual std::shared_ptr<QVToolVariant> FindVariant(const QVUuid& id) const = 0;
};

}  // namespace Quivane
