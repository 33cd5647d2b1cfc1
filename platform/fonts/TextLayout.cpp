#include "platform/fonts/TextLayout.h"

#include <algorithm>
#include <unordered_map>

#include "platform/fonts/QVLegacyFont.h"

namespace Quivane {

namespace {

constexpr std::u16string_view kDots = u"...";

int32_t AdvanceOf(QVLegacyFont& font, std::u16string_view text) {
  return TextLayout::LayOut(font, text, nullptr).advance;
}

std::u16string EndEllipsis(QVLegacyFont& font, std::u16string_view text, int32_t maxAdvance) {
  for (size_t keep = text.size(); keep-- > 0;) {
    std::u16string candidate(text.substr(0, keep));
    candidate += kDots;
    if (AdvanceOf(font, candidate) <= maxAdvance) return candidate;
  }
  return std::u16string(kDots);
}

// Keeps the last path element and removes letters just before it.
std::u16string PathEllipsis(QVLegacyFont& font, std::u16string_view text, int32_t maxAdvance) {
  const size_t separator = text.find_last_of(u"/\\");
  if (separator == std::u16string_view::npos || separator == 0) return EndEllipsis(font, text, maxAdvance);
  const std::u16string_view tail = text.substr(separator);
  for (size_t keep = separator; keep-- > 0;) {
    std::u16string candidate(text.substr(0, keep));
    candidate += kDots;
    candidate += tail;
    if (AdvanceOf(font, candidate) <= maxAdvance) return candidate;
  }
  return EndEllipsis(font, text, maxAdvance);
}

// Ends at a word boundary when one leaves room for the dots.
std::u16string WordEllipsis(QVLegacyFont& font, std::u16string_view text, int32_t maxAdvance) {
  for (size_t space = text.rfind(u' '); space != std::u16string_view::npos && space > 0;
       space = text.rfind(u' ', space - 1)) {
    std::u16string candidate(text.substr(0, space));
    candidate += kDots;
    if (AdvanceOf(font, candidate) <= maxAdvance) return candidate;
  }
  return EndEllipsis(font, text, maxAdvance);
}

}  // namespace

std::u16string TextLayout::ResolvePrefixes(std::u16string_view text, int32_t textFlags,
                                           std::vector<size_t>* underlined) {
  if ((textFlags & (kShowPrefix | kHidePrefix)) == 0) return std::u16string(text);
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;
    ++i;
    if (text[i] != u'&' && (textFlags & kShowPrefix) != 0 && underlined != nullptr)
      underlined->push_back(out.size());
    out += text[i];
  }
  return out;
}

STextRun TextLayout::LayOut(QVLegacyFont& font, std::u16string_view text,
                            const std::vector<size_t>* underlined, bool precise) {
  STextRun run;
  std::unordered_map<uint32_t, int32_t> advances;
  size_t index = 0;
  for (const char32_t point : ToCodePoints(text)) {
    const size_t unitIndex = index;
    index += point >= 0x10000 ? 2 : 1;
    if (point < 32 && point != u'\t') continue;
    const uint32_t glyph = font.GlyphFor(point == u'\t' ? U' ' : point);
    auto known = advances.find(glyph);
    if (known == advances.end()) known = advances.emplace(glyph, font.Advance(glyph)).first;
    const int32_t advance = known->second;
    run.glyphs.push_back({glyph, run.advance});
    if (underlined != nullptr &&
        std::find(underlined->begin(), underlined->end(), unitIndex) != underlined->end())
      run.underlines.emplace_back(run.advance, advance);
    run.advance += advance;
    if (precise) run.preciseAdvance += font.PreciseAdvance(glyph);
  }
  return run;
}

std::u16string TextLayout::Ellipsize(QVLegacyFont& font, std::u16string_view text, int32_t textFlags,
                                     int32_t maxAdvance) {
  if ((textFlags & kEllipsis) == 0 || AdvanceOf(font, text) <= maxAdvance) return std::u16string(text);
  if ((textFlags & kPathEllipsis) != 0) return PathEllipsis(font, text, maxAdvance);
  if ((textFlags & kWordEllipsis) != 0) return WordEllipsis(font, text, maxAdvance);
  return EndEllipsis(font, text, maxAdvance);
}

SSizeF TextLayout::Measure(QVLegacyFont& font, std::u16string_view text, int32_t textFlags, bool precise) {
  const std::u16string shown = ResolvePrefixes(text, textFlags, nullptr);
  const bool multiLine = (textFlags & (kShowPrefix | kHidePrefix)) != 0;
  double longest = 0.0;
  int32_t lines = 0;
  size_t start = 0;
  while (true) {
    const size_t end = multiLine ? shown.find(u'\n', start) : std::u16string::npos;
    const std::u16string_view line =
        std::u16string_view(shown).substr(start, end == std::u16string::npos ? end : end - start);
    const STextRun run = LayOut(font, line, nullptr, precise);
    longest = std::max(longest, precise ? run.preciseAdvance : static_cast<double>(run.advance));
    ++lines;
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  const auto along = static_cast<float>(longest);
  const auto across = static_cast<float>(lines * font.GetLineHeight());
  return font.IsVertical() ? SSizeF{across, along} : SSizeF{along, across};
}

}  // namespace Quivane
