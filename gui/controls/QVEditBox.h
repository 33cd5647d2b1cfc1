#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVAnyValue.h"
#include "appcore/QVCommandDispatcher.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "foundation/SRange.h"
#include "gui/controls/QVTextInput.h"
#include "gui/view/QVView.h"

namespace Quivane {

// Value-store keys of an edit box. The box maps them onto its engine, so the store itself
// never holds them; EditBoxImeMode alone is kept in the plain store.
extern const QVNamedIdentifier EditBoxText;        // QVString
extern const QVNamedIdentifier EditBoxFont;        // QVFont
extern const QVNamedIdentifier EditBoxTextColor;   // QVRGBColor
extern const QVNamedIdentifier EditBoxAlignment;   // int32_t
extern const QVNamedIdentifier EditBoxKind;        // int32_t
extern const QVNamedIdentifier EditBoxMaxLength;   // int32_t
extern const QVNamedIdentifier EditBoxSelection;   // SRange
extern const QVNamedIdentifier EditBoxSingleLine;  // uint32_t
extern const QVNamedIdentifier EditBoxMinimum;     // QVRational
extern const QVNamedIdentifier EditBoxMaximum;     // QVRational
extern const QVNamedIdentifier EditBoxImeMode;     // int32_t: 1 by kind, 2 open, 3 closed

// The toolkit's text field: a view around a text input engine. It paints its background
// and frame and lets the engine paint the text, passes its input to the engine, keeps the
// seven edit commands routed to itself while it has the key focus in the active window,
// publishes the engine's settings in its value store and reads and writes numbers within
// bounds.
class QVEditBox : public QVView {
 public:
  QVEditBox();
  ~QVEditBox() override;
  static std::shared_ptr<QVEditBox> Create();

  // Through the value store, so they also store or read the key on other views.
  static void SetText(const Pointer& view, const QVString& text);
  static bool GetText(const Pointer& view, QVString& out);
  static void SetViewIntText(const Pointer& view, int32_t value);
  // "%.2f" for the decimal kinds 3 and 4, else "%d" of the number truncated toward zero.
  static void SetRationalText(const Pointer& view, const QVRational& value);
  static void SetAlignment(const Pointer& view, int32_t alignment);
  static void SetKind(const Pointer& view, int32_t kind);
  static int32_t GetKind(const Pointer& view);
  static void SetMaxLength(const Pointer& view, int32_t length);
  static void SetSelection(const Pointer& view, const SRange& range);
  static void SetSingleLine(const Pointer& view, uint32_t singleLine);
  static uint32_t IsSingleLine(const Pointer& view);
  static int32_t GetImeMode(const Pointer& view);
  // Edit boxes only.
  static void SetMinimum(const Pointer& view, const QVRational& value);
  static void SetMaximum(const Pointer& view, const QVRational& value);
  static bool GetMinimum(const Pointer& view, QVRational& out);
  static bool GetMaximum(const Pointer& view, QVRational& out);
  // The text parsed (0 when it does not parse), truncated toward zero, held in the 32-bit
  // range, then lowered to the maximum's integer part and raised to the minimum's.
  static bool GetIntValue(const Pointer& view, int64_t& out);
  // False without a readable number; else the exact number raised to the minimum, then
  // lowered to the maximum.
  static bool GetRationalValue(const Pointer& view, QVRational& out);
  // Replaces the whole text as typing would: one undo step through the engine's checks.
  static void ReplaceText(const Pointer& view, const QVString& text);
  static void ReplaceWithInt(const Pointer& view, int32_t value);
  static void ReplaceWithRational(const Pointer& view, const QVRational& value);
  static QVTextInput* GetTextInput(const Pointer& view);
  // The process-wide switch that lets edit boxes open and close the input method on focus.
  static void SetEditBoxImeControl(bool on);

  void OnCreated() override;
  void OnFrameChanged() override;
  uint32_t OnEventDispatch(QVEvent& event) override;
  void OnDraw(QVEvent& event) override;
  void OnMouseMove(QVEvent& event) override { m_input.OnMouseMove(event); }
  void OnLeftButton(QVEvent& event) override { m_input.OnLeftButton(event); }
  void OnMouseWheel(QVEvent& event) override { m_input.OnMouseWheel(event); }
  void OnKey(QVEvent& event) override { m_input.OnKey(event); }
  void OnKeyFocus(QVEvent& event) override;
  void OnInputMethodEvent(QVEvent& event) override { m_input.OnInputMethod(event); }
  void OnTimerEvent(QVEvent& event) override { m_input.OnTimer(event); }
  void NotifyFocusChanged() override;
  int32_t FilterKey(const QVEvent& event) override { return m_input.PassesKeyOn(event) ? 1 : 0; }
  void SetValue(uint32_t key, QVAnyValue& value) override;
  const QVAnyValue& GetValue(uint32_t key) override;

 private:
  static QVEditBox* As(const Pointer& view) { return dynamic_cast<QVEditBox*>(view.get()); }
  void ApplySingleLine(uint32_t singleLine);
  // Centres a single line vertically in the visible area.
  void UpdateTextOffset();
  void UpdateCommandRouting();
  void DrawBackground(QVEvent& event);

  QVTextInput m_input;
  QVAnyValue m_lastValue;
  QVCommandDispatcher m_dispatcher{1, 0, 1};
  std::vector<QVConnection> m_commandConnections;
};

}  // namespace Quivane
