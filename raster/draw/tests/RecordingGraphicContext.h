#pragma once

#include <cstdint>
#include <vector>

#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

// A context whose drawing slots only record what they were asked, so the base's own
// operations can be checked by the calls they end in.
class RecordingGraphicContext : public QVGraphicContext {
 public:
  struct SFill {
    SRect rect;
    uint8_t red = 0;
    uint8_t alpha = 0;
    bool operator==(const SFill&) const = default;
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
    fills.push_back({{left, top, right, bottom}, colour.GetRed8(), alpha.Get8()});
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
  std::vector<SMaskCall> masks;
};

}  // namespace Quivane
