#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Quivane {

class QVMenuItem;
class QVResource;
class QVResourceRecord;
class QVViewInterface;

// An ordered list of shared menu items, loaded from a menu resource or built in code. The
// menu views show it; before they do, its command states are refreshed by asking a view
// about every item's command, as every other command source does.
class QVMenu {
 public:
  using Pointer = std::shared_ptr<QVMenu>;
  using ItemPointer = std::shared_ptr<QVMenuItem>;

  QVMenu() = default;
  // Deep: every item is copied into a new shared item.
  QVMenu(const QVMenu& other);
  QVMenu& operator=(const QVMenu&) = delete;
  virtual ~QVMenu() = default;

  int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
  // QVException 2 for an index outside 0..count-1.
  ItemPointer GetItem(int32_t index) const;
  void AppendItem(const ItemPointer& item);
  // Before the index, 0..count; QVException 2 outside.
  void InsertItemAt(int32_t index, const ItemPointer& item);
  // QVException 2 for an index outside 0..count-1.
  void RemoveItemAt(int32_t index);
  // Depth first: an item's sub-menu is searched before the next item. Empty when none matches.
  ItemPointer FindItemByID(int32_t id) const;
  ItemPointer FindItemByCommand(uint32_t commandId) const;
  // The index of the first item of this menu alone with the id.
  bool IndexOfItemID(int32_t id, int32_t& index) const;
  // Before the first item whose text is greater ignoring case (A-Z and full-width A-Z);
  // after the items with an equal text.
  void InsertSorted(const ItemPointer& item);

  // Appends the source's items, shared, to the destination; nothing when either is empty.
  static void AppendMenuItems(const Pointer& destination, const Pointer& source);
  // Reads a "QVMenu" record; another record leaves the menu as it is.
  void LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResource>& resource);
  // A new menu from a "QVMenu" record: the reader the resource uses for its menus.
  // QVException 1 for sub-menus nested more than 32 deep, as a menu that holds itself is.
  static Pointer ReadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResource>& resource);
  // Asks the view about the command of every item, sub-menus included, and takes its
  // answers; a command nobody answers leaves its item disabled and unchecked. Nothing
  // happens when either is empty.
  static void UpdateCommandStates(const Pointer& menu, const std::shared_ptr<QVViewInterface>& view);

 private:
  std::vector<ItemPointer> m_items;
};

}  // namespace Quivane
