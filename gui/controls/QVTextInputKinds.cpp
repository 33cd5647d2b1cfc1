// What each input kind lets through, the length limit and the numbers of the numeric kinds.
#include <algorithm>

#include "appcore/input/QVKeyboardEventParameter.h"
#include "foundation/RationalOperations.h"
#include "gui/controls/QVBeep.h"
#include "gui/controls/QVTextInput.h"
#include "gui/view/QVView.h"

namespace Quivane {

namespace {

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool IsRefusedInName(char16_t unit) {
  return std::u16string_view(u"\"*,/;<>?|").find(unit) != std::u16string_view::npos;
}

}  // namespace

bool QVTextInput::IsCharacterAllowed(char16_t unit, uint32_t modifiers) const {
  if ((modifiers & ~static_cast<uint32_t>(kModifierShift)) != 0) return false;
  if (unit >= 0xF700 && unit <= 0xF77F) return false;
  const std::u16string_view text = m_text.View();
  const bool atStart = m_selection.start == 0;
  const bool mayTypeMinus = !(text.size() > 0 && text[0] == u'-') && atStart;
  const bool mayTypePoint = text.find(u'.') == std::u16string_view::npos;
  switch (m_kind) {
    case kSignedInteger:
      return IsDigit(unit) || (unit == u'-' && mayTypeMinus);
    case kUnsignedInteger:
      return IsDigit(unit);
    case kSignedReal:
      return IsDigit(unit) || (unit == u'-' && mayTypeMinus) || (unit == u'.' && mayTypePoint);
    case kUnsignedReal:
      return IsDigit(unit) || (unit == u'.' && mayTypePoint);
    case kName:
      return !IsRefusedInName(unit);
    case kFileName:
      return !IsRefusedInName(unit) && unit != u':' && unit != u'\\' && !(unit == u'.' && atStart);
    case kPassword:
      return unit >= 0x20 && unit <= 0x7E;
    case kDigitsAndPlus:
      return IsDigit(unit) || unit == u'+';
    case kKatakana:
      return (unit >= 0x30A1 && unit <= 0x30FE) || (unit >= 0x3000 && unit <= 0x3002 && !atStart);
    default:
      return true;
  }
}

QVString QVTextInput::FilterText(const QVString& text, bool final) const {
  QVString out;
  if (IsNumeric()) {
    const bool minus = m_kind == kSignedInteger || m_kind == kSignedReal;
    const bool point = m_kind == kSignedReal || m_kind == kUnsignedReal;
    bool hadPoint = false;
    for (char16_t unit : text.View()) {
      if (unit >= 0xFF10 && unit <= 0xFF19) unit = static_cast<char16_t>(u'0' + (unit - 0xFF10));
      if (unit == 0xFF0D) unit = u'-';
      if (unit == 0xFF0E) unit = u'.';
      const bool keep = IsDigit(unit) || (unit == u'-' && minus && out.GetLength() == 0) ||
                        (unit == u'.' && point && !hadPoint);
      hadPoint = hadPoint || (keep && unit == u'.');
      if (keep) out.Append(&unit, 1);
    }
    return out;
  }
  if (!final || (m_kind != kName && m_kind != kFileName && m_kind != kPassword)) return text;
  for (const char16_t unit : text.View()) {
    bool keep = unit != 0;
    if (m_kind == kPassword) {
      keep = unit >= 0x20 && unit <= 0x7E;
    } else {
      keep = keep && unit >= 0x20 && !IsRefusedInName(unit);
      if (m_kind == kFileName) {
        keep = keep && unit != u':' && unit != u'\\' && !(unit == u'.' && out.GetLength() == 0);
      }
    }
    if (keep) out.Append(&unit, 1);
  }
  return out;
}

bool QVTextInput::FitsLengthLimit(const SRange& range, const QVString& text) const {
  return m_maxLength <= 0 || m_maxLength >= text.GetLength() + m_text.GetLength() - range.length;
}

void QVTextInput::ApplyLengthLimit() {
  if (IsNumeric()) return;
  if (m_maxLength >= 1 && m_text.GetLength() > m_maxLength) {
    m_text.Delete(SRange{m_maxLength, m_text.GetLength() - m_maxLength});
  }
}

bool QVTextInput::HasBounds() const { return RationalSign(m_minimum) != 0 || RationalSign(m_maximum) != 0; }

bool QVTextInput::ParseNumber(QVRational& value) const {
  value = 0;
  return m_text.GetLength() != 0 && QVString::ToRational(value, m_text);
}

QVString QVTextInput::FormatNumber(const QVRational& value, const char* realFormat) const {
  QVString out;
  if (m_kind == kSignedReal || m_kind == kUnsignedReal) {
    QVString::FormatOne(out, QVString(realFormat), RationalToDouble(value));
  } else {
    QVString::FormatOne(out, QVString("%d"), RationalToInteger(value));
  }
  return out;
}

void QVTextInput::ClampNumber() {
  if (!IsNumeric() || !HasBounds()) return;
  QVRational value;
  if (!ParseNumber(value)) return;
  const bool real = m_kind == kSignedReal || m_kind == kUnsignedReal;
  QVRational bound = value;
  if (real ? RationalToDouble(value) > RationalToDouble(m_maximum)
           : RationalToInteger(value) > RationalToInteger(m_maximum)) {
    bound = m_maximum;
  } else if (real ? RationalToDouble(value) < RationalToDouble(m_minimum)
                  : RationalToInteger(value) < RationalToInteger(m_minimum)) {
    bound = m_minimum;
  }
  if (bound != value) m_text = FormatNumber(bound, "%8.2f");
}

int32_t QVTextInput::ValidateNumber(bool beep) {
  if (!IsNumeric() || !HasBounds()) return 1;
  QVRational value;
  const bool parsed = ParseNumber(value);
  const auto correct = [&](const QVRational& to) {
    if (beep) QVBeep(3);
    SetText(FormatNumber(to, "%.2f"));
    Invalidate();
  };
  if (value > m_maximum) {
    correct(m_maximum);
    if (const std::shared_ptr<QVView> host = GetOwnerView(); beep && host) host->SetFocus();
    return 0;
  }
  if (value < m_minimum) {
    correct(m_minimum);
    return 0;
  }
  if (parsed) return 1;
  correct(value);
  return 0;
}

void QVTextInput::StepNumber(int32_t delta) {
  QVRational value;
  if (!ParseNumber(value)) return;
  const bool real = m_kind == kSignedReal || m_kind == kUnsignedReal;
  const bool unsignedKind = m_kind == kUnsignedReal || m_kind == kUnsignedInteger;
  QVRational stepped = real ? value + MakeRational(delta, 10) : QVRational(RationalToInteger(value) + delta);
  if (unsignedKind && RationalSign(stepped) < 0) {
    if (RationalSign(value) == 0) return;
    stepped = 0;
  }
  if (HasBounds()) {
    if (stepped > m_maximum) {
      if (value == m_maximum) return;
      stepped = m_maximum;
    }
    if (stepped < m_minimum) {
      if (value == m_minimum) return;
      stepped = m_minimum;
    }
  }
  // Reals keep the number of decimals the text shows, two when it shows none.
  char format[] = "%.2f";
  const std::u16string_view text = m_text.View();
  if (const size_t point = text.find(u'.'); point != std::u16string_view::npos) {
    size_t digits = 0;
    while (point + 1 + digits < text.size() && IsDigit(text[point + 1 + digits])) ++digits;
    if (digits >= 1 && digits <= 9) format[2] = static_cast<char>('0' + digits);
  }
  ReplaceWholeText(FormatNumber(stepped, format));
}

void QVTextInput::ReplaceWholeText(const QVString& text) {
  SetSelection(SRange{0, m_text.GetLength()});
  std::unique_ptr<QVTextUndo> record = CreateUndoRecord();
  m_text = text;
  ApplyLengthLimit();
  AfterTextEdit(SRange{0, m_text.GetLength()});
  CloseTypingRun();
  CommitUndoRecord(std::move(record));
  m_redo.clear();
  Invalidate();
}

}  // namespace Quivane
