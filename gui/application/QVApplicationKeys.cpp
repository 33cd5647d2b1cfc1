// The application's keyboard route: key presses become shortcut commands, and the Alt key
// pressed alone puts the menu bar into keyboard navigation.
#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/input/QVKeyboardDispatcher.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/shortcuts/QVCommandShortcut.h"
#include "gui/application/QVApplication.h"
#include "gui/application/QVApplicationWindowLayer.h"
#include "gui/view/QVView.h"
#include "platform/api/SNativeKeyRecord.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/QVNativeApplication.h"

namespace Quivane {

using Legacy::QVNativeApplication;
using Legacy::SNativeKeyRecord;

namespace {

// Asks whether a key would run a shortcut, performing nothing.
constexpr int32_t kShortcutQuery = 4;
constexpr uint32_t kKeyCodeLeftAlt = 103;
constexpr uint32_t kKeyCodeRightAlt = 104;
// An entry with this flag runs only on the first press, not on auto-repeats.
constexpr int32_t kNoRepeat = 1;

uint32_t HeldModifiers() {
  return (Legacy::IsKeyHeld(0x12) ? 1u : 0u) | (Legacy::IsKeyHeld(0x10) ? 2u : 0u) |
         (Legacy::IsKeyHeld(0x11) ? 4u : 0u);
}

}  // namespace

void QVApplication::OnKey(QVNativeApplication* native, SNativeKeyRecord* record) {
  QVApplication* application = FromNative(native);
  if (!application || !record) return;
  const int32_t kind = record->kind;
  if (kind != SNativeKeyRecord::kDown && kind != SNativeKeyRecord::kUp && kind != kShortcutQuery) return;
  const auto key = static_cast<uint32_t>(record->keyCode);
  const uint32_t modifiers = static_cast<uint32_t>(record->modifiers) | HeldModifiers();
  QVKeyboardEventParameter parameter(kind == SNativeKeyRecord::kUp ? KeyUpEvent.GetID()
                                                                   : KeyDownEvent.GetID());
  parameter.SetKeyCode(key);
  parameter.SetModifierKeys(modifiers);
  parameter.SetRepeat(record->repeat);
  QVEvent event;
  parameter.WriteToEvent(event);
  if (kind == kShortcutQuery) {
    application->ShortcutQuery(*record, event, key, modifiers);
  } else {
    application->RouteKey(*record, event, key, modifiers);
  }
}

bool QVApplication::FindShortcut(uint32_t& commandId, uint32_t key, uint32_t modifiers, int32_t repeat) {
  int32_t flag = 0;
  if (!m_shortcutTable || !m_shortcutTable->FindCommand(commandId, flag, static_cast<int32_t>(key),
                                                        static_cast<int32_t>(modifiers)))
    return false;
  return repeat == 1 || flag != kNoRepeat;
}

void QVApplication::ShortcutQuery(SNativeKeyRecord& record, QVEvent& event, uint32_t key,
                                  uint32_t modifiers) {
  QVApplicationWindowLayer& windows = QVApplicationWindowLayer::Get();
  uint32_t commandId = 0;
  int32_t flag = 0;
  const bool found =
      m_shortcutTable && m_shortcutTable->FindCommand(commandId, flag, static_cast<int32_t>(key),
                                                      static_cast<int32_t>(modifiers));
  uint32_t enabled = 0;
  if (found && windows.ActiveWindowAcceptsShortcuts() && windows.KeyMayBeShortcut(event) &&
      AllowsShortcut(event) && commandId != 0 && (record.repeat == 1 || flag != kNoRepeat)) {
    QVCommandEventParameter query(CommandQueryEvent.GetID());
    query.SetCommandID(commandId);
    QVEvent queryEvent;
    query.WriteToEvent(queryEvent);
    const auto view = windows.GetShortcutTargetView();
    const uint32_t handled = view ? view->DispatchEvent(queryEvent) : PerformShortcutCommandEvent(queryEvent);
    if (handled != 0) enabled = QVCommandEventParameter(queryEvent).IsEnabled();
  }
  record.queryHandled = static_cast<int32_t>(enabled);
  record.queryFound = found ? 1 : 0;
  record.result = 0;
}

void QVApplication::EndMenuMode() {
  QVApplicationWindowLayer::Get().EndMenuMode();
  QVNativeApplication::ClearMenuKeyArmed(m_nativeApplication);
}

void QVApplication::RouteKey(SNativeKeyRecord& record, QVEvent& event, uint32_t key, uint32_t modifiers) {
  QVApplicationWindowLayer& windows = QVApplicationWindowLayer::Get();
  record.result = 0;
  if (!windows.KeyMayBeShortcut(event) || !AllowsShortcut(event)) {
    EndMenuMode();
    return;
  }
  if (!windows.ActiveWindowAcceptsShortcuts() || windows.FocusedViewTakesKey(event)) return;
  const bool menuMode = QVNativeApplication::IsMenuKeyArmed(m_nativeApplication);
  const bool down = record.kind == SNativeKeyRecord::kDown;
  if (down) {
    uint32_t commandId = 0;
    if (FindShortcut(commandId, key, modifiers, record.repeat)) {
      const auto view = windows.GetShortcutTargetView();
      const uint32_t performed = view ? view->PerformCommand(commandId) : PerformShortcutCommand(commandId);
      if (performed != 0) {
        EndMenuMode();
        record.result = 1;
        return;
      }
    }
    if (!menuMode) return;
    if (const char16_t character = KeyCharacter(key)) {
      if (windows.IsMenuOpen() || !windows.OpenMenuByMnemonic(character)) return;
      // The menu that opened takes over: releasing Alt must not open the menu bar as well.
      QVNativeApplication::ClearMenuKeyArmed(m_nativeApplication);
      record.result = 1;
      return;
    }
  }
  if (!menuMode) return;
  const bool alt = key == kKeyCodeLeftAlt || key == kKeyCodeRightAlt;
  if (!down && alt) {
    record.result = windows.OpenMenuBar() ? 1 : 0;
  } else if (down && !alt) {
    EndMenuMode();
  }
}

void QVApplication::OnMenuKey(QVNativeApplication* native, Legacy::SNativeMenuKeyRecord* record) {
  if (!FromNative(native) || !record) return;
  if (record->kind != Legacy::SNativeMenuKeyRecord::kArmed &&
      record->kind != Legacy::SNativeMenuKeyRecord::kNotArmed)
    return;
  QVApplicationWindowLayer::Get().ShowMenuCues(record->kind == Legacy::SNativeMenuKeyRecord::kArmed,
                                               record->altHeld);
}

}  // namespace Quivane
