#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "raster/OffscreenFill.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {

// A software context over a white colour image, and the arithmetic the drawing is checked
// against.
class SoftwareContextTest : public SwapMemoryTest {
 public:
  using Pixels = std::set<std::pair<int32_t, int32_t>>;
  struct SBgr {
    uint32_t blue, green, red;
    bool operator==(const SBgr&) const = default;
  };

  static constexpr int32_t kSide = 64;

 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    target = White(kSide, kSide);
    gc.SetTarget(target);
    // Called again by tests to start over: the context loses what it was given too.
    gc.SetOrigin({0, 0});
    gc.SetClipRect({});
  }

  static QVVOffscreen::Pointer White(uint32_t width, uint32_t height) {
    auto image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(width, height, 1);
    EXPECT_EQ(1, FillOffscreenRect(*image, image->GetBounds(), QVRGBColor::From8(255, 255, 255), nullptr));
    return image;
  }

  // A colour sample mixed at an 8-bit weight, truncating.
  static uint32_t Blend(uint32_t old, uint32_t value, uint32_t weight) {
    return (weight * value + (255 - weight) * old) / 255;
  }

  SBgr At(int32_t x, int32_t y) const {
    const PixelProbe probe(*target);
    return {probe.Image(x, y, 0), probe.Image(x, y, 1), probe.Image(x, y, 2)};
  }

  // Every pixel of the target that is no longer white.
  Pixels Inked() const {
    Pixels pixels;
    for (int32_t y = 0; y < static_cast<int32_t>(target->GetHeight()); ++y) {
      for (int32_t x = 0; x < static_cast<int32_t>(target->GetWidth()); ++x) {
        if (At(x, y) != SBgr{255, 255, 255}) pixels.insert({x, y});
      }
    }
    return pixels;
  }

  static Pixels Rect(const SRect& r) {
    Pixels pixels;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) pixels.insert({x, y});
    }
    return pixels;
  }

  QVVOffscreen::Pointer target;
  QVVOffscreenGraphicContext gc;
  const QVRGBColor ink = QVRGBColor::From8(30, 90, 150);
  const SBgr inkBgr{150, 90, 30};
  const QVChannel opaque = QVChannel::From8(255);
};

}  // namespace Quivane
