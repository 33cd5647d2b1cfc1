#pragma once

#include <cstdint>
#include <vector>

#include "raster/draw/QVGraphicContext.h"
#include "raster/draw/SLineSegment.h"

namespace Quivane {

// A context whose drawing slots only record what they were asked, so the base's own
// operations can be checked by the calls they end in.
class RecordingGraphicContext : public QVGraphicContext {
 public:
  // Colours at 8 bits; alphas at 16 bits, since some operations compute them at that depth.
  struct SFill {
    SRect rect;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint16_t alpha16 = 0;
    bool operator==(const SFill&) const = default;
  };
  struct SLine {
    SLineSegment ends;
    int32_t width = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint16_t alpha16 = 0;
    bool operator==(const SLine&) const = default;
  };
  struct SMaskCall {
    SPoint at;
    QVVOffscreen* mask = nullptr;
    SPoint source;
    SSize size;
    bool fade = false;
    uint8_t red = 0;
    uint8_t alpha = 0;
    SRect clip;  // the context's clip while the call ran
  };

  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                const QVChannel& alpha) override {
    fills.push_back(
        {{left, top, right, bottom}, colour.GetRed8(), colour.GetGreen8(), colour.GetBlue8(), alpha.Get16()});
  }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, const QVRGBColor& colour,
                const QVChannel& alpha) override {
    lines.push_back(
        {{x1, y1, x2, y2}, width, colour.GetRed8(), colour.GetGreen8(), colour.GetBlue8(), alpha.Get16()});
  }
  void DrawMask(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX, int32_t sourceY,
                int32_t width, int32_t height, bool fade, const QVRGBColor& colour,
                const QVChannel& alpha) override {
    masks.push_back({{x, y},
                     mask.get(),
                     {sourceX, sourceY},
                     {width, height},
                     fade,
                     colour.GetRed8(),
                     alpha.Get8(),
                     GetClipRect()});
  }

  std::vector<SFill> fills;
  std::vector<SLine> lines;
  std::vector<SMaskCall> masks;
};

}  // namespace Quivane
