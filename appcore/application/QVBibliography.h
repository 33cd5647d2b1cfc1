#pragma once

#include <cstddef>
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

  // True when the model was not kept yet.
  bool Insert(const std::shared_ptr<QVModel>& model) { return m_models.insert(model).second; }
  // True when the model was kept.
  bool Erase(const std::shared_ptr<QVModel>& model) { return m_models.erase(model) != 0; }
  bool Contains(const std::shared_ptr<QVModel>& model) const { return m_models.contains(model); }
  size_t GetCount() const { return m_models.size(); }
  // Closes every kept model in order, then lets them all go.
  void ReleaseAll();

 private:
  std::set<std::shared_ptr<QVModel>> m_models;
};

}  // namespace Quivane
