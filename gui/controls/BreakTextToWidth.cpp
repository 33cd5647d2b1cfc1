#include "gui/controls/BreakTextToWidth.h"

#include <algorithm>

#include "foundation/SRange.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

void BreakTextToWidth(std::vector<QVString>& lines, const QVString& text, const QVFont& font,
                      int32_t textFlags, int32_t maxWidth) {
  lines.clear();
  const int32_t n = text.GetLength();
  if (n == 0) {
    lines.push_back(text);
    return;
  }
  // No separate measure of the whole text: a text that fits comes out of the loop as its
  // first and only line.
  std::vector<double> advances(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    advances[static_cast<size_t>(i)] = font.GetStringSizeF(QVString(text, SRange{i, 1}), textFlags).width;
  }
  int32_t start = 0;
  const auto widthOf = [&](int32_t count) {
    return font.GetStringExtent(QVString(text, SRange{start, count}), textFlags).width;
  };
  while (start < n) {
    const int32_t left = n - start;
    int32_t count = 0;
    double sum = 0.0;
    while (count < left && sum + advances[static_cast<size_t>(start + count)] <= maxWidth) {
      sum += advances[static_cast<size_t>(start + count)];
      ++count;
    }
    // The estimate ignores what joins the units (kerning, rounding): the measured line decides.
    if (count > 0 && widthOf(count) > maxWidth) {
      do --count;
      while (count > 0 && widthOf(count) > maxWidth);
    } else {
      while (count < left && widthOf(count + 1) <= maxWidth) ++count;
    }
    count = std::max(count, 1);
    lines.emplace_back(text, SRange{start, count});
    start += count;
  }
}

}  // namespace Quivane
