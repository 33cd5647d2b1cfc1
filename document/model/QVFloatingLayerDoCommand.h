#pragma once

#include <memory>

#include "document/model/QVDoMultiCommand.h"

namespace Quivane {

class QVFloatingLayer;
class QVSelectArea;

// The record of a floating layer's commit: the floating layer and the selection it was
// committed with. Taking the commit back belongs to the floating layer operations, which
// add their records as children.
class QVFloatingLayerDoCommand : public QVDoMultiCommand {
 public:
  QVFloatingLayerDoCommand(std::shared_ptr<QVFloatingLayer> floating, std::shared_ptr<QVSelectArea> selection)
      : m_floating(std::move(floating)), m_selection(std::move(selection)) {}

  const std::shared_ptr<QVFloatingLayer>& GetFloatingLayer() const { return m_floating; }
  const std::shared_ptr<QVSelectArea>& GetSelection() const { return m_selection; }

 private:
  std::shared_ptr<QVFloatingLayer> m_floating;
  std::shared_ptr<QVSelectArea> m_selection;
};

}  // namespace Quivane
