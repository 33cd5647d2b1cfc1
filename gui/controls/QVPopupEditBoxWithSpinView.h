#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

// Sent through the view's event sender with the value under kPopupEditBoxValueKey: the
// value changed while editing (a spin step or typed digits), and the value was entered
// (Return).
extern const QVNamedIdentifier kPopupEditBoxValueChangedEvent;
extern const QVNamedIdentifier kPopupEditBoxValueEnteredEvent;
extern const QVNamedIdentifier kPopupEditBoxValueKey;

// A whole-number edit box with spin buttons at its right end, for a value between a
// minimum and a maximum. Digits (and a leading minus where the minimum allows one) edit its
// text, the arrow keys and the spin buttons step the value by one; Return enters the value
// and ends its window's modal loop with "ok", Escape ends it with "cancel".
class QVPopupEditBoxWithSpinView : public QVView {
 public:
  QVPopupEditBoxWithSpinView();

  void SetMinimum(int32_t minimum);
  void SetMaximum(int32_t maximum);
  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }
  // Held inside the limits; the text then shows it. Sends nothing.
  void SetValue(int32_t value);
  int32_t GetValue() const { return m_value; }
  const QVString& GetText() const { return m_text; }

  void OnKey(QVEvent& event) override;
  void OnLeftButton(QVEvent& event) override;
  void OnDraw(QVEvent& event) override;

 private:
  int32_t Clamp(int64_t value) const;
  void Step(int32_t delta);
  void TypeCharacter(char16_t character);
  void Erase();
  void Enter();
  // The text as a number held inside the limits; the current value when it holds none.
  int32_t ParseText() const;
  void SendValue(const QVNamedIdentifier& event);
  // Ends the modal loop of the window the view lies in with the command.
  void EndWith(const QVNamedIdentifier& command);
  SRect SpinRect() const;

  int32_t m_minimum = 0;
  int32_t m_maximum = 100;
  int32_t m_value = 0;
  QVString m_text;
};

}  // namespace Quivane
