#include "gui/controls/QVPushButton.h"

#include "appcore/QVEvent.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/records/QVResourceRecord.h"
#include "gui/controls/ButtonFaces.h"
#include "gui/controls/ButtonLayout.h"
#include "gui/controls/ControlFont.h"
#include "gui/controls/HandleButtonInput.h"
#include "raster/draw/MnemonicLabel.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

const QVNamedIdentifier ButtonActionState(nullptr, nullptr, 0);
const QVNamedIdentifier PushButtonClicked(nullptr, nullptr, 0);
const QVNamedIdentifier kClickModifiersKey(nullptr, nullptr, 0);

namespace {

constexpr int32_t kFrameStyleDefault = 2;
constexpr uint16_t kInt32FieldType = 6;
constexpr int32_t kDrawStrong = 0x1;
constexpr int32_t kDrawFocused = 0x2;
constexpr int32_t kDrawMnemonics = 0x8;
constexpr int32_t kColourFace = 5;
constexpr int32_t kColourText = 6;
constexpr int32_t kColourHover = 13;
constexpr int32_t kColourEmphasis = 14;

}  // namespace

QVPushButton::QVPushButton() {
  SetStyleA(3);
  SetKeyAcceptMask(9);
}

std::shared_ptr<QVPushButton> QVPushButton::Create() { return MakeShared<QVPushButton>(); }

std::shared_ptr<QVPushButton> QVPushButton::Create(const QVString& text, uint16_t mnemonic, bool ellipsis,
                                                   uint32_t command, int32_t kind) {
  const std::shared_ptr<QVPushButton> button = Create();
  SetText(button, text);
  button->SetAccessKey(mnemonic);
  SetEllipsis(button, ellipsis ? 1 : 0);
  SetCommand(button, command);
  button->m_kind = kind;
  SetFrameStyle(button, kind == kKindDefault ? kFrameStyleDefault : 1);
  return button;
}

void QVPushButton::ComputeSizeHints() {
  SRect size;
  GetPreferredSize(SharedFromThis(), size);
  SetPreferredSize(SSize{size.GetWidth(), size.GetHeight()});
}

void QVPushButton::OnCreated() {
  const Pointer self = SharedFromThis();
  SetFaceKind(self, kFaceBevelled);
  SetFrameStyle(self, 1);
}

void QVPushButton::LoadFromResource(QVResourceRecord& record,
                                    const std::shared_ptr<QVResourceLookup>& resources) {
  if (!record.IsTypeName(QVString("QVPushButton"))) {
    QVView::LoadFromResource(record, resources);
    return;
  }
  QVView::LoadFromResource(*record.OpenRecord(1), resources);
  const Pointer self = SharedFromThis();
  const SButtonLayout layout = SButtonLayout::Read(record, resources);
  m_command = layout.command;
  if (layout.text) SetText(self, *layout.text);
  if (layout.piece) SetPiece(self, *layout.piece);
  if (const int32_t kind = record.ReadInt32(6); kind != 0) SetFaceKind(self, kind);
  if (const int32_t style = record.ReadInt32(7); style != 0) SetFrameStyle(self, style);
  if (record.GetFieldType(8) == kInt32FieldType)
    SetEllipsis(self, static_cast<uint32_t>(record.ReadInt32(8)));
}

void QVPushButton::SetText(const Pointer& view, const QVString& text) {
  QVPushButton* button = As(view);
  if (!button) return;
  button->m_text = text;
  button->OnAccessKeyChanged(button->GetAccessKey());
}

void QVPushButton::SetPiece(const Pointer& view, const QVPiece& piece) {
  QVPushButton* button = As(view);
  if (!button) return;
  button->m_piece = piece;
  button->m_sizeValid = false;
  button->Invalidate();
}

bool QVPushButton::GetPiece(const Pointer& view, QVPiece& out) {
  const QVPushButton* button = As(view);
  out = button ? button->m_piece : QVPiece();
  return button != nullptr;
}

void QVPushButton::SetFaceKind(const Pointer& view, int32_t kind) {
  QVPushButton* button = As(view);
  if (!button || button->m_faceKind == kind) return;
  button->m_faceKind = kind;
  button->m_sizeValid = false;
  button->Invalidate();
}

int32_t QVPushButton::GetFaceKind(const Pointer& view) {
  const QVPushButton* button = As(view);
  return button ? button->m_faceKind : 0;
}

void QVPushButton::SetFrameStyle(const Pointer& view, int32_t style) {
  QVPushButton* button = As(view);
  if (!button || button->m_frameStyle == style) return;
  button->m_frameStyle = style;
  button->Invalidate();
}

int32_t QVPushButton::GetFrameStyle(const Pointer& view) {
  const QVPushButton* button = As(view);
  return button ? button->m_frameStyle : 0;
}

void QVPushButton::SetEllipsis(const Pointer& view, uint32_t flags) {
  QVPushButton* button = As(view);
  if (!button || button->m_ellipsis == flags) return;
  button->m_ellipsis = flags;
  button->OnAccessKeyChanged(button->GetAccessKey());
}

void QVPushButton::SetCommand(const Pointer& view, uint32_t command) {
  if (QVPushButton* button = As(view)) button->m_command = command;
}

uint32_t QVPushButton::GetCommand(const Pointer& view) {
  const QVPushButton* button = As(view);
  return button ? button->m_command : 0;
}

QVString QVPushButton::GetDisplayText(const Pointer& view) {
  const QVPushButton* button = As(view);
  return button ? button->m_displayText : QVString();
}

bool QVPushButton::GetPreferredSize(const Pointer& view, SRect& out) {
  QVPushButton* button = As(view);
  if (!button) {
    out = SRect{};
    return false;
  }
  if (!button->m_sizeValid) {
    const std::shared_ptr<QVFont> font = FindControlFont();
    button->m_preferredSize = font
                                  ? CalcPushButtonSize(button->m_piece, button->m_displayText,
                                                       button->m_faceKind, button->GetAccessKey() != 0, *font)
                                  : SRect{};
    button->m_sizeValid = true;
  }
  out = button->m_preferredSize;
  return true;
}

void QVPushButton::UpdateEnabledFromCommand(const Pointer& view) {
  if (!view) return;
  view->SetEnabled(static_cast<int32_t>(QueryCommandEnabled(view, GetCommand(view))));
}

QVPushButton::SActionParameter QVPushButton::ReadState(const Pointer& view) {
  if (!view) return {};
  const SActionParameter* state = view->GetValue(RecordKey(ButtonActionState)).Get<SActionParameter>();
  return state ? *state : SActionParameter{};
}

void QVPushButton::WriteState(const Pointer& view, const SActionParameter& state) {
  QVAnyValue value(state);
  view->SetValue(RecordKey(ButtonActionState), value);
  view->Invalidate();
}

void QVPushButton::SetHover(const Pointer& view, bool hover) {
  if (!view) return;
  SActionParameter state = ReadState(view);
  if ((state.hover != 0) == hover) return;
  state.hover = hover ? 1 : 0;
  WriteState(view, state);
}

void QVPushButton::SetMousePressed(const Pointer& view, bool pressed) {
  if (!view) return;
  SActionParameter state = ReadState(view);
  if ((state.mousePressed != 0) == pressed) return;
  state.mousePressed = pressed ? 1 : 0;
  WriteState(view, state);
}

void QVPushButton::SetHeldKey(const Pointer& view, int32_t keyCode) {
  if (!view) return;
  SActionParameter state = ReadState(view);
  if (state.heldKey == keyCode) return;
  state.heldKey = keyCode;
  WriteState(view, state);
}

int32_t QVPushButton::GetHover(const Pointer& view) { return ReadState(view).hover; }
int32_t QVPushButton::GetMousePressed(const Pointer& view) { return ReadState(view).mousePressed; }
int32_t QVPushButton::GetHeldKey(const Pointer& view) { return ReadState(view).heldKey; }

int32_t QVPushButton::GetClickModifiers(const QVEvent& event) {
  int32_t modifiers = 0;
  return event.GetParameterInt64(RecordKey(kClickModifiersKey), modifiers) ? modifiers : 0;
}

void QVPushButton::Click(QVEvent& event) {
  if (SendCommandEvent(static_cast<uint32_t>(PushButtonClicked.GetID()), event) == 0)
    PerformCommand(m_command);
}

void QVPushButton::FocusIfAcceptsKeys() {
  if (AcceptsKeyInTree(7)) SetFocus();
  QVEvent event;
  Click(event);
}

void QVPushButton::OnMouseEvent(QVEvent& event) {
  const uint32_t pressModifiers = m_clickModifiers;
  const int32_t id = event.GetEventID();
  if (IsOneOfEvents(id, {&MouseLeftDownEvent, &MouseLeftDoubleClickEvent})) {
    m_clickModifiers = QVMouseEventParameter(event).GetModifierKeys();
  } else if (IsOneOfEvents(id, {&MouseLeftUpEvent, &MouseCaptureLostEvent})) {
    m_clickModifiers = 0;
  }
  // The machine may be told by a handler of the click to let the button go: keep it alive.
  const Pointer self = SharedFromThis();
  bool clicked = false;
  HandleButtonInput(self, event, clicked);
  if (!clicked) return;
  QVEvent click;
  click.SetValue(RecordKey(kClickModifiersKey), static_cast<int64_t>(pressModifiers));
  Click(click);
}

void QVPushButton::OnAccessKeyChanged(uint16_t key) {
  MakeMnemonicLabel(m_displayText, m_text, (m_ellipsis & 1) != 0, GetMnemonicKey(key));
  m_sizeValid = false;
  Invalidate();
}

void QVPushButton::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const std::shared_ptr<QVGraphicContext>& context = draw.GetGraphicContext();
  const std::shared_ptr<QVFont> font = context ? FindControlFont() : nullptr;
  if (font) {
    using namespace ButtonFace;
    const Pointer self = SharedFromThis();
    const SActionParameter state = ReadState(self);
    const int32_t drawState = draw.GetDrawState();
    uint32_t flags = IsEnabledInTree() ? kEnabled : 0;
    if ((drawState & kDrawStrong) != 0) flags |= kStrong;
    if (state.hover != 0 || state.heldKey != 0) flags |= kHot;
    if ((drawState & kDrawFocused) != 0) flags |= kFocused;
    if (state.mousePressed != 0 || state.heldKey != 0) flags |= kPressed;
    if (m_frameStyle == kFrameStyleDefault) flags |= kDefaultFrame;
    if (GetAccessKey() != 0) flags |= (drawState & kDrawMnemonics) != 0 ? kMnemonicShown : kMnemonicHidden;
    DrawPushButtonFace(*context, GetBounds(), m_piece, m_displayText, m_faceKind, flags,
                       draw.GetColor(kColourFace), draw.GetColor(kColourHover),
                       draw.GetColor(kColourEmphasis), draw.GetColor(kColourText), *font);
  }
  QVView::OnDraw(event);
}

}  // namespace Quivane
