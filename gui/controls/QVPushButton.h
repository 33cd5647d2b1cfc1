#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "appcore/resources/QVPiece.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

// The value-store key of a view's button action state.
extern const QVNamedIdentifier ButtonActionState;
// Sent by a push button when it was clicked; after a mouse or key click the event carries
// the modifier keys of the last left press under kClickModifiersKey.
extern const QVNamedIdentifier PushButtonClicked;
extern const QVNamedIdentifier kClickModifiersKey;

// A button with a caption, an optional image piece and a command, clicked with the left
// mouse button, with Space or Enter while it has the key focus, or with its mnemonic. A
// click first sends PushButtonClicked; the command is performed only when nobody handled it.
//
// The operations take the button as a view: on an empty pointer or a view of another class
// the setters do nothing and the getters answer their default.
class QVPushButton : public QVView {
 public:
  // The button action state any button-like view keeps in its value store; absent reads as
  // all 0.
  struct SActionParameter {
    int32_t hover = 0;
    int32_t mousePressed = 0;
    int32_t heldKey = 0;
  };

  // The role of a dialog's button: the default one is drawn with the double frame.
  enum : int32_t { kKindPlain = 1, kKindDefault = 2, kKindCancel = 3 };

  QVPushButton();
  static std::shared_ptr<QVPushButton> Create();
  // A dialog's button: its caption, mnemonic, ellipsis, command and role.
  static std::shared_ptr<QVPushButton> Create(const QVString& text, uint16_t mnemonic, bool ellipsis,
                                              uint32_t command, int32_t kind);
  uint32_t GetCommandID() const { return m_command; }
  int32_t GetKind() const { return m_kind; }
  const QVString& GetShownLabel() const { return m_displayText; }

  static void SetText(const Pointer& view, const QVString& text);
  static void SetPiece(const Pointer& view, const QVPiece& piece);
  static bool GetPiece(const Pointer& view, QVPiece& out);
  static void SetFaceKind(const Pointer& view, int32_t kind);
  static int32_t GetFaceKind(const Pointer& view);
  static void SetFrameStyle(const Pointer& view, int32_t style);
  static int32_t GetFrameStyle(const Pointer& view);
  static void SetEllipsis(const Pointer& view, uint32_t flags);
  static void SetCommand(const Pointer& view, uint32_t command);
  static uint32_t GetCommand(const Pointer& view);
  static bool GetPreferredSize(const Pointer& view, SRect& out);
  using QVView::GetPreferredSize;
  static void UpdateEnabledFromCommand(const Pointer& view);
  // The caption as drawn: the text with its mnemonic marked and the ellipsis.
  static QVString GetDisplayText(const Pointer& view);

  // The action state of any view; each setter redraws the view when the value changes.
  static void SetHover(const Pointer& view, bool hover);
  static void SetMousePressed(const Pointer& view, bool pressed);
  static void SetHeldKey(const Pointer& view, int32_t keyCode);
  static int32_t GetHover(const Pointer& view);
  static int32_t GetMousePressed(const Pointer& view);
  static int32_t GetHeldKey(const Pointer& view);
  static bool IsKeyHeld(const Pointer& view) { return GetHeldKey(view) != 0; }
  static int32_t GetClickModifiers(const QVEvent& event);

  // Its own record "QVPushButton": item 1 the view part, 2 the command, 3 the caption's
  // string, 4 a piece, 5 a standard piece, 6 the face kind, 7 the frame style, 8 (an
  // integer) the ellipsis flags; a record of another name is the view part itself.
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
  static QVPushButton* As(const Pointer& view) { return dynamic_cast<QVPushButton*>(view.get()); }
  static SActionParameter ReadState(const Pointer& view);
  static void WriteState(const Pointer& view, const SActionParameter& state);
  // Sends PushButtonClicked in the event, then performs the command when nobody handled it.
  void Click(QVEvent& event);

  QVString m_text;
  QVString m_displayText;
  QVPiece m_piece;
  int32_t m_faceKind = 1;
  int32_t m_frameStyle = 1;
  uint32_t m_ellipsis = 0;
  uint32_t m_command = 0;
  bool m_sizeValid = false;
  SRect m_preferredSize;
  uint32_t m_clickModifiers = 0;
  int32_t m_kind = kKindPlain;
};

}  // namespace Quivane
