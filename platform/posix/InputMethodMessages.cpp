#include "platform/posix/InputMethodMessages.h"

#include <algorithm>
#include <cstring>

#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/NativeWindowState.h"

namespace Quivane::Legacy {

namespace {

constexpr uint32_t kFontBold = 0x01;
constexpr uint32_t kFontItalic = 0x02;
constexpr uint32_t kFontUnderline = 0x04;
constexpr uint32_t kFontStrikeOut = 0x08;
constexpr uint32_t kFontVertical = 0x10;
constexpr uint8_t kCharsetGb2312 = 134;

// One message's requests to the window, all in one record: a range one request answers is
// the next one's input unless it is set anew.
class Requests {
 public:
  explicit Requests(SNativeWindow* window) : m_window(window) {}

  int32_t Ask(int32_t kind) {
    m_record.kind = kind;
    m_record.value = 0;
    if (m_window) CallGuarded(m_window->callbacks.OnInputMethod, m_window, &m_record);
    return m_record.value;
  }
  void SetRange(int32_t start, int32_t length) {
    m_record.wide = static_cast<uint32_t>(start) | static_cast<uint64_t>(static_cast<uint32_t>(length)) << 32;
  }
  int32_t Start() const { return static_cast<int32_t>(m_record.wide & 0xFFFFFFFFu); }
  int32_t Length() const { return static_cast<int32_t>(m_record.wide >> 32); }
  SNativeImeParam& Record() { return m_record; }
  bool IsVertical() const { return (m_record.font.GetStyle() & kFontVertical) != 0; }
  // Where the input method's window goes: the caret's right edge in vertical writing.
  int32_t AnchorX() const { return IsVertical() ? m_record.rect.right : m_record.rect.left; }

 private:
  SNativeWindow* m_window;
  SNativeImeParam m_record;
};

int32_t PointsToHeight(int32_t pixelsPerInch, double points) {
  return -static_cast<int32_t>(pixelsPerInch * points / 72.0);
}

SImeFontRecord FontOf(const QVFont& font, const QVInputMethodContext& context) {
  SImeFontRecord record;
  const uint32_t style = font.GetStyle();
  record.height = PointsToHeight(context.GetPixelsPerInchY(), font.GetSizeValue());
  record.faceName = font.GetFamily();
  if (style & kFontVertical) {
    record.escapement = 2700;
    if (record.faceName.GetLength() > 0 && record.faceName.At(0) != u'@') record.faceName.Insert(0, u"@", 1);
  }
  record.weight = (style & kFontBold) ? 700 : 400;
  record.italic = (style & kFontItalic) ? 1 : 0;
  record.underline = (style & kFontUnderline) ? 1 : 0;
  record.strikeOut = (style & kFontStrikeOut) ? 1 : 0;
  const uint8_t charset = context.GetTextCharset();
  record.charSet = charset == kCharsetGb2312 ? 0 : charset;
  return record;
}

uint16_t ClauseStyle(uint8_t attribute) {
  if (attribute == kImeAttrConverted) return 1;
  if (attribute == kImeAttrTargetConverted) return 2;
  return 3;
}

void PutLittleEndian(std::vector<uint8_t>& buffer, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) buffer[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLittleEndian(const std::vector<uint8_t>& buffer, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(buffer[at + static_cast<size_t>(i)]) << (8 * i);
  return value;
}

int64_t Reconvert(Requests& ask, uint32_t request, std::vector<uint8_t>* buffer) {
  ask.SetRange(0, 0);
  ask.Ask(12);
  const int32_t length = ask.Length();
  if (length <= 0) return 0;
  if (request == kImeConfirmReconvertString)
    return buffer && buffer->size() >= 8 && GetLittleEndian(*buffer, 8) >= static_cast<uint32_t>(length) ? 1
                                                                                                         : 0;
  const int64_t size = static_cast<int64_t>(length) * 2 + kImeReconvertHeaderSize + 2;
  if (!buffer) return size;
  if (static_cast<int64_t>(buffer->size()) < size) return 0;
  const uint32_t header[8] = {
      static_cast<uint32_t>(size),   0, static_cast<uint32_t>(length), kImeReconvertHeaderSize,
      static_cast<uint32_t>(length), 0, static_cast<uint32_t>(length), 0};
  for (size_t i = 0; i < 8; ++i) PutLittleEndian(*buffer, i * 4, header[i]);
  ask.Ask(11);
  const QVString& text = ask.Record().text;
  if (text.GetLength() < length) return 0;
  for (int32_t i = 0; i <= length; ++i) {
    const char16_t unit = i < length ? text.At(i) : 0;
    (*buffer)[kImeReconvertHeaderSize + 2 * static_cast<size_t>(i)] = static_cast<uint8_t>(unit);
    (*buffer)[kImeReconvertHeaderSize + 2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(unit >> 8);
  }
  return size;
}

int64_t QueryCharPosition(SNativeWindow* window, Requests& ask, std::vector<uint8_t>* buffer) {
  if (!buffer || buffer->size() < kImeCharPositionSize || GetLittleEndian(*buffer, 0) < kImeCharPositionSize)
    return 0;
  ask.Ask(6);
  ask.SetRange(0, 0);
  ask.Ask(7);
  const int32_t compositionStart = ask.Start();
  ask.SetRange(0, 0);
  ask.Ask(12);
  int32_t selectionStart = ask.Start();
  if (ask.Length() == 0 && compositionStart < selectionStart) {
    selectionStart = compositionStart;
    ask.SetRange(selectionStart, 0);
  }
  ask.Ask(9);
  const SRect rect = ask.Record().rect;
  ask.Ask(8);
  int32_t x = 0, y = 0;
  NativeWindowClientToScreen(window, x, y, ask.AnchorX(), rect.top);
  SRect document;
  NativeWindowGetFrame(window, document);
  const int32_t lineHeight = ask.IsVertical() ? rect.right - rect.left : rect.bottom - rect.top;
  const uint32_t fields[8] = {static_cast<uint32_t>(std::max(0, selectionStart - compositionStart)),
                              static_cast<uint32_t>(x),
                              static_cast<uint32_t>(y),
                              static_cast<uint32_t>(lineHeight),
                              static_cast<uint32_t>(document.left),
                              static_cast<uint32_t>(document.top),
                              static_cast<uint32_t>(document.right),
                              static_cast<uint32_t>(document.bottom)};
  for (size_t i = 0; i < 8; ++i) PutLittleEndian(*buffer, 4 + i * 4, fields[i]);
  return 1;
}

}  // namespace

int64_t OnImeStartComposition(SNativeWindow* window, QVInputMethodContext* context) {
  Requests ask(window);
  if (ask.Ask(5) == 0) return 0;
  if (ask.Ask(6) != 0) ask.Ask(3);
  ask.SetRange(0, 0);
  ask.Ask(12);
  const bool haveFont = ask.Ask(8) != 0;
  if (haveFont && context) context->SetCompositionFont(FontOf(ask.Record().font, *context));
  if (ask.Ask(9) != 0 && context) context->SetCompositionPoint(ask.AnchorX(), ask.Record().rect.top);
  return 1;
}

int64_t OnImeEndComposition(SNativeWindow* window, QVInputMethodContext* context) {
  Requests ask(window);
  const bool accepted = ask.Ask(5) != 0;
  if (ask.Ask(6) != 0)
    ask.Ask(accepted ? 3 : 4);
  else if (!accepted)
    return 0;
  if (context) {
    context->SetCompositionDefault();
    SImeFontRecord font;
    font.height = PointsToHeight(context->GetPixelsPerInchY(), 12);
    font.charSet = context->GetTextCharset();
    context->SetCompositionFont(font);
  }
  return accepted ? 1 : 0;
}

int64_t OnImeComposition(SNativeWindow* window, QVInputMethodContext* context, uint32_t flags) {
  Requests ask(window);
  const bool accepted = ask.Ask(5) != 0;
  bool committed = false;
  if (flags & kImeResultString) {
    const bool holds = ask.Ask(6) != 0;
    if (!holds && !accepted) return 1;
    ask.SetRange(0, 0);
    ask.Ask(holds ? 7 : 12);
    QVString result;
    if (context) context->GetResultString(result);
    ask.Record().text = result;
    ask.Ask(1);
    committed = true;
  }
  if (!accepted) {
    OnImeEndComposition(window, context);
    return committed ? 1 : 0;
  }
  const uint32_t parts = kImeCompositionString | kImeCompositionAttributes | kImeCompositionClauses;
  SImeComposition composition;
  if ((flags & parts) != parts || !context || !context->GetComposition(composition)) {
    if (ask.Ask(6) != 0) ask.Ask(4);
    return 1;
  }
  const int32_t length = composition.text.GetLength();
  const int32_t cursor = (flags & kImeCursorPosition) ? composition.cursor : length;
  ask.SetRange(length, 0);
  QVString records;
  const std::vector<int32_t>& clauses = composition.clauses;
  for (size_t i = 1; i < clauses.size(); ++i) {
    const int32_t start = clauses[i - 1], end = clauses[i];
    if (end == 0 || start >= length) break;
    const uint8_t attribute = static_cast<size_t>(start) < composition.attributes.size()
                                  ? composition.attributes[static_cast<size_t>(start)]
                                  : 0;
    const char16_t record[2] = {static_cast<char16_t>(end - start), ClauseStyle(attribute)};
    records.Append(record, 2);
    if (attribute == kImeAttrTargetNotConverted) ask.SetRange(start, end - start);
    if (attribute == kImeAttrInput && start <= cursor && cursor <= end) ask.SetRange(cursor, 0);
  }
  ask.Record().text = composition.text;
  ask.Record().secondText = records;
  ask.Ask(2);
  return 1;
}

int64_t OnImeSetContext(SNativeWindow* window, uint64_t& showFlags) {
  Requests ask(window);
  // The window draws the composition itself; the input method keeps its candidate windows.
  if (ask.Ask(5) != 0) showFlags &= ~(kImeShowCompositionWindow | kImeShowGuideLine);
  return 0;
}

int64_t OnImeNotify(SNativeWindow* window, QVInputMethodContext* context, uint32_t command) {
  Requests ask(window);
  if (ask.Ask(5) == 0 || command != kImeOpenCandidate) return 0;
  ask.Ask(6);
  ask.SetRange(0, 0);
  ask.Ask(12);
  ask.Ask(9);
  const SRect rect = ask.Record().rect;
  ask.Ask(8);
  if (context) context->SetCandidatePoint(ask.AnchorX(), rect.top);
  return 0;
}

int64_t OnImeChar(SNativeWindow* window) {
  Requests ask(window);
  return ask.Ask(5) != 0 ? 1 : 0;
}

int64_t OnImeRequest(SNativeWindow* window, uint32_t request, std::vector<uint8_t>* buffer) {
  Requests ask(window);
  ask.Ask(5);
  if (request == kImeReconvertString || request == kImeConfirmReconvertString)
    return Reconvert(ask, request, buffer);
  if (request == kImeQueryCharPosition) return QueryCharPosition(window, ask, buffer);
  return 0;
}

}  // namespace Quivane::Legacy
