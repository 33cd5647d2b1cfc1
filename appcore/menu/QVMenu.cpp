#include "appcore/menu/QVMenu.h"

#include <cassert>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVViewInterface.h"
#include "appcore/menu/QVMenuItem.h"
#include "appcore/records/QVResourceRecord.h"
#include "foundation/QVException.h"

namespace Quivane {

namespace {

// Sub-menus nest through records and through menu ids, and an id may name a menu that
// holds it: deeper than this the data is taken as damaged instead of running the stack out.
constexpr int32_t kMaxMenuDepth = 32;

// Counts the menus being read on this thread, one level per nested menu.
class MenuDepthGuard {
 public:
  MenuDepthGuard() {
    if (Depth() >= kMaxMenuDepth) ThrowQVException(1);
    ++Depth();
  }
  ~MenuDepthGuard() { --Depth(); }
  MenuDepthGuard(const MenuDepthGuard&) = delete;
  MenuDepthGuard& operator=(const MenuDepthGuard&) = delete;

 private:
  static int32_t& Depth() {
    thread_local int32_t depth = 0;
    return depth;
  }
};

void CheckIndex(int32_t index, size_t limit) {
  if (index < 0 || static_cast<size_t>(index) >= limit) ThrowQVException(2);
}

// Sends a command query for the item's command to the view and takes the answers given.
void UpdateItemState(QVMenuItem& item, QVViewInterface& view) {
  uint32_t commandId = item.GetCommandID();
  if (commandId == 0) return;
  QVCommandEventParameter query(CommandQueryEvent.GetID());
  query.SetCommandID(commandId);
  QVEvent event(static_cast<int32_t>(CommandQueryEvent.GetID()));
  query.WriteToEvent(event);
  if (view.DispatchEvent(event) == 0) {
    item.SetEnabled(0);
    item.SetChecked(0);
    return;
  }
  QVCommandEventParameter answer(event);
  if (answer.HasEnabled()) item.SetEnabled(static_cast<int32_t>(answer.IsEnabled()));
  if (answer.HasCheckState()) item.SetChecked(static_cast<int32_t>(answer.GetCheckState()));
  if (answer.HasText()) item.SetText(answer.GetText());
  if (answer.HasMnemonic()) item.SetMnemonic(answer.GetMnemonic());
  if (answer.HasValue()) item.SetEllipsis(static_cast<int32_t>(answer.GetValue()));
}

}  // namespace

QVMenu::QVMenu(const QVMenu& other) {
  m_items.reserve(other.m_items.size());
  for (const ItemPointer& item : other.m_items) m_items.push_back(std::make_shared<QVMenuItem>(*item));
}

QVMenu::ItemPointer QVMenu::GetItem(int32_t index) const {
  CheckIndex(index, m_items.size());
  return m_items[static_cast<size_t>(index)];
}

void QVMenu::AppendItem(const ItemPointer& item) {
  assert(item);
  m_items.push_back(item);
}

void QVMenu::InsertItemAt(int32_t index, const ItemPointer& item) {
  assert(item);
  CheckIndex(index, m_items.size() + 1);
  m_items.insert(m_items.begin() + index, item);
}

void QVMenu::RemoveItemAt(int32_t index) {
  CheckIndex(index, m_items.size());
  m_items.erase(m_items.begin() + index);
}

QVMenu::ItemPointer QVMenu::FindItemByID(int32_t id) const {
  for (const ItemPointer& item : m_items) {
    if (item->GetID() == id) return item;
    if (item->GetSubMenu()) {
      if (ItemPointer found = item->GetSubMenu()->FindItemByID(id)) return found;
    }
  }
  return nullptr;
}

QVMenu::ItemPointer QVMenu::FindItemByCommand(uint32_t commandId) const {
  for (const ItemPointer& item : m_items) {
    if (item->GetCommandID() == commandId) return item;
    if (item->GetSubMenu()) {
      if (ItemPointer found = item->GetSubMenu()->FindItemByCommand(commandId)) return found;
    }
  }
  return nullptr;
}

bool QVMenu::IndexOfItemID(int32_t id, int32_t& index) const {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->GetID() != id) continue;
    index = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

void QVMenu::InsertSorted(const ItemPointer& item) {
  assert(item);
  auto place = m_items.begin();
  while (place != m_items.end() &&
         QVString::Compare((*place)->GetText(), item->GetText(), QVString::kIgnoreCase) <= 0)
    ++place;
  m_items.insert(place, item);
}

void QVMenu::AppendMenuItems(const Pointer& destination, const Pointer& source) {
  if (!destination || !source) return;
  for (const ItemPointer& item : source->m_items) destination->AppendItem(item);
}

void QVMenu::LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResource>& resource) {
  if (!record.IsTypeName(QVString("QVMenu"))) return;
  int32_t count = record.ReadInt32(1);
  std::unique_ptr<QVResourceRecord> list = record.OpenRecord(2);
  for (int32_t position = 1; position <= count; ++position) {
    std::unique_ptr<QVResourceRecord> itemRecord = list->OpenRecord(position);
    auto item = std::make_shared<QVMenuItem>();
    item->LoadFromResource(*itemRecord, resource);
    m_items.push_back(std::move(item));
  }
}

QVMenu::Pointer QVMenu::ReadFromResource(QVResourceRecord& record,
                                         const std::shared_ptr<QVResource>& resource) {
  const MenuDepthGuard guard;
  auto menu = std::make_shared<QVMenu>();
  menu->LoadFromResource(record, resource);
  return menu;
}

void QVMenu::UpdateCommandStates(const Pointer& menu, const std::shared_ptr<QVViewInterface>& view) {
  if (!menu || !view) return;
  for (const ItemPointer& item : menu->m_items) {
    UpdateItemState(*item, *view);
    if (item->GetSubMenu()) UpdateCommandStates(item->GetSubMenu(), view);
  }
}

}  // namespace Quivane
