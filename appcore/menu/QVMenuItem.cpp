#include "appcore/menu/QVMenuItem.h"

#include "appcore/QVViewInterface.h"
#include "appcore/factories/QVViewFactory.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/records/QVResourceRecord.h"
#include "appcore/resources/QVResource.h"

namespace Quivane {

namespace {

constexpr uint16_t kSignedFieldType = 6;
constexpr uint16_t kNestedFieldType = 1;

enum : uint32_t { kFlagEnabled = 1, kFlagChecked = 2, kFlagSeparator = 4, kFlagEllipsis = 8 };

// The unsigned fields of a menu item are written as identifiers or as plain integers.
uint32_t ReadUnsigned(QVResourceRecord& record, int32_t position) {
  if (record.GetFieldType(position) == kSignedFieldType)
    return static_cast<uint32_t>(record.ReadInt32(position));
  return record.ReadID(position);
}

}  // namespace

QVMenuItem::QVMenuItem(const QVMenuItem& other)
    : m_id(other.m_id),
      m_text(other.m_text),
      m_mnemonic(other.m_mnemonic),
      m_command(other.m_command),
      m_commandArgument(other.m_commandArgument),
      m_enabled(other.m_enabled),
      m_separator(other.m_separator),
      m_checked(other.m_checked),
      m_ellipsis(other.m_ellipsis),
      m_view(other.m_view),
      m_subMenu(other.m_subMenu ? std::make_shared<QVMenu>(*other.m_subMenu) : nullptr) {}

QVMenuItem::Pointer QVMenuItem::CreateItem(int32_t id, const QVString& text, uint32_t commandId) {
  auto item = std::make_shared<QVMenuItem>();
  item->m_id = id;
  item->m_text = text;
  item->m_command.SetID(commandId);
  return item;
}

QVMenuItem::Pointer QVMenuItem::CreateSeparator() {
  auto item = std::make_shared<QVMenuItem>();
  item->m_separator = 1;
  return item;
}

QVMenuItem::Pointer QVMenuItem::CreateSubMenuItem(int32_t id, const QVString& text,
                                                  const std::shared_ptr<QVMenu>& subMenu) {
  auto item = std::make_shared<QVMenuItem>();
  item->m_id = id;
  item->m_text = text;
  item->m_subMenu = subMenu;
  return item;
}

void QVMenuItem::LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResource>& resource) {
  if (!record.IsTypeName(QVString("QVMenuItem"))) return;
  m_id = static_cast<int32_t>(ReadUnsigned(record, 1));
  if (uint32_t textId = ReadUnsigned(record, 2); textId != 0) QVResource::GetString(m_text, textId, resource);
  m_mnemonic = record.ReadUInt16(3);
  if (uint32_t reference = ReadUnsigned(record, 4); reference != 0)
    m_command.SetReference(reference, resource);
  uint32_t flags = ReadUnsigned(record, 5);
  m_enabled = (flags & kFlagEnabled) != 0 ? 1 : 0;
  m_checked = (flags & kFlagChecked) != 0 ? 1 : 0;
  m_separator = (flags & kFlagSeparator) != 0 ? 1 : 0;
  m_ellipsis = (flags & kFlagEllipsis) != 0 ? 1 : 0;
  if (record.GetFieldType(7) == kNestedFieldType) {
    std::unique_ptr<QVResourceRecord> layout = record.OpenRecord(7);
    m_view = QVViewFactory::GetInstance().CreateFromResource(*layout, resource);
  }
  if (record.GetFieldType(9) == kNestedFieldType) {
    std::unique_ptr<QVResourceRecord> menu = record.OpenRecord(9);
    m_subMenu = QVMenu::ReadFromResource(*menu, resource);
  }
  if (uint32_t viewId = ReadUnsigned(record, 6); viewId != 0)
    m_view = QVResource::CreateView(viewId, resource);
  if (uint32_t menuId = ReadUnsigned(record, 8); menuId != 0)
    m_subMenu = QVResource::GetMenu(menuId, resource);
}

}  // namespace Quivane
