#include "gui/controls/QVEditBox.h"

#include <algorithm>
#include <limits>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "foundation/RationalOperations.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

const QVNamedIdentifier EditBoxText(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxFont(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxTextColor(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxAlignment(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxKind(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxMaxLength(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxSelection(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxSingleLine(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxMinimum(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxMaximum(nullptr, nullptr, 0);
const QVNamedIdentifier EditBoxImeMode(nullptr, nullptr, 0);

namespace {

bool g_imeControl = true;

constexpr int32_t kFrameInset = 2;
constexpr uint32_t kEnterKeyBit = 1;
constexpr int32_t kColourField = 9;
constexpr int32_t kColourFace = 5;
constexpr int32_t kColourFocus = 14;
constexpr int32_t kReadOnlyColour = 12;
constexpr int32_t kDrawFocused = 0x2;

template <class T>
void Store(const QVView::Pointer& view, const QVNamedIdentifier& key, const T& value) {
  if (!view) return;
  QVAnyValue any(value);
  view->SetValue(RecordKey(key), any);
}

template <class T>
const T* Read(const QVView::Pointer& view, const QVNamedIdentifier& key) {
  return view ? view->GetValue(RecordKey(key)).Get<T>() : nullptr;
}

bool IsDecimalKind(int32_t kind) {
  return kind == QVTextInput::kSignedReal || kind == QVTextInput::kUnsignedReal;
}

QVString FormatRational(int32_t kind, const QVRational& value) {
  QVString out;
  if (IsDecimalKind(kind)) {
    QVString::FormatOne(out, QVString("%.2f"), RationalToDouble(value));
  } else {
    QVString::FormatOne(out, QVString("%d"), RationalToInteger(value));
  }
  return out;
}

}  // namespace

QVEditBox::QVEditBox() {
  SetStyleA(3);
  SetKeyAcceptMask(56);
  const QVNamedIdentifier* commands[] = {&UndoCommand,  &RedoCommand,  &CutCommand,      &CopyCommand,
                                         &PasteCommand, &ClearCommand, &SelectAllCommand};
  for (const QVNamedIdentifier* command : commands) {
    m_commandConnections.push_back(m_dispatcher.Connect(
        static_cast<uint32_t>(command->GetID()), [this](QVEvent& event) { return DispatchEvent(event); }));
  }
}

QVEditBox::~QVEditBox() {
  for (QVConnection& connection : m_commandConnections) connection.disconnect();
}

std::shared_ptr<QVEditBox> QVEditBox::Create() { return MakeShared<QVEditBox>(); }

void QVEditBox::OnCreated() {
  m_input.SetOwnerView(SharedFromThis());
  OnFrameChanged();
}

void QVEditBox::OnFrameChanged() {
  const SRect bounds = GetBounds();
  m_input.SetFrame(SRect{bounds.left + kFrameInset, bounds.top + kFrameInset, bounds.right - kFrameInset,
                         bounds.bottom - kFrameInset});
  m_input.Relayout();
  UpdateTextOffset();
  QVView::OnFrameChanged();
}

void QVEditBox::UpdateTextOffset() {
  int32_t y = 0;
  if (m_input.IsSingleLine() != 0) {
    y = std::max((m_input.GetContentSize().height - m_input.GetLinePitch()) / 2, 0);
  }
  m_input.SetViewOffset(SPoint{0, y});
}

void QVEditBox::ApplySingleLine(uint32_t singleLine) {
  m_input.SetSingleLine(singleLine != 0 ? 1 : 0);
  m_input.Relayout();
  // Enter belongs to a multi-line box; a single-line box leaves it to the default button.
  const uint32_t mask = GetKeyAcceptMask();
  SetKeyAcceptMask(singleLine != 0 ? mask & ~kEnterKeyBit : mask | kEnterKeyBit);
  UpdateTextOffset();
}

// ---- Value-store hooks ----

void QVEditBox::SetValue(uint32_t key, QVAnyValue& value) {
  if (key == RecordKey(EditBoxText)) {
    if (const QVString* text = value.Get<QVString>()) m_input.SetText(*text);
  } else if (key == RecordKey(EditBoxFont)) {
    if (const QVFont* font = value.Get<QVFont>()) m_input.SetFont(*font);
  } else if (key == RecordKey(EditBoxTextColor)) {
    if (const QVRGBColor* colour = value.Get<QVRGBColor>()) m_input.SetTextColor(*colour);
  } else if (key == RecordKey(EditBoxAlignment)) {
    if (const int32_t* alignment = value.Get<int32_t>()) m_input.SetAlignment(*alignment);
  } else if (key == RecordKey(EditBoxKind)) {
    if (const int32_t* kind = value.Get<int32_t>()) m_input.SetKind(*kind);
  } else if (key == RecordKey(EditBoxMaxLength)) {
    if (const int32_t* length = value.Get<int32_t>()) m_input.SetMaxLength(*length);
  } else if (key == RecordKey(EditBoxSelection)) {
    if (const SRange* range = value.Get<SRange>()) m_input.SetSelection(*range);
  } else if (key == RecordKey(EditBoxSingleLine)) {
    if (const uint32_t* singleLine = value.Get<uint32_t>()) ApplySingleLine(*singleLine);
  } else if (key == RecordKey(EditBoxMinimum)) {
    if (const QVRational* minimum = value.Get<QVRational>()) m_input.SetMinimum(*minimum);
  } else if (key == RecordKey(EditBoxMaximum)) {
    if (const QVRational* maximum = value.Get<QVRational>()) m_input.SetMaximum(*maximum);
  } else {
    QVView::SetValue(key, value);
    return;
  }
  Invalidate();
}

const QVAnyValue& QVEditBox::GetValue(uint32_t key) {
  if (key == RecordKey(EditBoxText)) {
    m_lastValue = QVAnyValue(m_input.GetText());
  } else if (key == RecordKey(EditBoxFont)) {
    m_lastValue = QVAnyValue(m_input.GetFontRef());
  } else if (key == RecordKey(EditBoxTextColor)) {
    m_lastValue = QVAnyValue(m_input.GetTextColor());
  } else if (key == RecordKey(EditBoxAlignment)) {
    m_lastValue = QVAnyValue(m_input.GetAlignment());
  } else if (key == RecordKey(EditBoxKind)) {
    m_lastValue = QVAnyValue(m_input.GetKind());
  } else if (key == RecordKey(EditBoxMaxLength)) {
    m_lastValue = QVAnyValue(m_input.GetMaxLength());
  } else if (key == RecordKey(EditBoxSelection)) {
    m_lastValue = QVAnyValue(m_input.GetSelection());
  } else if (key == RecordKey(EditBoxSingleLine)) {
    m_lastValue = QVAnyValue(static_cast<uint32_t>(m_input.IsSingleLine()));
  } else if (key == RecordKey(EditBoxMinimum)) {
    m_lastValue = QVAnyValue(m_input.GetMinimum());
  } else if (key == RecordKey(EditBoxMaximum)) {
    m_lastValue = QVAnyValue(m_input.GetMaximum());
  } else {
    return QVView::GetValue(key);
  }
  return m_lastValue;
}

// ---- Typed operations ----

void QVEditBox::SetText(const Pointer& view, const QVString& text) { Store(view, EditBoxText, text); }

bool QVEditBox::GetText(const Pointer& view, QVString& out) {
  const QVString* text = Read<QVString>(view, EditBoxText);
  out = text ? *text : QVString();
  return text != nullptr;
}

void QVEditBox::SetViewIntText(const Pointer& view, int32_t value) {
  QVString text;
  QVString::FormatOne(text, QVString("%d"), static_cast<int64_t>(value));
  SetText(view, text);
}

void QVEditBox::SetRationalText(const Pointer& view, const QVRational& value) {
  SetText(view, FormatRational(GetKind(view), value));
}

void QVEditBox::SetAlignment(const Pointer& view, int32_t alignment) {
  Store(view, EditBoxAlignment, alignment);
}
void QVEditBox::SetKind(const Pointer& view, int32_t kind) { Store(view, EditBoxKind, kind); }

int32_t QVEditBox::GetKind(const Pointer& view) {
  const int32_t* kind = Read<int32_t>(view, EditBoxKind);
  return kind ? *kind : 0;
}

void QVEditBox::SetMaxLength(const Pointer& view, int32_t length) { Store(view, EditBoxMaxLength, length); }
void QVEditBox::SetSelection(const Pointer& view, const SRange& range) {
  Store(view, EditBoxSelection, range);
}
void QVEditBox::SetSingleLine(const Pointer& view, uint32_t singleLine) {
  Store(view, EditBoxSingleLine, singleLine);
}

uint32_t QVEditBox::IsSingleLine(const Pointer& view) {
  const uint32_t* singleLine = Read<uint32_t>(view, EditBoxSingleLine);
  return singleLine ? *singleLine : 0;
}

int32_t QVEditBox::GetImeMode(const Pointer& view) {
  const int32_t* mode = Read<int32_t>(view, EditBoxImeMode);
  return mode ? *mode : 1;
}

void QVEditBox::SetMinimum(const Pointer& view, const QVRational& value) {
  if (As(view)) Store(view, EditBoxMinimum, value);
}

void QVEditBox::SetMaximum(const Pointer& view, const QVRational& value) {
  if (As(view)) Store(view, EditBoxMaximum, value);
}

bool QVEditBox::GetMinimum(const Pointer& view, QVRational& out) {
  const QVEditBox* box = As(view);
  out = box ? box->m_input.GetMinimum() : QVRational();
  return box != nullptr;
}

bool QVEditBox::GetMaximum(const Pointer& view, QVRational& out) {
  const QVEditBox* box = As(view);
  out = box ? box->m_input.GetMaximum() : QVRational();
  return box != nullptr;
}

bool QVEditBox::GetIntValue(const Pointer& view, int64_t& out) {
  QVString text;
  GetText(view, text);
  QVRational value;
  if (!QVString::ToRational(value, text)) value = 0;
  // A number typed past the 32-bit range is held at its end instead of wrapping around.
  int64_t number = std::clamp<int64_t>(RationalToInteger(value), std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max());
  QVRational bound;
  if (GetMaximum(view, bound)) number = std::min(number, RationalToInteger(bound));
  if (GetMinimum(view, bound)) number = std::max(number, RationalToInteger(bound));
  out = number;
  return true;
}

bool QVEditBox::GetRationalValue(const Pointer& view, QVRational& out) {
  QVString text;
  QVRational value;
  if (!GetText(view, text) || text.GetLength() == 0 || !QVString::ToRational(value, text)) return false;
  QVRational bound;
  if (GetMinimum(view, bound) && value < bound) value = bound;
  if (GetMaximum(view, bound) && value > bound) value = bound;
  out = value;
  return true;
}

void QVEditBox::ReplaceText(const Pointer& view, const QVString& text) {
  QVEditBox* box = As(view);
  if (!box) return;
  box->m_input.SelectAll();
  box->m_input.InsertText(text);
}

void QVEditBox::ReplaceWithInt(const Pointer& view, int32_t value) {
  QVString text;
  QVString::FormatOne(text, QVString("%d"), static_cast<int64_t>(value));
  ReplaceText(view, text);
}

void QVEditBox::ReplaceWithRational(const Pointer& view, const QVRational& value) {
  ReplaceText(view, FormatRational(GetKind(view), value));
}

QVTextInput* QVEditBox::GetTextInput(const Pointer& view) {
  QVEditBox* box = As(view);
  return box ? &box->m_input : nullptr;
}

void QVEditBox::SetEditBoxImeControl(bool on) { g_imeControl = on; }

// ---- Events ----

uint32_t QVEditBox::OnEventDispatch(QVEvent& event) {
  const int32_t id = event.GetEventID();
  if (IsOneOfEvents(id, {&CommandQueryEvent, &CommandExecuteEvent}) && m_input.OnCommand(event) != 0)
    return 1;
  return QVView::OnEventDispatch(event);
}

void QVEditBox::UpdateCommandRouting() {
  if (IsInActiveWindow() != 0 && HasFocus()) {
    if (m_dispatcher.IsUnlinked()) m_dispatcher.MoveToFront();
  } else {
    m_dispatcher.Unlink();
  }
}

void QVEditBox::NotifyFocusChanged() {
  UpdateCommandRouting();
  QVView::NotifyFocusChanged();
}

void QVEditBox::OnKeyFocus(QVEvent& event) {
  m_input.OnFocus(event);
  UpdateCommandRouting();
  if (event.GetEventID() != FocusInEvent.GetID() || !g_imeControl) return;
  const int32_t kind = m_input.GetKind();
  switch (GetImeMode(SharedFromThis())) {
    case 1:
      if (kind == QVTextInput::kPlain || kind == QVTextInput::kFileName) {
        OpenInputMethod();
      } else if ((kind >= QVTextInput::kSignedInteger && kind <= QVTextInput::kUnsignedReal) ||
                 kind == QVTextInput::kPassword || kind == QVTextInput::kDigitsAndPlus) {
        CloseInputMethod();
      }
      break;
    case 2:
      OpenInputMethod();
      break;
    case 3:
      CloseInputMethod();
      break;
    default:
      break;
  }
}

void QVEditBox::DrawBackground(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const std::shared_ptr<QVGraphicContext>& gc = draw.GetGraphicContext();
  if (!gc) return;
  const SRect r = GetBounds();
  const QVChannel opaque = QVChannel::From8(255);
  const bool writable = IsEnabledInTree() && !m_input.IsReadOnly();
  gc->FillRect(r.left, r.top, r.right, r.bottom,
               writable ? draw.GetColor(kColourField) : QVApplicationColor::Get(kReadOnlyColour), opaque);
  const QVRGBColor& base =
      draw.GetColor((draw.GetDrawState() & kDrawFocused) != 0 ? kColourFocus : kColourFace);
  gc->DrawShadedFrame(r.left, r.top, r.right, r.bottom, 1, false, base, opaque);
}

void QVEditBox::OnDraw(QVEvent& event) {
  DrawBackground(event);
  m_input.OnDraw(event);
  QVView::OnDraw(event);
}

}  // namespace Quivane
