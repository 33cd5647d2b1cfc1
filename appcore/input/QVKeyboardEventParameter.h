#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

extern const QVNamedIdentifier KeyDownEvent;
extern const QVNamedIdentifier KeyUpEvent;
extern const QVNamedIdentifier KeyCharEvent;
extern const QVNamedIdentifier FocusInEvent;
extern const QVNamedIdentifier FocusOutEvent;
extern const QVNamedIdentifier KeyboardEventKey;

// Framework key codes the keyboard logic names.
constexpr uint32_t kKeyCodeKeypadEnter = 76;
constexpr uint32_t kKeyCodeReturn = 93;
constexpr uint32_t kKeyCodeTab = 94;
constexpr uint32_t kKeyCodeSpace = 95;
constexpr uint32_t kKeyCodeEscape = 98;
constexpr uint32_t kKeyCodeLeft = 119;
constexpr uint32_t kKeyCodeDown = 122;

// Modifier flags of keyboard, pointer and drop records.
constexpr uint32_t kModifierAlt = 1;
constexpr uint32_t kModifierShift = 2;
constexpr uint32_t kModifierCtrl = 4;

// What a key press, key release, typed character or focus change carries. Stored only in
// events of the five keyboard ids.
class QVKeyboardEventParameter {
 public:
  struct SKeyboardEventParameter {
    uint32_t keyCode = 0;    // down and up events
    uint32_t character = 0;  // the UTF-16 unit of a character event
    uint32_t modifierKeys = 0;
    int32_t repeat = 0;
  };

  QVKeyboardEventParameter() = default;
  explicit QVKeyboardEventParameter(int32_t eventId);
  explicit QVKeyboardEventParameter(const QVEvent& event);
  QVKeyboardEventParameter(const QVKeyboardEventParameter&) = default;
  QVKeyboardEventParameter& operator=(const QVKeyboardEventParameter&) = default;
  virtual ~QVKeyboardEventParameter();

  static bool IsKeyboardEvent(int32_t eventId);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }
  bool SetEventID(int32_t eventId);

  uint32_t GetKeyCode() const { return m_record.keyCode; }
  void SetKeyCode(uint32_t keyCode) { m_record.keyCode = keyCode; }
  uint32_t GetCharacter() const { return m_record.character; }
  void SetCharacter(uint32_t character) { m_record.character = character; }
  uint32_t GetModifierKeys() const { return m_record.modifierKeys; }
  void SetModifierKeys(uint32_t modifiers) { m_record.modifierKeys = modifiers; }
  int32_t GetRepeat() const { return m_record.repeat; }
  void SetRepeat(int32_t repeat) { m_record.repeat = repeat; }

  // 7 focus events; by key code 1 Enter (keypad or Return), 2 Escape, 3 Tab, 4 Space,
  // 5 arrows; 6 any other.
  int32_t GetKeyCategory() const;

 private:
  int32_t m_eventId = 0;
  SKeyboardEventParameter m_record;
};

}  // namespace Quivane
