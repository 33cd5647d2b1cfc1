#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "appcore/application/QVShelf.h"

namespace Quivane {

// A shelf for models of one kind that also lists the models it put on the registry, so
// its owner can walk them (the open galleries, the open canvases).
template <class Model>
class QVShelfT : public QVShelf {
 public:
  explicit QVShelfT(const std::shared_ptr<QVBibliography>& registry) : QVShelf(registry) {}

  int32_t Put(const std::shared_ptr<Model>& model) {
    const int32_t put = QVShelf::Put(model);
    if (put != 0) m_models.push_back(model);
    return put;
  }
  int32_t Take(const std::shared_ptr<Model>& model) {
    std::erase(m_models, model);
    return QVShelf::Take(model);
  }
  const std::vector<std::shared_ptr<Model>>& GetModels() const { return m_models; }

 private:
  std::vector<std::shared_ptr<Model>> m_models;
};

class QVGalleryModel;

// The open multi-page work documents.
class QVGalleryShelf : public QVShelfT<QVGalleryModel> {
 public:
  using QVShelfT<QVGalleryModel>::QVShelfT;
};

}  // namespace Quivane
