#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raster/draw/SSizeF.h"

namespace Quivane {

class QVLegacyFont;

// One glyph of a laid-out run and its pen position along the writing direction.
struct SLaidGlyph {
  uint32_t glyph = 0;
  int32_t pen = 0;
};

struct STextRun {
  std::vector<SLaidGlyph> glyphs;
  int32_t advance = 0;
  double preciseAdvance = 0.0;
  // Pen start and length of each letter whose prefix shows as an underline.
  std::vector<std::pair<int32_t, int32_t>> underlines;
};

// Our own one-line text layout, following the text flags: 0x1 shortens with "..." (0x2 in the
// middle of a path, 0x4 after a word, else at the end); 0x8 shows ampersand prefixes as
// underlines and 0x10 hides them, both removing the ampersand ("&&" stays one ampersand) and
// measuring line by line; without either an ampersand is text. A tab advances like a space;
// other control characters take no room.
class TextLayout {
 public:
  // The text as drawn; underlined (may be null) gets the indices, in the result, of the letters
  // whose prefix shows.
  static std::u16string ResolvePrefixes(std::u16string_view text, int32_t textFlags,
                                        std::vector<size_t>* underlined);
  // precise also sums the unhinted advances.
  static STextRun LayOut(QVLegacyFont& font, std::u16string_view text, const std::vector<size_t>* underlined,
                         bool precise = false);
  // The text shortened as the flags ask so that its advance fits; unchanged when it fits.
  static std::u16string Ellipsize(QVLegacyFont& font, std::u16string_view text, int32_t textFlags,
                                  int32_t maxAdvance);
  // Width and height of the text (swapped for a vertical font); precise takes the unhinted
  // advances, else whole pixels.
  static SSizeF Measure(QVLegacyFont& font, std::u16string_view text, int32_t textFlags, bool precise);

  static constexpr int32_t kEllipsis = 0x1;
  static constexpr int32_t kPathEllipsis = 0x2;
  static constexpr int32_t kWordEllipsis = 0x4;
  static constexpr int32_t kShowPrefix = 0x8;
  static constexpr int32_t kHidePrefix = 0x10;
};

}  // namespace Quivane
