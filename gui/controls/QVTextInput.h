#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "foundation/SRange.h"
#include "gui/controls/QVTextUndo.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

class QVEvent;
class QVGraphicContext;
class QVView;

// Notifications the engine sends to its host view as command events with these ids.
extern const QVNamedIdentifier TextInputFocusGained;
extern const QVNamedIdentifier TextInputFocusLost;
extern const QVNamedIdentifier TextChanged;
extern const QVNamedIdentifier TextSelectionChanged;
extern const QVNamedIdentifier TextScrolled;
extern const QVNamedIdentifier TextLayoutChanged;
// The timer the caret blinks on.
extern const QVNamedIdentifier CaretTimer;

// The editing engine behind an edit box: one text with its caret and selection, its lines,
// its own undo and redo history, the input kind that filters what is typed and checks
// numbers against bounds, and its drawing. It has no window; the host view gives it a frame,
// passes its events on and is reached back through a weak link for redraws, capture, focus,
// timers and notifications. Without a host those do nothing.
//
// Offsets and lengths count UTF-16 units; caret motion and deletion keep a surrogate pair
// and a CR LF pair together.
class QVTextInput {
 public:
  enum Kind : int32_t {
    kPlain = 0,
    kSignedInteger = 1,
    kUnsignedInteger = 2,
    kSignedReal = 3,
    kUnsignedReal = 4,
    kName = 5,
    kFileName = 6,
    kPassword = 7,
    kDigitsAndPlus = 8,
    kKatakana = 9,
    kReadOnly = 10,
  };
  enum Alignment : int32_t { kStart = 0, kEnd = 1, kCentre = 2 };

  QVTextInput();
  QVTextInput(const QVTextInput&) = delete;
  QVTextInput& operator=(const QVTextInput&) = delete;
  virtual ~QVTextInput();

  // ---- Text and settings ----
  // Replaces the text (cut to the length limit, a number held in its bounds) without an undo
  // step; the caret goes to 0.
  void SetText(const QVString& text);
  QVString GetText() const { return m_text; }
  const QVString& GetTextRef() const { return m_text; }
  // What is measured and drawn: one "*" per unit for passwords, else the text.
  const QVString& GetDisplayText() const;
  void SetFont(const QVFont& font);
  const QVFont& GetFontRef() const { return m_font; }
  bool IsVertical() const { return (m_font.GetStyle() & QVFont::kStyleVertical) != 0; }
  void SetTextColor(const QVRGBColor& colour) { m_textColour = colour; }
  const QVRGBColor& GetTextColor() const { return m_textColour; }
  void SetAlignment(int32_t alignment);
  int32_t GetAlignment() const { return m_alignment; }
  void SetKind(int32_t kind) { m_kind = kind; }
  int32_t GetKind() const { return m_kind; }
  bool IsNumeric() const { return m_kind >= kSignedInteger && m_kind <= kUnsignedReal; }
  bool IsReadOnly() const { return m_kind == kReadOnly; }
  void SetMaxLength(int32_t length) { m_maxLength = length; }
  int32_t GetMaxLength() const { return m_maxLength; }
  void SetMinimum(const QVRational& value) { m_minimum = value; }
  const QVRational& GetMinimum() const { return m_minimum; }
  void SetMaximum(const QVRational& value) { m_maximum = value; }
  const QVRational& GetMaximum() const { return m_maximum; }
  // Both ends are clamped into the text.
  void SetSelection(const SRange& range);
  const SRange& GetSelection() const { return m_selection; }
  // The host lays the text out again after changing it.
  void SetSingleLine(int32_t singleLine) { m_singleLine = singleLine; }
  int32_t IsSingleLine() const { return m_singleLine; }
  void SetLineGap(int32_t gap);
  int32_t GetLineGap() const { return m_lineGap; }
  void SetActive(bool active) { m_active = active; }
  // Units other than CR, LF and FF, a surrogate pair counting once.
  int32_t CountCharacters() const;
  int32_t SetUnmodified();
  bool IsModified() const { return static_cast<int32_t>(m_undo.size()) != m_savedDepth; }
  void ResetHistory();

  // ---- Numbers ----
  // Holds a number outside the bounds at the nearer bound, and writes an empty or unreadable
  // text as its value; with `beep` a correction sounds. 1 when nothing needed correcting.
  int32_t ValidateNumber(bool beep);
  // Steps the number by one (reals by a tenth) inside the bounds, as one undo step.
  void StepNumber(int32_t delta);
  bool IsCharacterAllowed(char16_t unit, uint32_t modifiers) const;
  // The text cleaned for the kind; `final` for pasted or committed text.
  QVString FilterText(const QVString& text, bool final) const;
  bool CanInsert(const QVString& text) const;

  // ---- Host and geometry ----
  void SetOwnerView(const std::shared_ptr<QVView>& view) { m_owner = view; }
  std::shared_ptr<QVView> GetOwnerView() const { return m_owner.lock(); }
  void SetFrame(const SRect& frame) { m_frame = frame; }
  const SRect& GetFrame() const { return m_frame; }
  void SetViewOffset(const SPoint& offset) { m_viewOffset = offset; }
  const SPoint& GetViewOffset() const { return m_viewOffset; }
  // The frame less the inset on each side.
  SSize GetContentSize() const;
  SSize GetTextExtent() const { return m_extent; }
  void SetScrollPosition(const SPoint& position);
  const SPoint& GetScrollPosition() const { return m_scroll; }
  int32_t GetLinePitch() const { return m_linePitch; }
  int32_t GetLineCount() const { return static_cast<int32_t>(m_lineStarts.size()); }
  // Lines count from 1; an offset at a line's start belongs to that line.
  int32_t LineOfOffset(int32_t offset) const;
  // The text length past the last line.
  int32_t LineStart(int32_t line) const;
  void Relayout();
  // Content coordinates of an offset, and the offset nearest to a content point.
  SPoint PositionOfOffset(int32_t offset) const;
  int32_t OffsetAtPosition(const SPoint& point) const;

  // ---- Events from the host ----
  void OnDraw(QVEvent& event);
  void OnMouseMove(QVEvent& event);
  void OnLeftButton(QVEvent& event);
  void OnMouseWheel(QVEvent& event);
  // 1 when the key or character was the engine's.
  uint32_t OnKey(QVEvent& event);
  void OnFocus(QVEvent& event);
  void OnTimer(QVEvent& event);
  // Answers and performs the seven edit commands; 0 for any other event.
  uint32_t OnCommand(QVEvent& event);
  // Performs or answers one of the twelve input-method events and writes the answer back.
  void OnInputMethod(QVEvent& event);
  // Whether a key may go on to the window's shortcut handling.
  bool PassesKeyOn(const QVEvent& event) const;

  // ---- Edit commands ----
  uint32_t Undo();
  uint32_t Redo();
  uint32_t Cut();
  uint32_t Copy();
  uint32_t Paste();
  uint32_t Clear();
  uint32_t SelectAll();
  bool CanUndo() const { return !IsReadOnly() && !m_undo.empty(); }
  bool CanRedo() const { return !IsReadOnly() && !m_redo.empty(); }
  bool CanCut() const { return !IsReadOnly() && CanCopy(); }
  bool CanCopy() const { return m_kind != kPassword && m_selection.length > 0; }
  bool CanPaste() const;
  bool CanClear() const { return !IsReadOnly() && m_selection.length > 0; }

  // ---- Editing ----
  // Replaces the selection with the text as one undo step.
  void InsertText(const QVString& text);
  // As InsertText; successive typing merges into one undo step.
  void TypeText(const QVString& text);
  void Backspace();
  void DeleteForward();
  void SelectRange(const SRange& range);
  // The run of units of the same class around an offset (a word, a run of blanks); a
  // punctuation or control unit alone; (length, 0) past the end.
  SRange WordRangeAt(int32_t offset) const;

  // ---- Input-method composition ----
  // The composition is ordinary text in place, replaced on every update; a whole composition
  // is one undo step. `clauses` holds (length, style) unit pairs, style 2 the converted clause.
  uint32_t UpdateComposition(const QVString& text, const QVString& clauses, const SRange& cursor);
  uint32_t CommitComposition(const QVString& text, const SRange& range);
  // The composition stays as typed text.
  uint32_t EndComposition();
  // The composition text is removed.
  uint32_t CancelComposition();
  void FinishComposition();
  bool IsInputMethodEnabled() const { return !IsReadOnly(); }
  bool IsComposing() const { return m_composition.length > 0; }
  const SRange& GetCompositionRange() const { return m_composition; }
  const QVString& GetClauses() const { return m_clauses; }
  // Where a range's text stands, in window coordinates, for the input method's windows.
  SRect GetRangeWindowRect(const SRange& range) const;
  // The clause being converted when the caret ends the composition, else the selection.
  SRange GetTargetRange() const;

  // ---- Caret motion (modifier Shift extends the selection) ----
  void MoveToPreviousChar(uint32_t modifiers);
  void MoveToNextChar(uint32_t modifiers);
  void MoveToPreviousLine(uint32_t modifiers);
  void MoveToNextLine(uint32_t modifiers);
  void MoveToLineStart(uint32_t modifiers);
  void MoveToLineEnd(uint32_t modifiers);

 private:
  uint32_t OnKeyDown(uint32_t key, uint32_t modifiers);
  uint32_t OnCharacter(char16_t unit, uint32_t modifiers);
  bool IsEditingKey(uint32_t key, uint32_t modifiers) const;
  // The moving end after Shift handling; Shift with an empty selection anchors at the caret.
  int32_t BeginMotion(uint32_t modifiers);
  void SetCaretOffset(int32_t offset, uint32_t modifiers);
  // Shift+click: the selection grows or shrinks to the click, keeping its farther end.
  void ExtendToClick(int32_t offset);
  void SelectAndShow(const SRange& range);
  static int32_t CharacterClass(char16_t unit);
  void DeleteSelection(int32_t kind);
  // The text alone changes: no layout, history or notification.
  void ReplaceRange(const SRange& range, const QVString& text);
  // The text replaced as the history's steps are made and merged.
  std::unique_ptr<QVTextUndo> CreateUndoRecord() const;
  void CommitUndoRecord(std::unique_ptr<QVTextUndo> record);
  void CommitRedoRecord(std::unique_ptr<QVTextUndo> record);
  void FitRecordRange(QVTextUndo& record) const;
  void ApplyRecord(const QVTextUndo& record);
  int32_t TopUndoKind() const { return m_undo.empty() ? QVTextUndo::kClosed : m_undo.back()->GetKind(); }
  void CloseTypingRun();
  // Gives the newest record a kind and stretches it to the end of `range` when given.
  bool ExtendTopRecord(int32_t kind, const SRange* range);
  void PopUndoRecord() { m_undo.pop_back(); }
  // What the text-query event answers for a range clipped into the text.
  bool TextOfRange(int32_t start, int32_t length, QVString& text) const;
  void ApplyLengthLimit();
  // After the text changed: lays it out, announces it, puts the selection (and the anchor at
  // its start) where the edit left it and brings the caret into view.
  void AfterTextEdit(const SRange& selection);
  void ClampNumber();
  bool FitsLengthLimit(const SRange& range, const QVString& text) const;
  void ReplaceWholeText(const QVString& text);
  // Parsing and writing numbers.
  bool ParseNumber(QVRational& value) const;
  bool HasBounds() const;
  QVString FormatNumber(const QVRational& value, const char* realFormat) const;
  // Layout.
  void UpdateLinePitch();
  int32_t GetLineExtent() const;
  int32_t MeasureUnits(int32_t start, int32_t count) const;
  int32_t LineOffsetAlong(int32_t line) const;
  void ClampScroll();
  void ScrollCaretIntoView();
  SPoint ContentToView(const SPoint& point) const;
  SPoint ViewToContent(const SPoint& point) const;
  SRect GetViewBounds() const;
  // Host services.
  void Invalidate() const;
  void SendNotification(const QVNamedIdentifier& id) const;
  void StartCaretBlink();
  void StopCaretTimer();

  QVString m_text;
  mutable QVString m_displayText;
  QVFont m_font;
  QVRGBColor m_textColour;
  int32_t m_alignment = kStart;
  int32_t m_kind = kPlain;
  QVRational m_minimum;
  QVRational m_maximum;
  int32_t m_maxLength = 0;
  int32_t m_singleLine = 1;
  bool m_active = true;
  bool m_caretShown = false;
  bool m_dragging = false;
  bool m_selectingWords = false;
  int32_t m_linePitch = 1;
  std::vector<int32_t> m_lineStarts{0};
  SRange m_selection;
  int32_t m_anchor = 0;
  SRect m_frame{0, 0, 0, 0};
  SPoint m_scroll;
  SSize m_extent;
  SPoint m_viewOffset;
  std::weak_ptr<QVView> m_owner;
  QVRGBColor m_selectionColour = QVRGBColor::From8(160, 200, 255);
  QVRGBColor m_inactiveSelectionColour = QVRGBColor::From8(200, 200, 200);
  QVRGBColor m_caretColour;
  QVChannel m_opacity = QVChannel::From8(255);
  SPoint m_inset{3, 3};
  int32_t m_scrollMargin = 2;
  int32_t m_lineGap = 3;
  int32_t m_caretWidth = 2;
  bool m_caretBlinking = false;
  SRange m_composition{0, 0};
  QVString m_clauses;
  std::vector<std::unique_ptr<QVTextUndo>> m_undo;
  std::vector<std::unique_ptr<QVTextUndo>> m_redo;
  int32_t m_savedDepth = 0;
};

}  // namespace Quivane
