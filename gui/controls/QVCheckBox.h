#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "appcore/resources/QVPiece.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

// Sent by a check box after a click, and whenever its check state changes (also when the
// program changes it).
extern const QVNamedIdentifier CheckBoxClicked;
extern const QVNamedIdentifier CheckBoxStateChanged;

// A check box, radio box or latching button with a caption and a three-valued state (0
// unchecked, 1 checked, 2 mixed). A click toggles it (a mixed box becomes checked) unless
// its manual-toggle bit leaves that to the owner, then sends CheckBoxClicked and performs the
// command when nobody handled that.
//
// The operations take the box as a view: on an empty pointer or a view of another class the
// setters do nothing and the getters answer their default.
class QVCheckBox : public QVView {
 public:
  QVCheckBox();
  static std::shared_ptr<QVCheckBox> Create();
  static std::shared_ptr<QVCheckBox> Create(const QVString& text);

  static void SetText(const Pointer& view, const QVString& text);
  static bool GetText(const Pointer& view, QVString& out);
  static void SetPiece(const Pointer& view, const QVPiece& piece);
  static void SetStyle(const Pointer& view, int32_t style);
  static void SetManualToggle(const Pointer& view, uint32_t flags);
  static uint32_t GetManualToggle(const Pointer& view);
  static void SetCommand(const Pointer& view, uint32_t command);
  static uint32_t GetCommand(const Pointer& view);
  static void SetCheckState(const Pointer& view, int32_t state);
  static int32_t GetCheckState(const Pointer& view);
  static void SetChecked(const Pointer& view, bool checked) { SetCheckState(view, checked ? 1 : 0); }
  static bool IsChecked(const Pointer& view) { return GetCheckState(view) == 1; }
  bool IsChecked() const { return m_checkState == 1; }
  static bool GetPreferredSize(const Pointer& view, SRect& out);
  using QVView::GetPreferredSize;
  static void UpdateEnabledFromCommand(const Pointer& view);
  static void UpdateCheckFromCommand(const Pointer& view);
  static QVString GetDisplayText(const Pointer& view);

  // Its own record "QVCheckBox": items 1 to 5 as for the push button, 6 the style, 7 the
  // check state (always applied), 8 bit 0 the manual toggle; a record of another name is
  // the view part itself.
  void LoadFromResource(QVResourceRecord& record,
                        const std::shared_ptr<QVResourceLookup>& resources) override;
  void OnCreated() override;
  // Publishes the preferred size to the layout of its parent.
  void ComputeSizeHints() override;
  void FocusIfAcceptsKeys() override;
  void OnDraw(QVEvent& event) override;
  void OnMouseEvent(QVEvent& event) override;
  void OnKeyboardEvent(QVEvent& event) override { OnMouseEvent(event); }
  void OnAccessKeyChanged(uint16_t key) override;

 private:
  static QVCheckBox* As(const Pointer& view) { return dynamic_cast<QVCheckBox*>(view.get()); }
  void Click();

  QVString m_text;
  QVString m_displayText;
  QVPiece m_piece;
  int32_t m_style = 1;
  uint32_t m_manualToggle = 0;
  uint32_t m_command = 0;
  int32_t m_checkState = 2;
  bool m_sizeValid = false;
  SRect m_preferredSize;
};

}  // namespace Quivane
