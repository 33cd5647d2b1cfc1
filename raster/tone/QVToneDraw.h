#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "appcore/SRect.h"

namespace Quivane {

class QVTone;
class QVToneWorkData;
class QVVOffscreenAccessor;
class TonePixelWriter;
struct SToneDrawParameter;

// Draws a screen tone into one rectangle of a destination: black ink (or white paper) with
// the tone's coverage in the alpha, walked pixel by pixel through the work data's tables.
// It keeps nothing between calls but what Draw binds.
class QVToneDraw {
 public:
  QVToneDraw() = default;
  QVToneDraw(const QVToneDraw&) = delete;
  QVToneDraw& operator=(const QVToneDraw&) = delete;
  virtual ~QVToneDraw() = default;

  // Draws the parameter's block rectangle. source is read for image tones (it may be
  // unopened otherwise); lattice (two ints, may be null) receives the screen vector of the
  // halftone kinds. 1 drawn, 0 without work data or when a table could not be built (the
  // work data then stays dirty).
  virtual int32_t Draw(QVVOffscreenAccessor& source, QVVOffscreenAccessor& destination,
                       const SToneDrawParameter& parameter, const QVTone& tone, QVToneWorkData* workData,
                       int32_t* lattice);

 private:
  struct SLevel {
    int32_t level;
    uint32_t alpha;
  };

  bool DrawKind(int32_t* lattice);
  void FillToneRect();
  void DrawFlat();
  void DrawHalftone();
  void DrawRanked();
  // The ranked screen in ink-only mode into one-byte ink with levels per column.
  void DrawRankedInkBytes(int32_t start);
  void DrawRankedLayered();
  void DrawAnalyticDots();
  void DrawAnalyticDotsLayered();
  void DrawNoise();

  // Level 0 to 4096 and 16-bit alpha of a gradation or image tone at a pixel; rounded
  // selects the rotation rounded to the nearest pixel (kind 4).
  SLevel LevelAt(int32_t x, int32_t y, bool rounded) const;
  // LevelAt, read from the column levels when they were prepared.
  SLevel LevelFor(int32_t x, int32_t y, bool rounded) const;
  // The zoomed origins, and the levels per column where they do not change down a column.
  void PrepareColumnLevels();
  SLevel SampleToneImage(int64_t x, int64_t y) const;
  bool IsInsideDot(int32_t level, int32_t index) const;
  // Shifts of the layered screens in destination pixels; thresholds only with a layer list.
  struct SLayer {
    int32_t dx;
    int32_t dy;
    int32_t threshold;
  };
  std::vector<SLayer> Layers() const;
  int32_t LayersInUse(const std::vector<SLayer>& layers, int32_t level) const;
  // Walks every layer's screen over the rectangle, handing paint each pixel's alpha byte, its level
  // scaled by that alpha and the layers' walkers there; draws nothing when a layer's tile has no start.
  template <typename Paint>
  void WalkLayers(const std::vector<SLayer>& layers, bool rounded, Paint paint);
  int64_t ZoomedFloor(double value) const;
  // The tile index of the rectangle's first pixel for the screen moved by the shift; -1 when
  // the tile has none.
  int32_t WalkStart(int32_t shiftX, int32_t shiftY) const;
  // Walks the unshifted screen over the rectangle, handing paint each pixel and its tile index;
  // draws nothing when the tile has no start.
  template <typename Paint>
  void WalkScreen(Paint paint);

  QVVOffscreenAccessor* m_source = nullptr;
  TonePixelWriter* m_writer = nullptr;
  const SToneDrawParameter* m_parameter = nullptr;
  const QVTone* m_tone = nullptr;
  QVToneWorkData* m_work = nullptr;
  SRect m_rect;
  bool m_opaque = false;
  bool m_bilevel = false;
  std::vector<SLevel> m_columnLevels;
  // Zoomed gradation origin and rotation centre.
  std::array<int64_t, 2> m_gradationOrigin{};
  std::array<int64_t, 2> m_rotationCentre{};
};

}  // namespace Quivane
