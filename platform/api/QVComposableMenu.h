#pragma once

#include <cstdint>
#include <memory>

namespace Quivane::Legacy {

// A menu of the framework's menu model as the layer composes menus from it: the few
// operations the composition needs, which the model provides. Entries are the model's own
// and are shared, never copied, by an append.
class QVComposableMenu {
 public:
  virtual ~QVComposableMenu() = default;

  virtual int32_t GetEntryCount() const = 0;
  // The sub-menu of the entry at the index, empty when it has none.
  virtual std::shared_ptr<QVComposableMenu> GetEntrySubMenu(int32_t index) const = 0;
  // Appends the entry at the index of another menu.
  virtual void AppendEntryOf(const QVComposableMenu& source, int32_t index) = 0;
  // Appends a new separator entry.
  virtual void AppendSeparator() = 0;
  // The sub-menu of the first entry with the id in a depth-first search of the menu's tree,
  // empty when no entry has it or the entry has no sub-menu.
  virtual std::shared_ptr<QVComposableMenu> FindEntrySubMenu(int32_t id) const = 0;
  // A new empty menu of the same model.
  virtual std::shared_ptr<QVComposableMenu> CreateMenu() const = 0;
};

}  // namespace Quivane::Legacy
