#pragma once

#include <memory>

#include "appcore/QVController.h"

namespace Quivane {

// Adds a typed reference to the model for controllers of one model class. Derived
// controllers set it in their own model setter before calling SetModel with the same model.
template <class ModelT, class BaseT = QVController>
class QVControllerT : public BaseT {
 public:
  using BaseT::BaseT;

  void Close() override {
    std::weak_ptr<ModelT> released = std::move(m_typedModel);
    m_typedModel.reset();
    BaseT::Close();
  }

 protected:
  std::shared_ptr<ModelT> GetTypedModel() const { return m_typedModel.lock(); }
  void SetTypedModel(const std::shared_ptr<ModelT>& model) { m_typedModel = model; }

 private:
  std::weak_ptr<ModelT> m_typedModel;
};

}  // namespace Quivane
