#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include "appcore/QVModel.h"

namespace Quivane {

// The application's shelf registry: every model put on a shelf, kept alive until it is
// taken off or until the final quit closes it. Ordered by the models' addresses.
class QVBibliography {
 public:
  QVBibliography() = default;
  QVBibliography(const QVBibliography&) = delete;
  QVBibliography& operator=(const QVBibliography&) = delete;
  virtual ~QVBibliography() = default;

  // 1 when the model was not kept yet; an empty pointer gives 0.
  int32_t Put(const std::shared_ptr<QVModel>& model) {
    return model && m_models.insert(model).second ? 1 : 0;
  }
  // 1 when the model was kept; an empty pointer gives 0.
  int32_t Take(const std::shared_ptr<QVModel>& model) { return model && m_models.erase(model) != 0 ? 1 : 0; }
  bool Contains(const std::shared_ptr<QVModel>& model) const { return m_models.contains(model); }
  size_t GetCount() const { return m_models.size(); }
  // Closes every kept model in order, then lets them all go.
  void ReleaseAll();

 private:
  std::set<std::shared_ptr<QVModel>> m_models;
};

}  // namespace Quivane
