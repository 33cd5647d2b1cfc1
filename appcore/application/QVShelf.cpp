#include "appcore/application/QVShelf.h"

namespace Quivane {

int32_t QVShelf::Put(const std::shared_ptr<QVModel>& model) {
  const auto registry = GetRegistry();
  return registry ? registry->Put(model) : 0;
}

int32_t QVShelf::Take(const std::shared_ptr<QVModel>& model) {
  const auto registry = GetRegistry();
  return registry ? registry->Take(model) : 0;
}

}  // namespace Quivane
