#include <algorithm>
#include <cmath>

#include "appcore/QVEvent.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "gui/controls/QVTextInput.h"
#include "gui/view/QVView.h"

namespace Quivane {

namespace {

enum InputMethodKind : int32_t {
  kInputMethodCommit = 1,
  kInputMethodUpdate = 2,
  kInputMethodEnd = 3,
  kInputMethodCancel = 4,
  kInputMethodEnabledQuery = 5,
  kInputMethodComposingQuery = 6,
  kInputMethodCompositionRangeQuery = 7,
  kInputMethodFontQuery = 8,
  kInputMethodRectQuery = 9,
  kInputMethodTextQuery = 11,
  kInputMethodTargetRangeQuery = 12,
};

constexpr char16_t kConvertingClause = 2;

SRange RangeOf(const QVInputMethodEventParameter& parameter) {
  SRange range;
  parameter.GetRange(range.start, range.length);
  return range;
}

}  // namespace

void QVTextInput::OnInputMethod(QVEvent& event) {
  QVInputMethodEventParameter parameter(event);
  int32_t handled = 1;
  switch (QVInputMethodEventParameter::RequestKindOfEventId(event.GetEventID())) {
    case kInputMethodCommit:
      CommitComposition(parameter.GetText(), RangeOf(parameter));
      break;
    case kInputMethodUpdate:
      UpdateComposition(parameter.GetText(), parameter.GetSecondText(), RangeOf(parameter));
      break;
    case kInputMethodEnd:
      EndComposition();
      break;
    case kInputMethodCancel:
      CancelComposition();
      break;
    case kInputMethodEnabledQuery:
      handled = IsInputMethodEnabled() ? 1 : 0;
      break;
    case kInputMethodComposingQuery:
      handled = IsComposing() ? 1 : 0;
      break;
    case kInputMethodCompositionRangeQuery:
      parameter.SetRange(m_composition.start, m_composition.length);
      break;
    case kInputMethodFontQuery:
      parameter.SetFont(m_font);
      break;
    case kInputMethodRectQuery:
      parameter.SetRectangle(GetRangeWindowRect(RangeOf(parameter)));
      break;
    case kInputMethodTextQuery: {
      const SRange range = RangeOf(parameter);
      QVString text;
      handled = TextOfRange(range.start, range.length, text) ? 1 : 0;
      if (handled != 0) parameter.SetText(text);
      break;
    }
    case kInputMethodTargetRangeQuery: {
      const SRange target = GetTargetRange();
      parameter.SetRange(target.start, target.length);
      break;
    }
    default:
      handled = 0;
  }
  parameter.SetAnswer(handled);
  parameter.WriteToEvent(event);
}

bool QVTextInput::TextOfRange(int32_t start, int32_t length, QVString& text) const {
  const int32_t total = m_text.GetLength();
  if (start < 0 || start > total) return false;
  const int32_t clipped = std::min(length, total - start);
  if (clipped <= 0) return false;
  text = QVString(m_text, SRange{start, clipped});
  return true;
}

SRect QVTextInput::GetRangeWindowRect(const SRange& range) const {
  SPoint corner = ContentToView(PositionOfOffset(range.start));
  const int32_t advance = MeasureUnits(range.start, range.length);
  SSize size{advance, m_linePitch};
  if (IsVertical()) {
    corner.x -= 2 * m_inset.x + m_linePitch + 1;
    size = SSize{m_linePitch, advance};
  } else {
    corner.y += m_inset.y;
  }
  if (const std::shared_ptr<QVView> owner = m_owner.lock()) {
    const SPointD window = owner->ConvertToWindow(SPointD{double(corner.x), double(corner.y)});
    corner = SPoint{static_cast<int32_t>(std::floor(window.x)), static_cast<int32_t>(std::floor(window.y))};
  }
  return SRect{corner.x, corner.y, corner.x + size.width, corner.y + size.height};
}

SRange QVTextInput::GetTargetRange() const {
  if (!IsComposing() || m_composition.start + m_composition.length != m_selection.start) return m_selection;
  int32_t start = m_composition.start;
  for (int32_t i = 0; i + 1 < m_clauses.GetLength(); i += 2) {
    const int32_t length = m_clauses.At(i);
    if (m_clauses.At(i + 1) == kConvertingClause) return SRange{start, length};
    start += length;
  }
  return m_selection;
}

uint32_t QVTextInput::UpdateComposition(const QVString& text, const QVString& clauses, const SRange& cursor) {
  if (!IsComposing()) {
    std::unique_ptr<QVTextUndo> record = CreateUndoRecord();
    record->SetKind(QVTextUndo::kComposition);
    CommitUndoRecord(std::move(record));
    m_redo.clear();
  }
  const QVString filtered = FilterText(text, false);
  const SRange target = IsComposing() ? m_composition : m_selection;
  const bool changes = !IsComposing() || !(QVString(m_text, target) == filtered);
  if (changes) {
    ReplaceRange(target, filtered);
    Relayout();
    SendNotification(TextChanged);
  }
  m_clauses = clauses;
  m_composition = SRange{target.start, filtered.GetLength()};
  SetSelection(SRange{target.start + cursor.start, cursor.length});
  m_anchor = m_selection.start;
  ScrollCaretIntoView();
  SendNotification(TextSelectionChanged);
  if (cursor.length == 0) m_caretShown = true;
  Invalidate();
  return 1;
}

uint32_t QVTextInput::CommitComposition(const QVString& text, const SRange& range) {
  if (IsReadOnly()) return 1;
  SRange target = range;
  if (IsComposing()) {
    target = m_composition;
    m_composition = SRange{0, 0};
  }
  const bool composing = TopUndoKind() == QVTextUndo::kComposition;
  std::unique_ptr<QVTextUndo> record;
  if (!composing) {
    SetSelection(target);
    target = m_selection;
    record = CreateUndoRecord();
  }
  QVString filtered = FilterText(text, true);
  if (!FitsLengthLimit(target, filtered)) filtered = QVString();
  ReplaceRange(target, filtered);
  ApplyLengthLimit();
  AfterTextEdit(SRange{target.start + filtered.GetLength(), 0});
  CloseTypingRun();
  if (composing) {
    // The step now covers the committed text and still holds what the composition replaced;
    // its range is set, not only grown, so that an empty commit leaves a plain insertion.
    m_undo.back()->SetRange(SRange{target.start, filtered.GetLength()});
    ExtendTopRecord(QVTextUndo::kClosed, nullptr);
    if (m_undo.back()->IsEmpty()) PopUndoRecord();
  } else {
    CommitUndoRecord(std::move(record));
    m_redo.clear();
  }
  Invalidate();
  return 1;
}

uint32_t QVTextInput::EndComposition() {
  if (!IsComposing()) return 1;
  const SRange composition = m_composition;
  if (m_kind == kKatakana) return CommitComposition(QVString(m_text, composition), composition);
  m_composition = SRange{0, 0};
  m_clauses = QVString();
  if (TopUndoKind() == QVTextUndo::kComposition) {
    ExtendTopRecord(QVTextUndo::kClosed, &composition);
    if (m_undo.back()->IsEmpty()) PopUndoRecord();
  }
  Invalidate();
  return 1;
}

uint32_t QVTextInput::CancelComposition() {
  if (!IsComposing()) return 1;
  const SRange composition = m_composition;
  m_composition = SRange{0, 0};
  m_clauses = QVString();
  m_text.Delete(composition);
  AfterTextEdit(SRange{composition.start, 0});
  CloseTypingRun();
  if (TopUndoKind() == QVTextUndo::kComposition) {
    // The composition took the place of the selection it began over, and is now gone: the
    // step puts that text back at the caret rather than over the text that follows.
    m_undo.back()->SetRange(SRange{composition.start, 0});
    ExtendTopRecord(QVTextUndo::kClosed, nullptr);
    if (m_undo.back()->IsEmpty()) PopUndoRecord();
  }
  Invalidate();
  return 1;
}

void QVTextInput::FinishComposition() {
  if (IsComposing()) EndComposition();
}

bool QVTextInput::ExtendTopRecord(int32_t kind, const SRange* range) {
  if (m_undo.empty()) return false;
  QVTextUndo& record = *m_undo.back();
  record.SetKind(kind);
  if (range != nullptr) {
    const int32_t start = record.GetRange().start;
    const int32_t end = range->start + range->length;
    if (start < end) record.SetRange(SRange{start, end - start});
  }
  return true;
}

}  // namespace Quivane
