#include "gui/controls/QVStaticText.h"

#include <algorithm>

#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/records/QVResourceLookup.h"
#include "appcore/records/QVResourceRecord.h"
#include "foundation/SRange.h"
#include "gui/controls/BreakTextToWidth.h"
#include "gui/controls/ControlFont.h"
#include "gui/controls/ReadLayoutNumber.h"
#include "raster/draw/MnemonicLabel.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr int32_t kColourFace = 5;
constexpr int32_t kColourText = 6;
constexpr int32_t kDrawMnemonics = 0x8;
constexpr int32_t kTextFlagEllipsis = 1;
constexpr int32_t kTextFlagHideMnemonic = 16;

// Splits at each separator; the text without one is a single line.
std::vector<QVString> SplitAt(const QVString& text, std::u16string_view separator) {
  std::vector<QVString> lines;
  const std::u16string_view units = text.View();
  size_t start = 0;
  for (size_t at = units.find(separator); at != std::u16string_view::npos;
       at = units.find(separator, start)) {
    lines.emplace_back(units.substr(start, at - start));
    start = at + separator.size();
  }
  lines.emplace_back(units.substr(start));
  return lines;
}

// Measuring splits at the first kind of line break the text holds.
std::vector<QVString> SplitForMeasuring(const QVString& text) {
  const std::u16string_view units = text.View();
  for (const std::u16string_view separator : {u"\r\n", u"\n", u"\r"}) {
    if (units.find(separator) != std::u16string_view::npos) return SplitAt(text, separator);
  }
  return {text};
}

}  // namespace

QVStaticText::QVStaticText() {
  SetStyleA(0);
  SetKeyAcceptMask(0);
}

std::shared_ptr<QVStaticText> QVStaticText::Create() { return MakeShared<QVStaticText>(); }

std::shared_ptr<QVStaticText> QVStaticText::Create(const QVString& text) {
  const std::shared_ptr<QVStaticText> label = Create();
  SetText(label, text);
  return label;
}

void QVStaticText::ComputeSizeHints() {
  SRect extent;
  GetTextExtent(SharedFromThis(), extent);
  SetPreferredSize(SSize{extent.GetWidth(), extent.GetHeight()});
}

void QVStaticText::LoadFromResource(QVResourceRecord& record,
                                    const std::shared_ptr<QVResourceLookup>& resources) {
  if (!record.IsTypeName(QVString("QVStaticText"))) {
    QVView::LoadFromResource(record, resources);
    return;
  }
  QVView::LoadFromResource(*record.OpenRecord(1), resources);
  const Pointer self = SharedFromThis();
  if (const uint32_t textId = ReadLayoutNumber(record, 2); textId != 0 && resources) {
    QVString text;
    resources->GetString(text, textId);
    SetText(self, text);
  }
  if (const int32_t horizontal = record.ReadInt32(3); horizontal != 0)
    SetHorizontalAlignment(self, horizontal);
  if (const int32_t vertical = record.ReadInt32(4); vertical != 0) SetVerticalAlignment(self, vertical);
  SetColonFlag(self, static_cast<uint32_t>(record.ReadInt32(5)));
}

void QVStaticText::SetText(const Pointer& view, const QVString& text) {
  if (QVStaticText* label = As(view)) label->SetText(text);
}

void QVStaticText::SetText(const QVString& text) {
  m_text = text;
  OnAccessKeyChanged(GetAccessKey());
}

bool QVStaticText::GetText(const Pointer& view, QVString& out) {
  const QVStaticText* label = As(view);
  out = label ? label->m_text : QVString();
  return label != nullptr;
}

void QVStaticText::SetHorizontalAlignment(const Pointer& view, int32_t alignment) {
  QVStaticText* label = As(view);
  if (!label || label->m_horizontalAlignment == alignment) return;
  label->m_horizontalAlignment = alignment;
  label->Invalidate();
}

void QVStaticText::SetVerticalAlignment(const Pointer& view, int32_t alignment) {
  QVStaticText* label = As(view);
  if (!label || label->m_verticalAlignment == alignment) return;
  label->m_verticalAlignment = alignment;
  label->Invalidate();
}

void QVStaticText::SetWordWrap(const Pointer& view, int32_t wrap) {
  QVStaticText* label = As(view);
  if (!label || label->m_wordWrap == wrap) return;
  label->m_wordWrap = wrap;
  label->m_extentValid = false;
  label->Invalidate();
}

void QVStaticText::SetColonFlag(const Pointer& view, uint32_t flag) {
  QVStaticText* label = As(view);
  if (!label || label->m_colonFlag == flag) return;
  label->m_colonFlag = flag;
  label->OnAccessKeyChanged(label->GetAccessKey());
}

std::shared_ptr<QVFont> QVStaticText::GetFont(const Pointer&) { return FindControlFont(); }

QVString QVStaticText::GetDisplayText(const Pointer& view) {
  const QVStaticText* label = As(view);
  return label ? label->m_displayText : QVString();
}

void QVStaticText::OnAccessKeyChanged(uint16_t key) {
  MakeMnemonicLabel(m_displayText, m_text, false, GetMnemonicKey(key));
  if ((m_colonFlag & 1) != 0) m_displayText.Append(QVString(":"));
  m_extentValid = false;
  Invalidate();
}

void QVStaticText::Move(const SRect& frame) {
  QVView::Move(frame);
  // Wrapped lines depend on the width.
  if (m_wordWrap != 0) m_extentValid = false;
}

void QVStaticText::WrapLine(std::vector<QVString>& out, const QVString& line, const QVFont& font,
                            int32_t textFlags) const {
  const int32_t width = GetFrame().GetWidth();
  if (m_wordWrap != 0 && font.GetStringExtent(line, textFlags).width > width) {
    std::vector<QVString> pieces;
    BreakTextToWidth(pieces, line, font, textFlags, width);
    out.insert(out.end(), pieces.begin(), pieces.end());
  } else {
    out.push_back(line);
  }
}

SRect QVStaticText::MeasureText(const QVFont& font) const {
  const int32_t textFlags = GetAccessKey() != 0 ? kTextFlagHideMnemonic : 0;
  std::vector<QVString> lines;
  for (const QVString& line : SplitForMeasuring(m_displayText)) WrapLine(lines, line, font, textFlags);
  SRect extent;
  for (const QVString& line : lines) {
    const SSize size = font.GetStringExtent(line.GetLength() == 0 ? QVString(" ") : line, textFlags);
    extent.right = std::max(extent.right, size.width);
    extent.bottom += size.height;
  }
  return extent;
}

bool QVStaticText::GetTextExtent(const Pointer& view, SRect& out) {
  QVStaticText* label = As(view);
  out = SRect{};
  if (!label) return false;
  if (!label->m_extentValid) {
    const std::shared_ptr<QVFont> font = GetFont(view);
    if (!font) return true;
    label->m_extent = label->MeasureText(*font);
    label->m_extentValid = true;
  }
  out = label->m_extent;
  return true;
}

void QVStaticText::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const std::shared_ptr<QVGraphicContext>& gc = draw.GetGraphicContext();
  const Pointer self = SharedFromThis();
  const std::shared_ptr<QVFont> font = gc ? GetFont(self) : nullptr;
  if (font && m_displayText.GetLength() != 0) {
    QVRGBColor colour = draw.GetColor(kColourText);
    if (!IsEnabledInTree()) colour = QVRGBColor::MixFixed96(colour, draw.GetColor(kColourFace));
    int32_t textFlags = kTextFlagEllipsis;
    if (GetAccessKey() != 0) textFlags = (draw.GetDrawState() & kDrawMnemonics) != 0 ? 9 : 17;
    const int32_t wrapFlags = textFlags & ~kTextFlagEllipsis;
    SRect extent;
    GetTextExtent(self, extent);
    const SRect frame = GetBounds();
    int32_t y = 0;
    if (m_verticalAlignment == 2) y = (frame.GetHeight() - extent.GetHeight()) / 2;
    if (m_verticalAlignment == 3) y = frame.GetHeight() - extent.GetHeight();
    const int32_t alignment = m_horizontalAlignment == 2 ? 6 : m_horizontalAlignment == 3 ? 7 : 5;
    const int32_t advance = font->GetStringExtent(QVString(" ")).height;
    const QVChannel opaque = QVChannel::From8(255);
    for (const QVString& line : SplitAt(m_displayText, u"\n")) {
      if (m_wordWrap != 0 && font->GetStringExtent(line, wrapFlags).width > frame.GetWidth()) {
        std::vector<QVString> pieces;
        BreakTextToWidth(pieces, line, *font, wrapFlags, frame.GetWidth());
        for (const QVString& piece : pieces) {
          gc->DrawTextInRect(frame.left, y, frame.right, y + advance, piece, *font, alignment, textFlags,
                             colour, opaque);
          y += advance;
        }
      } else {
        gc->DrawTextInRectFitted(frame.left, y, frame.right, y + advance, line, *font, alignment, textFlags,
                                 colour, opaque);
        y += advance;
      }
    }
  }
  QVView::OnDraw(event);
}

}  // namespace Quivane
