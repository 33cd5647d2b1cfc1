#include "gui/controls/QVTextInput.h"

#include <algorithm>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/QVTimeSecond.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "foundation/QVException.h"
#include "gui/controls/ControlFont.h"
#include "gui/transfer/QVClipboard.h"
#include "gui/view/QVView.h"

namespace Quivane {

const QVNamedIdentifier TextInputFocusGained(nullptr, nullptr, 0);
const QVNamedIdentifier TextInputFocusLost(nullptr, nullptr, 0);
const QVNamedIdentifier TextChanged(nullptr, nullptr, 0);
const QVNamedIdentifier TextSelectionChanged(nullptr, nullptr, 0);
const QVNamedIdentifier TextScrolled(nullptr, nullptr, 0);
const QVNamedIdentifier TextLayoutChanged(nullptr, nullptr, 0);
const QVNamedIdentifier CaretTimer(nullptr, nullptr, 0);

namespace {

constexpr uint32_t kShift = kModifierShift;
constexpr uint32_t kKeyBackspace = 96;
constexpr uint32_t kKeyDelete = 97;
constexpr uint32_t kKeyHome = 115;
constexpr uint32_t kKeyEnd = 116;
constexpr uint32_t kKeyPageUp = 117;
constexpr uint32_t kKeyPageDown = 118;
constexpr uint32_t kKeyLeft = 119;
constexpr uint32_t kKeyRight = 120;
constexpr uint32_t kKeyUp = 121;
constexpr uint32_t kKeyDown = 122;
constexpr int64_t kBlinkMilliseconds = 550;

bool IsLineBreak(char16_t unit) { return unit == u'\n' || unit == u'\r' || unit == u'\f'; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Two units that caret motion and deletion treat as one step.
bool IsPair(char16_t first, char16_t second) {
  return (first == u'\r' && second == u'\n') || (IsHighSurrogate(first) && IsLowSurrogate(second));
}

// Where the framework's dispatcher chain names the seven edit commands.
enum EditCommand { kUndo, kRedo, kCut, kCopy, kPaste, kClear, kSelectAll, kNoEditCommand };

EditCommand EditCommandOf(uint32_t id) {
  const QVNamedIdentifier* commands[] = {&UndoCommand,  &RedoCommand,  &CutCommand,      &CopyCommand,
                                         &PasteCommand, &ClearCommand, &SelectAllCommand};
  for (int i = 0; i < kNoEditCommand; ++i) {
    if (static_cast<uint32_t>(commands[i]->GetID()) == id) return static_cast<EditCommand>(i);
  }
  return kNoEditCommand;
}

QVClipboard* Clipboard() {
  try {
    return &QVClipboard::GetInstance();
  } catch (const QVException&) {
    return nullptr;
  }
}

}  // namespace

QVTextInput::QVTextInput() {
  if (const std::shared_ptr<QVFont> font = FindControlFont()) m_font = *font;
  UpdateLinePitch();
}

QVTextInput::~QVTextInput() { StopCaretTimer(); }

// ---- Text and settings ----

void QVTextInput::SetText(const QVString& text) {
  m_text = text;
  ApplyLengthLimit();
  ClampNumber();
  SetSelection(SRange{0, 0});
  m_anchor = 0;
  m_scroll = SPoint{};
  Relayout();
  SendNotification(TextLayoutChanged);
}

const QVString& QVTextInput::GetDisplayText() const {
  if (m_kind != kPassword) return m_text;
  if (m_displayText.GetLength() != m_text.GetLength()) {
    m_displayText.Empty();
    for (int32_t i = 0; i < m_text.GetLength(); ++i) m_displayText.Append(u"*", 1);
  }
  return m_displayText;
}

void QVTextInput::SetFont(const QVFont& font) {
  m_font = font;
  UpdateLinePitch();
  m_scroll = SPoint{};
  Relayout();
  SendNotification(TextLayoutChanged);
}

void QVTextInput::SetAlignment(int32_t alignment) {
  m_alignment = alignment;
  Relayout();
}

void QVTextInput::SetLineGap(int32_t gap) {
  m_lineGap = gap;
  UpdateLinePitch();
}

void QVTextInput::SetSelection(const SRange& range) {
  // A negative start or length would leave the caret outside the text: both are held in it.
  const int32_t length = m_text.GetLength();
  const int32_t start = std::clamp(range.start, 0, length);
  m_selection = SRange{start, std::clamp(range.length, 0, length - start)};
}

int32_t QVTextInput::CountCharacters() const {
  int32_t count = 0;
  const std::u16string_view units = m_text.View();
  for (size_t i = 0; i < units.size(); ++i) {
    if (IsLineBreak(units[i])) continue;
    if (i + 1 < units.size() && IsHighSurrogate(units[i]) && IsLowSurrogate(units[i + 1])) ++i;
    ++count;
  }
  return count;
}

int32_t QVTextInput::SetUnmodified() {
  m_savedDepth = static_cast<int32_t>(m_undo.size());
  return m_savedDepth;
}

void QVTextInput::ResetHistory() {
  m_undo.clear();
  m_redo.clear();
  SetUnmodified();
}

bool QVTextInput::CanInsert(const QVString& text) const { return FitsLengthLimit(m_selection, text); }

// ---- Editing ----

void QVTextInput::AfterTextEdit(const SRange& selection) {
  Relayout();
  SendNotification(TextChanged);
  SetSelection(selection);
  m_anchor = m_selection.start;
  ScrollCaretIntoView();
  SendNotification(TextSelectionChanged);
}

void QVTextInput::InsertText(const QVString& text) {
  if (IsReadOnly() || !CanInsert(text)) return;
  std::unique_ptr<QVTextUndo> record = CreateUndoRecord();
  const int32_t start = m_selection.start;
  ReplaceRange(m_selection, text);
  ApplyLengthLimit();
  AfterTextEdit(SRange{start + text.GetLength(), 0});
  CloseTypingRun();
  CommitUndoRecord(std::move(record));
  m_redo.clear();
  Invalidate();
}

void QVTextInput::TypeText(const QVString& text) {
  if (IsReadOnly() || !CanInsert(text)) return;
  const bool extending = TopUndoKind() == QVTextUndo::kTyping;
  std::unique_ptr<QVTextUndo> record;
  if (!extending) {
    record = CreateUndoRecord();
    record->SetKind(QVTextUndo::kTyping);
  }
  const int32_t start = m_selection.start;
  ReplaceRange(m_selection, text);
  ApplyLengthLimit();
  AfterTextEdit(SRange{start + text.GetLength(), 0});
  if (extending) {
    FitRecordRange(*m_undo.back());
  } else {
    CommitUndoRecord(std::move(record));
    m_redo.clear();
  }
  Invalidate();
}

void QVTextInput::DeleteSelection(int32_t kind) {
  if (m_selection.length == 0) return Invalidate();
  std::unique_ptr<QVTextUndo> record = CreateUndoRecord();
  record->SetKind(kind);
  m_text.Delete(m_selection);
  AfterTextEdit(SRange{m_selection.start, 0});
  CommitUndoRecord(std::move(record));
  m_redo.clear();
  Invalidate();
}

void QVTextInput::Backspace() {
  if (IsReadOnly()) return;
  if (m_selection.length == 0) {
    const int32_t caret = m_selection.start;
    if (caret == 0) return Invalidate();
    const int32_t step = caret >= 2 && IsPair(m_text.At(caret - 2), m_text.At(caret - 1)) ? 2 : 1;
    SetSelection(SRange{caret - step, step});
  }
  DeleteSelection(QVTextUndo::kBackspace);
}

void QVTextInput::DeleteForward() {
  if (IsReadOnly()) return;
  if (m_selection.length == 0) {
    const int32_t caret = m_selection.start;
    const int32_t length = m_text.GetLength();
    if (caret == length) return Invalidate();
    const int32_t step = caret + 1 < length && IsPair(m_text.At(caret), m_text.At(caret + 1)) ? 2 : 1;
    SetSelection(SRange{caret, step});
  }
  DeleteSelection(QVTextUndo::kForwardDelete);
}

void QVTextInput::SelectRange(const SRange& range) {
  SetSelection(range);
  m_anchor = m_selection.start;
  ScrollCaretIntoView();
  SendNotification(TextSelectionChanged);
  CloseTypingRun();
  Invalidate();
}

void QVTextInput::ReplaceRange(const SRange& range, const QVString& text) {
  // Replacing an empty range writes nothing: an insertion goes in at the range's start.
  if (range.length > 0) {
    m_text.Replace(range, text);
  } else {
    m_text.Insert(std::clamp(range.start, 0, m_text.GetLength()), text);
  }
}

// ---- History ----

std::unique_ptr<QVTextUndo> QVTextInput::CreateUndoRecord() const {
  return std::make_unique<QVTextUndo>(SRange{m_selection.start, 0}, QVString(m_text, m_selection));
}

void QVTextInput::FitRecordRange(QVTextUndo& record) const {
  const int32_t end = m_selection.start + m_selection.length;
  const SRange range = record.GetRange();
  if (range.start < end) record.SetRange(SRange{range.start, end - range.start});
}

void QVTextInput::CommitUndoRecord(std::unique_ptr<QVTextUndo> record) {
  if (!record) return;
  const int32_t kind = record->GetKind();
  if ((kind == QVTextUndo::kBackspace || kind == QVTextUndo::kForwardDelete) && TopUndoKind() == kind) {
    // A run of deletions is one step; its text keeps reading order.
    QVString joined = kind == QVTextUndo::kBackspace ? record->GetString() : m_undo.back()->GetString();
    joined.Append(kind == QVTextUndo::kBackspace ? m_undo.back()->GetString() : record->GetString());
    record->SetString(joined);
    m_undo.pop_back();
  }
  CloseTypingRun();
  FitRecordRange(*record);
  m_undo.push_back(std::move(record));
}

void QVTextInput::CommitRedoRecord(std::unique_ptr<QVTextUndo> record) {
  FitRecordRange(*record);
  m_redo.push_back(std::move(record));
}

void QVTextInput::ApplyRecord(const QVTextUndo& record) {
  ReplaceRange(record.GetRange(), record.GetString());
  SetSelection(SRange{record.GetRange().start, record.GetString().GetLength()});
  m_anchor = m_selection.start;
}

void QVTextInput::CloseTypingRun() {
  const int32_t kind = TopUndoKind();
  if (kind == QVTextUndo::kTyping || kind == QVTextUndo::kBackspace || kind == QVTextUndo::kForwardDelete) {
    m_undo.back()->SetKind(QVTextUndo::kClosed);
  }
}

uint32_t QVTextInput::Undo() {
  if (!CanUndo()) return 0;
  std::unique_ptr<QVTextUndo> step = std::move(m_undo.back());
  m_undo.pop_back();
  SetSelection(step->GetRange());
  std::unique_ptr<QVTextUndo> opposite = CreateUndoRecord();
  ApplyRecord(*step);
  CommitRedoRecord(std::move(opposite));
  Relayout();
  SendNotification(TextChanged);
  ScrollCaretIntoView();
  SendNotification(TextSelectionChanged);
  Invalidate();
  return 1;
}

uint32_t QVTextInput::Redo() {
  if (!CanRedo()) return 0;
  std::unique_ptr<QVTextUndo> step = std::move(m_redo.back());
  m_redo.pop_back();
  SetSelection(step->GetRange());
  std::unique_ptr<QVTextUndo> opposite = CreateUndoRecord();
  ApplyRecord(*step);
  CommitUndoRecord(std::move(opposite));
  Relayout();
  SendNotification(TextChanged);
  ScrollCaretIntoView();
  SendNotification(TextSelectionChanged);
  Invalidate();
  return 1;
}

// ---- Edit commands ----

uint32_t QVTextInput::Copy() {
  QVClipboard* clipboard = Clipboard();
  if (!CanCopy() || !clipboard) return 0;
  clipboard->SetText(std::make_shared<QVString>(m_text, m_selection));
  return 1;
}

uint32_t QVTextInput::Cut() {
  if (IsReadOnly() || Copy() == 0) return 0;
  DeleteSelection(QVTextUndo::kClosed);
  return 1;
}

bool QVTextInput::CanPaste() const {
  if (IsReadOnly()) return false;
  QVClipboard* clipboard = Clipboard();
  if (!clipboard) return false;
  QVString text;
  clipboard->GetText(text);
  return text.GetLength() != 0;
}

uint32_t QVTextInput::Paste() {
  QVClipboard* clipboard = Clipboard();
  if (IsReadOnly() || !clipboard) return 0;
  QVString text;
  clipboard->GetText(text);
  if (text.GetLength() == 0) return 0;
  if (m_singleLine != 0) {
    QVString joined;
    for (const char16_t unit : text.View()) {
      if (unit != u'\r' && unit != u'\n') joined.Append(&unit, 1);
    }
    text = joined;
  }
  InsertText(FilterText(text, true));
  return 1;
}

uint32_t QVTextInput::Clear() {
  if (IsReadOnly()) return 0;
  DeleteSelection(QVTextUndo::kClosed);
  return 1;
}

uint32_t QVTextInput::SelectAll() {
  const SRange all{0, m_text.GetLength()};
  if (m_selection == all) return 1;
  SetSelection(all);
  m_anchor = 0;
  SendNotification(TextSelectionChanged);
  CloseTypingRun();
  Invalidate();
  return 1;
}

uint32_t QVTextInput::OnCommand(QVEvent& event) {
  QVCommandEventParameter command(event);
  const EditCommand which = EditCommandOf(command.GetCommandID());
  if (which == kNoEditCommand) return 0;
  if (command.GetEventID() == static_cast<uint32_t>(CommandQueryEvent.GetID())) {
    const bool can[] = {CanUndo(), CanRedo(), CanCut(), CanCopy(), CanPaste(), CanClear(), true};
    command.SetEnabled(can[which] ? 1 : 0);
    command.WriteToEvent(event);
    return 1;
  }
  if (command.GetEventID() != static_cast<uint32_t>(CommandExecuteEvent.GetID())) return 0;
  switch (which) {
    case kUndo:
      return Undo();
    case kRedo:
      return Redo();
    case kCut:
      return Cut();
    case kCopy:
      return Copy();
    case kPaste:
      return Paste();
    case kClear:
      return Clear();
    default:
      return SelectAll();
  }
}

// ---- Keys ----

bool QVTextInput::IsEditingKey(uint32_t key, uint32_t modifiers) const {
  if (modifiers != 0 && modifiers != kShift) return false;
  return key == kKeyCodeReturn || (key >= kKeyBackspace && key <= kKeyDelete) ||
         (key >= kKeyHome && key <= kKeyDown);
}

uint32_t QVTextInput::OnKey(QVEvent& event) {
  const QVKeyboardEventParameter key(event);
  if (key.GetEventID() == KeyDownEvent.GetID()) return OnKeyDown(key.GetKeyCode(), key.GetModifierKeys());
  if (key.GetEventID() == KeyCharEvent.GetID()) {
    return OnCharacter(static_cast<char16_t>(key.GetCharacter()), key.GetModifierKeys());
  }
  return 0;
}

uint32_t QVTextInput::OnKeyDown(uint32_t key, uint32_t modifiers) {
  if (!IsEditingKey(key, modifiers)) return 0;
  switch (key) {
    case kKeyCodeReturn:
      if (IsReadOnly()) {
        MoveToLineStart(0);
        MoveToNextLine(0);
      } else if (m_singleLine == 0 && m_kind == kPlain) {
        TypeText(QVString(u"\r\n"));
      }
      break;
    case kKeyBackspace:
      Backspace();
      break;
    case kKeyDelete:
      DeleteForward();
      break;
    case kKeyHome:
      MoveToLineStart(modifiers);
      break;
    case kKeyEnd:
      MoveToLineEnd(modifiers);
      break;
    case kKeyLeft:
      MoveToPreviousChar(modifiers);
      break;
    case kKeyRight:
      MoveToNextChar(modifiers);
      break;
    case kKeyUp:
      if (IsNumeric()) {
        StepNumber(1);
      } else {
        MoveToPreviousLine(modifiers);
      }
      break;
    case kKeyDown:
      if (IsNumeric()) {
        StepNumber(-1);
      } else {
        MoveToNextLine(modifiers);
      }
      break;
    default:  // the page keys scroll whole pages
      if (const int32_t lines = std::max(GetContentSize().height / std::max(m_linePitch, 1) - 1, 1);
          lines > 0) {
        SetScrollPosition(
            SPoint{m_scroll.x, m_scroll.y + (key == kKeyPageUp ? -lines : lines) * m_linePitch});
        Invalidate();
      }
      break;
  }
  m_caretShown = true;
  return 1;
}

uint32_t QVTextInput::OnCharacter(char16_t unit, uint32_t modifiers) {
  const bool printable = (unit >= 0x20 && unit <= 0x7E) || unit >= 0x80;
  if (!printable || !IsCharacterAllowed(unit, modifiers)) return 0;
  TypeText(QVString(&unit, 1));
  return 1;
}

bool QVTextInput::PassesKeyOn(const QVEvent& event) const {
  const QVKeyboardEventParameter key(event);
  if (key.GetEventID() != KeyDownEvent.GetID()) return true;
  return !IsEditingKey(key.GetKeyCode(), key.GetModifierKeys());
}

// ---- Caret motion ----

int32_t QVTextInput::BeginMotion(uint32_t modifiers) {
  const int32_t s = m_selection.start;
  const int32_t n = m_selection.length;
  if ((modifiers & kShift) == 0) return s;
  if (n == 0) {
    m_anchor = s;
    return s;
  }
  if (s == m_anchor) return s + n;
  m_anchor = s + n;
  return s;
}

void QVTextInput::SetCaretOffset(int32_t offset, uint32_t modifiers) {
  if ((modifiers & kShift) != 0) {
    SetSelection(SRange{std::min(m_anchor, offset), std::abs(offset - m_anchor)});
  } else {
    m_anchor = offset;
    SetSelection(SRange{offset, 0});
  }
  ScrollCaretIntoView();
  SendNotification(TextSelectionChanged);
  CloseTypingRun();
  Invalidate();
}

void QVTextInput::MoveToPreviousChar(uint32_t modifiers) {
  if ((modifiers & kShift) == 0 && m_selection.length > 0)
    return SetCaretOffset(m_selection.start, modifiers);
  const int32_t p = BeginMotion(modifiers);
  if (p == 0) return Invalidate();
  SetCaretOffset(p - (p >= 2 && IsPair(m_text.At(p - 2), m_text.At(p - 1)) ? 2 : 1), modifiers);
}

void QVTextInput::MoveToNextChar(uint32_t modifiers) {
  if ((modifiers & kShift) == 0 && m_selection.length > 0) {
    return SetCaretOffset(m_selection.start + m_selection.length, modifiers);
  }
  const int32_t p = BeginMotion(modifiers);
  const int32_t length = m_text.GetLength();
  if (p == length) return Invalidate();
  SetCaretOffset(p + (p + 1 < length && IsPair(m_text.At(p), m_text.At(p + 1)) ? 2 : 1), modifiers);
}

void QVTextInput::MoveToPreviousLine(uint32_t modifiers) {
  const int32_t p = BeginMotion(modifiers);
  const int32_t line = LineOfOffset(p);
  if (line <= 1) return SetCaretOffset(0, modifiers);
  const SPoint at = PositionOfOffset(p);
  int32_t target = OffsetAtPosition(SPoint{at.x, m_linePitch * (line - 2) + m_linePitch / 2});
  if (LineOfOffset(target) != line - 1) target = LineStart(line - 1);
  SetCaretOffset(target, modifiers);
}

void QVTextInput::MoveToNextLine(uint32_t modifiers) {
  const int32_t p = BeginMotion(modifiers);
  if (p == m_text.GetLength()) return Invalidate();
  const int32_t line = LineOfOffset(p);
  if (line >= GetLineCount()) return SetCaretOffset(m_text.GetLength(), modifiers);
  const SPoint at = PositionOfOffset(p);
  int32_t target = OffsetAtPosition(SPoint{at.x, m_linePitch * line + m_linePitch / 2});
  if (LineOfOffset(target) != line + 1) target = LineStart(line + 1);
  SetCaretOffset(target, modifiers);
}

void QVTextInput::MoveToLineStart(uint32_t modifiers) {
  SetCaretOffset(LineStart(LineOfOffset(BeginMotion(modifiers))), modifiers);
}

void QVTextInput::MoveToLineEnd(uint32_t modifiers) {
  const int32_t line = LineOfOffset(BeginMotion(modifiers));
  if (line >= GetLineCount()) return SetCaretOffset(m_text.GetLength(), modifiers);
  const int32_t next = LineStart(line + 1);
  int32_t end = next;
  if (next >= 2 && IsPair(m_text.At(next - 2), m_text.At(next - 1))) {
    end = next - 2;
  } else if (next >= 1) {
    end = next - 1;
  }
  SetCaretOffset(end, modifiers);
}

// ---- Focus, pointer and timer ----

void QVTextInput::OnFocus(QVEvent& event) {
  if (event.GetEventID() == FocusOutEvent.GetID()) {
    FinishComposition();
    ValidateNumber(false);
    m_caretShown = false;
    if (m_selection.length != 0) SetSelection(SRange{0, 0});
    Invalidate();
    StopCaretTimer();
    SendNotification(TextInputFocusLost);
  } else if (event.GetEventID() == FocusInEvent.GetID()) {
    SelectAll();
    StartCaretBlink();
    SendNotification(TextInputFocusGained);
  }
}

void QVTextInput::OnLeftButton(QVEvent& event) {
  const std::shared_ptr<QVView> host = GetOwnerView();
  if (!host) return;
  const QVMouseEventParameter mouse(event);
  const SPoint point = mouse.GetPoint();
  const SRect bounds = GetViewBounds();
  const bool inside =
      point.x >= bounds.left && point.x < bounds.right && point.y >= bounds.top && point.y < bounds.bottom;
  const int32_t id = event.GetEventID();
  if (IsOneOfEvents(id, {&MouseLeftDownEvent, &MouseLeftDoubleClickEvent})) {
    if (!inside || m_dragging) return;
    m_dragging = true;
    host->SetCapture();
    const int32_t offset = OffsetAtPosition(ViewToContent(point));
    if (id == MouseLeftDoubleClickEvent.GetID()) {
      // A double-click selects the word, and the drag that follows grows by whole words.
      m_selectingWords = true;
      const SRange word = WordRangeAt(offset);
      if (word == m_selection) return;
      m_anchor = word.start;
      return SelectAndShow(word);
    }
    host->SetFocus();
    if ((mouse.GetModifierKeys() & kShift) != 0) {
      ExtendToClick(offset);
    } else if (!(m_selection == SRange{offset, 0})) {
      m_anchor = offset;
      SelectAndShow(SRange{offset, 0});
    }
    m_caretShown = true;
    StopCaretTimer();
  } else if (id == MouseLeftUpEvent.GetID() && m_dragging) {
    host->ReleaseCapture();
    m_dragging = false;
    m_selectingWords = false;
    StartCaretBlink();
  }
}

void QVTextInput::ExtendToClick(int32_t c) {
  const int32_t s = m_selection.start;
  const int32_t e = s + m_selection.length;
  // The end farther from the click stays.
  if (c < s || (c <= e && c - s < e - c)) {
    m_anchor = e;
    SelectAndShow(SRange{c, e - c});
  } else {
    m_anchor = s;
    SelectAndShow(SRange{s, c - s});
  }
}

void QVTextInput::SelectAndShow(const SRange& range) {
  SetSelection(range);
  ScrollCaretIntoView();
  SendNotification(TextSelectionChanged);
  CloseTypingRun();
  Invalidate();
}

void QVTextInput::OnMouseMove(QVEvent& event) {
  if (!m_dragging || event.GetEventID() != MouseMoveEvent.GetID()) return;
  int32_t c = OffsetAtPosition(ViewToContent(QVMouseEventParameter(event).GetPoint()));
  if (m_selectingWords) {
    const SRange word = WordRangeAt(c);
    c = m_anchor < c ? word.start + word.length : word.start;
  }
  SRange range = m_anchor < c ? SRange{m_anchor, c - m_anchor} : SRange{c, m_anchor - c};
  if (m_anchor >= c && m_selectingWords) range.length += WordRangeAt(m_anchor).length;
  if (range == m_selection) return;
  SelectAndShow(range);
}

int32_t QVTextInput::CharacterClass(char16_t c) {
  if (c == u'\n' || c == u'\f' || c == u'\r') return 1;
  if (c == u' ' || c == u'\t') return 2;
  if (c < 0x20 || c == 0x7F) return 0;
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
      (c >= 0xC0 && c <= 0x24F)) {
    return 3;
  }
  if ((c >= 0x21 && c <= 0x7E) || (c >= 0xA0 && c <= 0x2AF)) return 4;
  if (c >= 0xFF66 && c <= 0xFF9F) return 5;
  if (c >= 0x3041 && c <= 0x3096) return 6;
  if ((c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC) return 7;
  if ((c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
      (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xF900 && c <= 0xFAFF)) {
    return 8;
  }
  if (c == 0x3000) return 9;
  if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return 10;
  return c >= 0x2000 ? 11 : 12;
}

SRange QVTextInput::WordRangeAt(int32_t offset) const {
  const int32_t length = m_text.GetLength();
  if (offset >= length) return {length, 0};
  offset = std::max(offset, 0);
  const int32_t k = CharacterClass(m_text.At(offset));
  if (k == 0 || k == 4 || k == 12) return {offset, 1};
  if (k == 1)
    return {offset,
            m_text.At(offset) == u'\r' && offset + 1 < length && m_text.At(offset + 1) == u'\n' ? 2 : 1};
  int32_t start = offset;
  int32_t end = offset + 1;
  while (start > 0 && CharacterClass(m_text.At(start - 1)) == k) --start;
  while (end < length && CharacterClass(m_text.At(end)) == k) ++end;
  return {start, end - start};
}

void QVTextInput::OnMouseWheel(QVEvent& event) {
  const int32_t notches = QVMouseEventParameter(event).GetWheelNotches();
  if (notches == 0) return;
  SetScrollPosition(SPoint{m_scroll.x, m_scroll.y - notches * m_linePitch});
  Invalidate();
}

void QVTextInput::OnTimer(QVEvent&) {
  if (!m_caretBlinking) return;
  if (!m_active && m_selection.length != 0) {
    m_caretShown = true;
    return;
  }
  m_caretShown = IsReadOnly() || !m_caretShown;
  Invalidate();
}

// ---- Host services ----

void QVTextInput::Invalidate() const {
  if (const std::shared_ptr<QVView> host = GetOwnerView()) host->Invalidate();
}

void QVTextInput::SendNotification(const QVNamedIdentifier& id) const {
  if (const std::shared_ptr<QVView> host = GetOwnerView())
    host->SendCommand(static_cast<uint32_t>(id.GetID()));
}

void QVTextInput::StartCaretBlink() {
  const std::shared_ptr<QVView> host = GetOwnerView();
  if (!host || m_caretBlinking) return;
  host->KillTimer(static_cast<uint32_t>(CaretTimer.GetID()));
  host->SetTimer(static_cast<uint32_t>(CaretTimer.GetID()),
                 QVTimeSecond::FromMilliseconds(kBlinkMilliseconds));
  m_caretBlinking = true;
}

void QVTextInput::StopCaretTimer() {
  m_caretBlinking = false;
  if (const std::shared_ptr<QVView> host = GetOwnerView())
    host->KillTimer(static_cast<uint32_t>(CaretTimer.GetID()));
}

SRect QVTextInput::GetViewBounds() const {
  const std::shared_ptr<QVView> host = GetOwnerView();
  return host ? host->GetBounds() : SRect{0, 0, 0, 0};
}

}  // namespace Quivane
