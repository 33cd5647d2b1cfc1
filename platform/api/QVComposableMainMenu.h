#pragma once

#include <cstdint>
#include <memory>

#include "platform/api/QVComposableMenu.h"

namespace Quivane::Legacy {

// The framework's main menu as the layer reads it: a menu whose entries for well-known
// roles are registered by their ids.
class QVComposableMainMenu {
 public:
  virtual ~QVComposableMainMenu() = default;

  // Empty when the main menu has no menu.
  virtual std::shared_ptr<QVComposableMenu> GetMenu() const = 0;
  // False when no entry is registered for the role.
  virtual bool GetRoleEntry(int32_t role, int32_t& id) const = 0;
};

}  // namespace Quivane::Legacy
