#pragma once

#include <memory>

namespace Quivane {

class QVController;

// The part of a model that controllers rely on: the model keeps the list of the
// controllers bound to it. Document models implement it.
class QVModel {
 public:
  virtual ~QVModel() = default;

  virtual void AttachController(const std::shared_ptr<QVController>& controller) = 0;
  // A model that loses its last controller announces it through its own sender.
  virtual void DetachController(const std::shared_ptr<QVController>& controller) = 0;
  // Closes every controller bound to the model and announces the model's close; the
  // application calls it on the final quit for every shelved model. A model that keeps no
  // controllers has nothing to close.
  virtual void CloseAll() {}
};

}  // namespace Quivane
