#pragma once

#include <cstdint>
#include <memory>

#include "appcore/records/QVResourceKey.h"
#include "appcore/resources/QVPiece.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVMenu;
class QVResource;
class QVResourceRecord;
class QVViewInterface;

// One entry of a menu: its caption and access key, the command it stands for, the states
// the menu views show, and optionally an embedded view or a sub-menu. An item made in code
// starts disabled: it becomes enabled through its resource flags or a command query.
class QVMenuItem {
 public:
  using Pointer = std::shared_ptr<QVMenuItem>;

  QVMenuItem() = default;
  // Deep for the sub-menu; the embedded view is shared and the image is not copied.
  QVMenuItem(const QVMenuItem& other);
  QVMenuItem& operator=(const QVMenuItem&) = delete;
  virtual ~QVMenuItem() = default;

  static Pointer CreateItem(int32_t id, const QVString& text, uint32_t commandId);
  static Pointer CreateSeparator();
  static Pointer CreateSubMenuItem(int32_t id, const QVString& text, const std::shared_ptr<QVMenu>& subMenu);

  int32_t GetID() const { return m_id; }
  void SetID(int32_t id) { m_id = id; }
  const QVString& GetText() const { return m_text; }
  void SetText(const QVString& text) { m_text = text; }
  uint16_t GetMnemonic() const { return m_mnemonic; }
  void SetMnemonic(uint16_t mnemonic) { m_mnemonic = mnemonic; }
  // The command resolved on first use; 0 for none.
  uint32_t GetCommandID() { return m_command.GetID(); }
  void SetCommandID(uint32_t commandId) { m_command.SetID(commandId); }
  int32_t GetCommandArgument() const { return m_commandArgument; }
  void SetCommandArgument(int32_t argument) { m_commandArgument = argument; }
  int32_t IsEnabled() const { return m_enabled; }
  void SetEnabled(int32_t enabled) { m_enabled = enabled; }
  int32_t IsSeparator() const { return m_separator; }
  void SetSeparator(int32_t separator) { m_separator = separator; }
  int32_t GetChecked() const { return m_checked; }
  void SetChecked(int32_t checked) { m_checked = checked; }
  int32_t HasEllipsis() const { return m_ellipsis; }
  void SetEllipsis(int32_t ellipsis) { m_ellipsis = ellipsis; }
  const QVPiece& GetImage() const { return m_image; }
  void SetImage(const QVPiece& image) { m_image = image; }
  const std::shared_ptr<QVViewInterface>& GetView() const { return m_view; }
  void SetView(const std::shared_ptr<QVViewInterface>& view) { m_view = view; }
  const std::shared_ptr<QVMenu>& GetSubMenu() const { return m_subMenu; }
  void SetSubMenu(const std::shared_ptr<QVMenu>& subMenu) { m_subMenu = subMenu; }

  // Reads a "QVMenuItem" record; the texts, commands, views and menus it names come from
  // `resource`. Fields 6 and 8 (resource ids) replace what fields 7 and 9 (nested records)
  // gave.
  void LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResource>& resource);

 private:
  int32_t m_id = 0;
  QVString m_text;
  uint16_t m_mnemonic = 0;
  QVResourceKey m_command;
  int32_t m_commandArgument = 0;
  int32_t m_enabled = 0;
  int32_t m_separator = 0;
  int32_t m_checked = 0;
  int32_t m_ellipsis = 0;
  QVPiece m_image;
  std::shared_ptr<QVViewInterface> m_view;
  std::shared_ptr<QVMenu> m_subMenu;
};

}  // namespace Quivane
