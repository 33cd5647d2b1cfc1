#include "gui/controls/ControlText.h"

#include <algorithm>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/display/DisplayScale.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr double kInterfacePoints = 9.0;
constexpr int32_t kMiddle = 8;

}  // namespace

// Made for each use: a font keeps the native font of the seam installed when it was made.
QVFont GetControlFont() {
  return QVFont(QVString(u"sans-serif"), kInterfacePoints * ScaleToDisplayY(96) / 96.0, 0, 96.0);
}

std::vector<QVString> SplitControlLines(const QVString& text) {
  std::vector<QVString> lines;
  int32_t start = 0;
  for (int32_t index = 0; index <= text.GetLength(); ++index) {
    if (index < text.GetLength() && text.At(index) != u'\n') continue;
    lines.emplace_back(text.GetBuffer() + start, index - start);
    start = index + 1;
  }
  return lines;
}

SSize MeasureControlText(const QVString& text) {
  if (text.GetLength() == 0) return SSize{};
  SSize size{};
  const QVFont font = GetControlFont();
  for (const QVString& line : SplitControlLines(text)) {
    const SSize extent = font.GetStringSize(line.GetLength() > 0 ? line : QVString(u" "));
    size.width = std::max(size.width, extent.width);
    size.height += extent.height;
  }
  return size;
}

void DrawControlText(QVGraphicContext& context, const SRect& rect, const QVString& text, int32_t alignment,
                     bool enabled) {
  const QVRGBColor ink = enabled ? QVRGBColor::From8(0, 0, 0) : QVRGBColor::From8(128, 128, 128);
  const std::vector<QVString> lines = SplitControlLines(text);
  const QVFont font = GetControlFont();
  if (lines.size() == 1) {
    context.DrawTextInRect(rect.left, rect.top, rect.right, rect.bottom, text, font, alignment | kMiddle, 0,
                           ink, QVChannel::From8(255));
    return;
  }
  int32_t top = rect.top;
  for (const QVString& line : lines) {
    const int32_t height = font.GetStringSize(line.GetLength() > 0 ? line : QVString(u" ")).height;
    context.DrawTextInRect(rect.left, top, rect.right, top + height, line, font, alignment, 0, ink,
                           QVChannel::From8(255));
    top += height;
  }
}

bool IsInsideControl(const SRect& bounds, const SPoint& point) {
  return point.x >= bounds.left && point.x < bounds.right && point.y >= bounds.top && point.y < bounds.bottom;
}

}  // namespace Quivane
