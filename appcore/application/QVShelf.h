#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVModel.h"
#include "appcore/application/QVBibliography.h"

namespace Quivane {

// Puts models on the application's shelf registry, which keeps them alive. The shelf
// refers to the registry weakly, so a shelf outliving the application does no harm.
class QVShelf {
 public:
  explicit QVShelf(const std::shared_ptr<QVBibliography>& registry) : m_registry(registry) {}
  virtual ~QVShelf() = default;

  // Empty once the registry is gone.
  std::shared_ptr<QVBibliography> GetRegistry() const { return m_registry.lock(); }
  // 1 when the model was not on the registry yet; 0 for an empty model or a gone registry.
  int32_t Put(const std::shared_ptr<QVModel>& model);
  // 1 when the model was on the registry; 0 for an empty model or a gone registry.
  int32_t Take(const std::shared_ptr<QVModel>& model);

 private:
  std::weak_ptr<QVBibliography> m_registry;
};

}  // namespace Quivane
