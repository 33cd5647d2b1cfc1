#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "appcore/SRect.h"
#include "raster/tone/QVTone.h"
#include "raster/tone/QVToneWorkData.h"

namespace Quivane {

class QVToneDraw;
class QVVOffscreen;
struct SToneColor;
struct SToneDrawParameter;
struct SToneExtra;
struct SToneTransform;

// The cache slot of a render scale: 0 for 1 and above (and NaN), -1 to -5 for exactly
// 1/2 to 1/32, -99 for any other scale, which has no cached work data.
int32_t GetToneCacheSlot(double scale);

// Renders a screen tone into an offscreen block by block, keeping the derived screen of
// each power-of-two view scale so that redraws at the mip levels do not derive it again.
class QVToneRenderer {
 public:
  using DrawFactory = std::function<std::unique_ptr<QVToneDraw>()>;

  // What Render and RenderUncached take besides the offscreens and the rectangle.
  struct SRenderRequest {
    const SToneTransform* transform = nullptr;
    double scale = 1.0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t edgeSwitch = 0;
    int32_t outputMode = 1;
    int32_t ditherSwitch = 0;
    const SToneExtra* extra = nullptr;
    int32_t* statistics = nullptr;  // two ints, or null
    int32_t kindCode = 100;
  };

  // Draws with the tone drawing.
  QVToneRenderer();
  // drawFactory makes the drawing object of each block.
  explicit QVToneRenderer(DrawFactory drawFactory);
  QVToneRenderer(const QVToneRenderer&) = delete;
  QVToneRenderer& operator=(const QVToneRenderer&) = delete;
  virtual ~QVToneRenderer() = default;

  // Clamps and stores the values; marks every cached work data for rebuild when anything
  // changed.
  void SetParameters(int32_t sourceKind, int32_t mode, int32_t screeningType, int32_t scaleWithView,
                     double resolution, int32_t density, int32_t opacity, int32_t applyOpacity,
                     double lineFrequency, int32_t angle, int32_t noiseSize, int32_t noiseDW);

  // source may be null. Stops at the first block whose access is refused; the blocks
  // drawn before stay drawn.
  void Render(QVVOffscreen* source, QVVOffscreen* destination, const SRect& rect,
              const SRenderRequest& request);
  // Draws with a work data of its own, only over the blocks of the destination that hold
  // colour samples.
  void RenderUncached(QVVOffscreen* source, QVVOffscreen* destination, const SRect& rect,
                      const SRenderRequest& request, const SToneColor& color);

  const QVTone& GetTone() const { return m_tone; }
  QVToneWorkData& GetWorkData(int32_t index) { return m_workData.at(index); }

  static constexpr int32_t kWorkDataCount = 6;

 private:
  void FillParameter(SToneDrawParameter& parameter, const SRenderRequest& request,
                     const SToneColor& color) const;
  void DrawBlocks(QVVOffscreen* source, QVVOffscreen* destination, const SRect& rect,
                  SToneDrawParameter& parameter, QVToneDraw* sharedDraw, QVToneWorkData& workData,
                  int32_t* statistics);

  DrawFactory m_drawFactory;
  QVTone m_tone;
  std::array<QVToneWorkData, kWorkDataCount> m_workData;
  std::array<double, 4> m_referencePoints{};
};

}  // namespace Quivane
