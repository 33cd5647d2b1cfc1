#include "appcore/application/QVBibliography.h"

namespace Quivane {

void QVBibliography::ReleaseAll() {
  // A model closing may take itself or another off the shelf: walk a copy.
  const auto models = m_models;
  for (const auto& model : models) model->Close();
  m_models.clear();
}

}  // namespace Quivane
