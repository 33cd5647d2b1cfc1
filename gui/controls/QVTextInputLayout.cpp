// Lines, positions, scrolling and drawing of the text input.
#include <algorithm>
#include <cmath>

#include "appcore/QVEvent.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "gui/controls/QVTextInput.h"
#include "gui/view/QVView.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

bool IsLineBreak(char16_t unit) { return unit == u'\n' || unit == u'\r' || unit == u'\f'; }
bool IsControl(char16_t unit) { return unit < 0x20 || unit == 0x7F; }
bool IsLatin(char16_t unit) { return (unit >= 0x21 && unit <= 0x7E) || (unit >= 0xA0 && unit <= 0x2AF); }

// How far a break at p moves back so that a Latin word stays whole (positive), or forward
// so that spaces and a line break right after them hang at the line's end (negative).
int32_t LatinWordBreakShift(std::u16string_view u, int32_t p, int32_t b) {
  const int32_t length = static_cast<int32_t>(u.size());
  const char16_t c = u[static_cast<size_t>(p)];
  if (c == u' ') {
    if (p <= b || !IsLatin(u[static_cast<size_t>(p - 1)])) return 0;
    int32_t n = 1;
    if (p + 1 >= length) return -1;
    char16_t v = u[static_cast<size_t>(p + 1)];
    if (v == u' ') {
      n = 2;
      if (p + 2 >= length) return -2;
      v = u[static_cast<size_t>(p + 2)];
    }
    if (IsLineBreak(v)) {
      ++n;
      if (v == u'\r' && p + n < length && u[static_cast<size_t>(p + n)] == u'\n') ++n;
    }
    return -n;
  }
  if (!IsLatin(c)) return 0;
  for (int32_t i = p; i > b; --i) {
    const char16_t before = u[static_cast<size_t>(i - 1)];
    if (!IsLatin(before) || before == u'-') return p - i;
  }
  return 0;
}

}  // namespace

void QVTextInput::UpdateLinePitch() {
  const SSize a = m_font.GetStringSize(QVString("a"));
  // A negative gap must not bring lines onto each other or the pitch to nothing: every
  // division by the pitch needs at least one pixel.
  m_linePitch = std::max((IsVertical() ? a.width : a.height) + m_lineGap, 1);
}

int32_t QVTextInput::GetLineExtent() const { return GetContentSize().width; }

SSize QVTextInput::GetContentSize() const {
  return {m_frame.GetWidth() - 2 * m_inset.x, m_frame.GetHeight() - 2 * m_inset.y};
}

int32_t QVTextInput::MeasureUnits(int32_t start, int32_t count) const {
  if (count <= 0) return 0;
  return m_font.GetStringSize(QVString(GetDisplayText(), SRange{start, count})).width;
}

void QVTextInput::Relayout() {
  const QVString& display = GetDisplayText();
  if (m_singleLine != 0) {
    m_lineStarts.assign(1, 0);
    const SSize size = m_font.GetStringSize(display);
    m_extent = {size.width, size.height};
    return;
  }
  const int32_t extent = GetLineExtent();
  if (extent < 1) return;
  const std::u16string_view u = display.View();
  const int32_t length = static_cast<int32_t>(u.size());
  std::vector<int32_t> starts{0};
  int32_t b = 0;
  double sum = 0.0;
  for (int32_t p = 0; p < length;) {
    const char16_t c = u[static_cast<size_t>(p)];
    int32_t t = 1;
    if (IsLineBreak(c)) {
      if (c == u'\r' && p + 1 < length && u[static_cast<size_t>(p + 1)] == u'\n') t = 2;
      starts.push_back(p + t);
      b = p + t;
      sum = 0.0;
      p += t;
      continue;
    }
    if (!IsControl(c)) {
      if (QVString::IsSurrogate(c) && p + 1 < length) t = 2;
      sum += m_font.GetStringSizeF(QVString(display, SRange{p, t})).width;
      if (static_cast<int32_t>(std::ceil(sum)) > extent) {
        int32_t next = p - LatinWordBreakShift(u, p, b);
        // A unit wider than the whole line stands alone on it, so every line makes progress.
        if (next <= b) next = p + t;
        // Spaces hanging at the end of the text start no empty line.
        if (next >= length) break;
        starts.push_back(next);
        b = next;
        sum = 0.0;
        p = next;
        continue;
      }
    }
    p += t;
  }
  m_lineStarts = starts;
  m_extent = {extent, GetLineCount() * m_linePitch};
}

int32_t QVTextInput::LineOfOffset(int32_t offset) const {
  const int32_t count = GetLineCount();
  for (int32_t k = 1; k < count; ++k) {
    if (offset < m_lineStarts[static_cast<size_t>(k)]) return k;
  }
  return count;
}

int32_t QVTextInput::LineStart(int32_t line) const {
  if (line < 1 || line > GetLineCount()) return m_text.GetLength();
  return m_lineStarts[static_cast<size_t>(line - 1)];
}

int32_t QVTextInput::LineOffsetAlong(int32_t line) const {
  if (m_alignment == kStart) return 0;
  const int32_t start = LineStart(line);
  const int32_t end = line < GetLineCount() ? LineStart(line + 1) : m_text.GetLength();
  const int32_t free = GetLineExtent() - MeasureUnits(start, end - start);
  return std::max(m_alignment == kEnd ? free : free / 2, 0);
}

SPoint QVTextInput::PositionOfOffset(int32_t offset) const {
  const int32_t line = LineOfOffset(offset);
  const int32_t start = LineStart(line);
  return {MeasureUnits(start, offset - start) + LineOffsetAlong(line), m_linePitch * (line - 1)};
}

int32_t QVTextInput::OffsetAtPosition(const SPoint& point) const {
  if (point.y < 0) return 0;
  const int32_t line = std::min(point.y / m_linePitch + 1, GetLineCount());
  const int32_t h = point.x - LineOffsetAlong(line);
  const int32_t m = LineStart(line);
  const int32_t o = line < GetLineCount() ? LineStart(line + 1) : m_text.GetLength();
  const QVString& display = GetDisplayText();
  int32_t before = 0;
  for (int32_t p = m; p < o;) {
    const char16_t c = display.At(p);
    if (IsLineBreak(c)) return p;
    const int32_t step = QVString::IsSurrogate(c) && p + 1 < o ? 2 : 1;
    const int32_t after = MeasureUnits(m, p + step - m);
    // Past the middle of a unit the offset after it is nearer.
    if (after > h) return after - before < 2 * (h - before) ? p + step : p;
    before = after;
    p += step;
  }
  return o;
}

void QVTextInput::ClampScroll() {
  SSize extent = m_extent;
  if (m_singleLine != 0 && m_alignment != kEnd) extent.width += m_caretWidth;
  const SSize content = GetContentSize();
  SPoint clamped = m_scroll;
  clamped.x = std::max(std::min(clamped.x, extent.width - content.width), 0);
  clamped.y = std::max(std::min(clamped.y, extent.height - content.height), 0);
  if (clamped == m_scroll) return;
  m_scroll = clamped;
  SendNotification(TextScrolled);
}

void QVTextInput::SetScrollPosition(const SPoint& position) {
  m_scroll = position;
  ClampScroll();
}

void QVTextInput::ScrollCaretIntoView() {
  const int32_t moving = m_selection.length != 0 && m_selection.start == m_anchor
                             ? m_selection.start + m_selection.length
                             : m_selection.start;
  const SPoint at = PositionOfOffset(moving);
  const SRect caret{at.x, at.y, at.x + m_caretWidth, at.y + m_linePitch};
  const SSize content = GetContentSize();
  const SRect visible{m_scroll.x, m_scroll.y, m_scroll.x + content.width, m_scroll.y + content.height};
  SPoint scroll = m_scroll;
  const int32_t p = m_linePitch;
  if (caret.left < visible.left) {
    scroll.x -= p * ((visible.left - caret.left) / p + m_scrollMargin);
  } else if (caret.right > visible.right) {
    scroll.x += p * ((caret.right - visible.right) / p + m_scrollMargin);
  }
  if (caret.top < visible.top) {
    scroll.y -= p * ((visible.top - caret.top) / p + 2);
  } else if (caret.bottom > visible.bottom) {
    scroll.y += p * ((caret.bottom - visible.bottom) / p + 2);
  }
  if (scroll == m_scroll) return;
  m_scroll = scroll;
  SendNotification(TextScrolled);
  ClampScroll();
}

SPoint QVTextInput::ContentToView(const SPoint& point) const {
  return {point.x - m_scroll.x + m_viewOffset.x + m_inset.x + m_frame.left,
          point.y - m_scroll.y + m_viewOffset.y + m_inset.y + m_frame.top};
}

SPoint QVTextInput::ViewToContent(const SPoint& point) const {
  return {point.x + m_scroll.x - m_viewOffset.x - m_inset.x - m_frame.left,
          point.y + m_scroll.y - m_viewOffset.y - m_inset.y - m_frame.top};
}

void QVTextInput::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const std::shared_ptr<QVGraphicContext>& gc = draw.GetGraphicContext();
  if (!gc) return;
  const SRect content{m_frame.left + m_inset.x, m_frame.top + m_inset.y, m_frame.right - m_inset.x,
                      m_frame.bottom - m_inset.y};
  SRect clip = content;
  if (clip.Intersect(draw.GetUpdateRect()) == 0) return;
  const SPoint origin = ContentToView(SPoint{0, 0});
  const int32_t p = m_linePitch;
  // Selection: one band a line pitch high per line it touches.
  if (m_selection.length > 0) {
    const int32_t end = m_selection.start + m_selection.length;
    const int32_t first = LineOfOffset(m_selection.start);
    const int32_t last = LineOfOffset(end);
    const QVRGBColor& colour =
        m_active && (draw.GetDrawState() & 1) != 0 ? m_selectionColour : m_inactiveSelectionColour;
    for (int32_t line = first; line <= last; ++line) {
      const int32_t left = line == first ? PositionOfOffset(m_selection.start).x : LineOffsetAlong(line);
      const int32_t right = line == last ? PositionOfOffset(end).x : clip.GetWidth() + m_scroll.x;
      const int32_t top = p * (line - 1);
      SRect band{origin.x + left, origin.y + top, origin.x + right, origin.y + top + p};
      if (band.Intersect(clip) != 0)
        gc->FillRect(band.left, band.top, band.right, band.bottom, colour, m_opacity);
    }
  }
  // Lines, without their line-break units.
  const QVString& display = GetDisplayText();
  for (int32_t line = 1; line <= GetLineCount(); ++line) {
    const int32_t start = LineStart(line);
    int32_t end = line < GetLineCount() ? LineStart(line + 1) : display.GetLength();
    while (end > start && IsLineBreak(display.At(end - 1))) --end;
    const int32_t y = origin.y + p * (line - 1);
    if (end == start || y >= clip.bottom || y + p <= clip.top) continue;
    gc->DrawText(origin.x + LineOffsetAlong(line), y, QVString(display, SRange{start, end - start}), m_font,
                 m_textColour, m_opacity);
  }
  // Caret.
  if (m_caretShown && m_active && m_selection.length == 0) {
    const SPoint at = PositionOfOffset(m_selection.start);
    int32_t x = origin.x + at.x;
    if (m_alignment == kEnd && m_selection.start == m_text.GetLength()) x -= m_caretWidth;
    SRect caret{x, origin.y + at.y, x + m_caretWidth, origin.y + at.y + p};
    if (caret.Intersect(clip) != 0) {
      if (IsReadOnly()) {
        gc->FillRect(caret.left, caret.top, caret.right, caret.bottom, m_caretColour, QVChannel::From8(63));
        gc->FillPixel(caret.left, caret.top, m_inactiveSelectionColour, QVChannel::From8(255));
      } else {
        gc->FillRect(caret.left, caret.top, caret.right, caret.bottom, m_caretColour, m_opacity);
      }
    }
  }
}

}  // namespace Quivane
