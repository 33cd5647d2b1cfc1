#include "gui/controls/QVCheckBox.h"

#include "appcore/QVEvent.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/records/QVResourceRecord.h"
#include "gui/controls/ButtonFaces.h"
#include "gui/controls/ButtonLayout.h"
#include "gui/controls/ControlFont.h"
#include "gui/controls/HandleButtonInput.h"
#include "gui/controls/QVPushButton.h"
#include "raster/draw/MnemonicLabel.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

const QVNamedIdentifier CheckBoxClicked(nullptr, nullptr, 0);
const QVNamedIdentifier CheckBoxStateChanged(nullptr, nullptr, 0);

namespace {

constexpr int32_t kDrawStrong = 0x1;
constexpr int32_t kDrawFocused = 0x2;
constexpr int32_t kDrawMnemonics = 0x8;
constexpr int32_t kColourFace = 5;
constexpr int32_t kColourText = 6;
constexpr int32_t kColourHover = 13;
constexpr int32_t kColourEmphasis = 14;
constexpr int32_t kBoxSize = 16;

}  // namespace

QVCheckBox::QVCheckBox() {
  SetStyleA(3);
  SetKeyAcceptMask(8);
}

std::shared_ptr<QVCheckBox> QVCheckBox::Create() { return MakeShared<QVCheckBox>(); }

std::shared_ptr<QVCheckBox> QVCheckBox::Create(const QVString& text) {
  const std::shared_ptr<QVCheckBox> box = Create();
  SetText(box, text);
  return box;
}

void QVCheckBox::ComputeSizeHints() {
  SRect size;
  GetPreferredSize(SharedFromThis(), size);
  SetPreferredSize(SSize{size.GetWidth(), size.GetHeight()});
}

void QVCheckBox::OnCreated() {
  const Pointer self = SharedFromThis();
  SetStyle(self, kCheckSquare);
  // The constructor's mixed state makes this a change: one CheckBoxStateChanged at creation.
  SetCheckState(self, 0);
}

void QVCheckBox::LoadFromResource(QVResourceRecord& record,
                                  const std::shared_ptr<QVResourceLookup>& resources) {
  if (!record.IsTypeName(QVString("QVCheckBox"))) {
    QVView::LoadFromResource(record, resources);
    return;
  }
  QVView::LoadFromResource(*record.OpenRecord(1), resources);
  const Pointer self = SharedFromThis();
  const SButtonLayout layout = SButtonLayout::Read(record, resources);
  m_command = layout.command;
  if (layout.text) SetText(self, *layout.text);
  if (layout.piece) SetPiece(self, *layout.piece);
  if (const int32_t style = record.ReadInt32(6); style != 0) SetStyle(self, style);
  SetCheckState(self, record.ReadInt32(7));
  if ((record.ReadInt32(8) & 1) != 0) m_manualToggle = 1;
}

void QVCheckBox::SetText(const Pointer& view, const QVString& text) {
  QVCheckBox* box = As(view);
  if (!box) return;
  box->m_text = text;
  box->OnAccessKeyChanged(box->GetAccessKey());
}

bool QVCheckBox::GetText(const Pointer& view, QVString& out) {
  const QVCheckBox* box = As(view);
  out = box ? box->m_text : QVString();
  return box != nullptr;
}

void QVCheckBox::SetPiece(const Pointer& view, const QVPiece& piece) {
  QVCheckBox* box = As(view);
  if (!box) return;
  box->m_piece = piece;
  box->m_sizeValid = false;
  box->Invalidate();
}

void QVCheckBox::SetStyle(const Pointer& view, int32_t style) {
  QVCheckBox* box = As(view);
  if (!box || box->m_style == style) return;
  box->m_style = style;
  box->m_sizeValid = false;
  box->Invalidate();
}

void QVCheckBox::SetManualToggle(const Pointer& view, uint32_t flags) {
  if (QVCheckBox* box = As(view)) box->m_manualToggle = flags;
}

uint32_t QVCheckBox::GetManualToggle(const Pointer& view) {
  const QVCheckBox* box = As(view);
  return box ? box->m_manualToggle : 0;
}

void QVCheckBox::SetCommand(const Pointer& view, uint32_t command) {
  if (QVCheckBox* box = As(view)) box->m_command = command;
}

uint32_t QVCheckBox::GetCommand(const Pointer& view) {
  const QVCheckBox* box = As(view);
  return box ? box->m_command : 0;
}

void QVCheckBox::SetCheckState(const Pointer& view, int32_t state) {
  QVCheckBox* box = As(view);
  if (!box || box->m_checkState == state) return;
  box->m_checkState = state;
  box->Invalidate();
  box->SendCommand(static_cast<uint32_t>(CheckBoxStateChanged.GetID()));
}

int32_t QVCheckBox::GetCheckState(const Pointer& view) {
  const QVCheckBox* box = As(view);
  return box ? box->m_checkState : 2;
}

QVString QVCheckBox::GetDisplayText(const Pointer& view) {
  const QVCheckBox* box = As(view);
  return box ? box->m_displayText : QVString();
}

bool QVCheckBox::GetPreferredSize(const Pointer& view, SRect& out) {
  QVCheckBox* box = As(view);
  if (!box) {
    out = SRect{};
    return false;
  }
  if (!box->m_sizeValid) {
    const std::shared_ptr<QVFont> font = FindControlFont();
    box->m_preferredSize = font ? CalcCheckBoxSize(box->m_piece, box->m_displayText, box->m_style,
                                                   box->GetAccessKey() != 0, *font, ScaleToDisplayY(kBoxSize))
                                : SRect{};
    box->m_sizeValid = true;
  }
  out = box->m_preferredSize;
  return true;
}

void QVCheckBox::UpdateEnabledFromCommand(const Pointer& view) {
  if (!view) return;
  view->SetEnabled(static_cast<int32_t>(QueryCommandEnabled(view, GetCommand(view))));
}

void QVCheckBox::UpdateCheckFromCommand(const Pointer& view) {
  if (!As(view)) return;
  SetChecked(view, QueryCommandChecked(view, GetCommand(view)) != 0);
}

void QVCheckBox::Click() {
  const Pointer self = SharedFromThis();
  if ((m_manualToggle & 1) == 0) SetCheckState(self, m_checkState != 1 ? 1 : 0);
  if (SendCommand(static_cast<uint32_t>(CheckBoxClicked.GetID())) == 0) PerformCommand(m_command);
}

void QVCheckBox::FocusIfAcceptsKeys() {
  if (AcceptsKeyInTree(7)) SetFocus();
  Click();
}

void QVCheckBox::OnMouseEvent(QVEvent& event) {
  bool clicked = false;
  HandleButtonInput(SharedFromThis(), event, clicked);
  if (clicked) Click();
}

void QVCheckBox::OnAccessKeyChanged(uint16_t key) {
  MakeMnemonicLabel(m_displayText, m_text, false, GetMnemonicKey(key));
  m_sizeValid = false;
  Invalidate();
}

void QVCheckBox::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const std::shared_ptr<QVGraphicContext>& context = draw.GetGraphicContext();
  const std::shared_ptr<QVFont> font = context ? FindControlFont() : nullptr;
  if (font) {
    using namespace ButtonFace;
    const Pointer self = SharedFromThis();
    const bool held = QVPushButton::IsKeyHeld(self);
    const int32_t drawState = draw.GetDrawState();
    uint32_t flags = IsEnabledInTree() ? kEnabled : 0;
    if ((drawState & kDrawStrong) != 0) flags |= kStrong;
    if (QVPushButton::GetHover(self) != 0 || held) flags |= kHot;
    if ((drawState & kDrawFocused) != 0) flags |= kFocused;
    if (QVPushButton::GetMousePressed(self) != 0 || held) flags |= kPressed;
    if (GetAccessKey() != 0) {
      flags |= (drawState & kDrawMnemonics) != 0 ? CheckFace::kMnemonicShown : CheckFace::kMnemonicHidden;
    }
    DrawCheckBoxFace(*context, GetBounds(), m_piece, m_displayText, m_style, flags, m_checkState,
                     draw.GetColor(kColourFace), draw.GetColor(kColourHover), draw.GetColor(kColourEmphasis),
                     draw.GetColor(kColourText), *font);
  }
  QVView::OnDraw(event);
}

}  // namespace Quivane
