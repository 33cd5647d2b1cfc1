#include "appcore/display/DisplayScale.h"

#include <algorithm>

#include "foundation/QVException.h"
#include "raster/draw/QVNativeFontSeam.h"

namespace Quivane {

namespace {

constexpr int32_t kBaseDotsPerInch = 96;
constexpr double kBaseFontPoints = 9.0;
// Caps far beyond any screen or interface font, which keep every product of a length and
// a factor inside 64 bits.
constexpr int32_t kMaxDotsPerInch = 96 * 100;
constexpr double kMaxFontPoints = 65536.0;
constexpr int32_t kDefaultGuiFontKind = 5;

SScreenResolutionProbe g_resolutionProbe = nullptr;

struct SScaleState {
  bool displayKnown = false;
  QVRational dpiX{1};
  QVRational dpiY{1};
  bool scaleKnown = false;
  QVRational fx{1};
  QVRational fy{1};
};

// Filled without a lock: scaling runs on the user-interface thread only.
SScaleState& State() {
  static SScaleState state;
  return state;
}

double GetDefaultGuiFontPoints() {
  QVNativeFontSeam* seam = QVNativeFontSeam::Get();
  if (seam == nullptr) return kBaseFontPoints;
  double size = 0.0;
  uint32_t style = 0;
  try {
    seam->GetSystemFontDescription(kDefaultGuiFontKind, size, style);
  } catch (const QVException&) {
    return kBaseFontPoints;
  }
  return size;
}

}  // namespace

void SetScreenResolutionProbe(SScreenResolutionProbe probe) { g_resolutionProbe = probe; }

QVRational GetDisplayFactor(int32_t dotsPerInch) {
  return QVRational(std::clamp(dotsPerInch, kBaseDotsPerInch, kMaxDotsPerInch), kBaseDotsPerInch);
}

QVRational GetFontRatio(double points) {
  // Anything up to 9 points (and a size that is no number) gives a ratio below 1.
  if (!(points > kBaseFontPoints)) return QVRational(1);
  const double capped = std::min(points, kMaxFontPoints);
  return QVRational(static_cast<int64_t>(capped * 256.0), static_cast<int64_t>(kBaseFontPoints * 256));
}

int32_t ScaleLength(int32_t n, const QVRational& factor) {
  const QVRational scaled = factor * n + QVRational(1, 2);
  // C++ division truncates toward zero, which is the rounding asked for. Lengths that no
  // longer fit saturate.
  const int64_t rounded = scaled.numerator() / scaled.denominator();
  return static_cast<int32_t>(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

void InitDisplayScale() {
  SScaleState& state = State();
  if (state.displayKnown) return;
  int32_t x = kBaseDotsPerInch;
  int32_t y = kBaseDotsPerInch;
  if (g_resolutionProbe == nullptr || !g_resolutionProbe(x, y)) x = y = kBaseDotsPerInch;
  state.dpiX = GetDisplayFactor(x);
  state.dpiY = GetDisplayFactor(y);
  state.displayKnown = true;
}

void GetScaleFactors(QVRational& fx, QVRational& fy) {
  InitDisplayScale();
  SScaleState& state = State();
  if (!state.scaleKnown) {
    const QVRational ratio = GetFontRatio(GetDefaultGuiFontPoints());
    state.fx = state.dpiX * ratio;
    state.fy = state.dpiY * ratio;
    state.scaleKnown = true;
  }
  fx = state.fx;
  fy = state.fy;
}

int32_t ScaleToDisplayX(int32_t n) {
  QVRational fx;
  QVRational fy;
  GetScaleFactors(fx, fy);
  return ScaleLength(n, fx);
}

int32_t ScaleToDisplayY(int32_t n) {
  QVRational fx;
  QVRational fy;
  GetScaleFactors(fx, fy);
  return ScaleLength(n, fy);
}

SSize ScaleSizeToDisplay(const SSize& size) {
  return SSize{ScaleToDisplayX(size.width), ScaleToDisplayY(size.height)};
}

SRect ScaleRectToDisplay(const SRect& rect) {
  SRect out;
  out.left = ScaleToDisplayX(rect.left);
  out.top = ScaleToDisplayY(rect.top);
  out.right = ScaleToDisplayX(rect.right);
  out.bottom = ScaleToDisplayY(rect.bottom);
  return out;
}

int32_t GetScaledUnit12X() { return ScaleToDisplayX(12); }
int32_t GetScaledUnit12Y() { return ScaleToDisplayY(12); }
int32_t GetScaledUnit24Y() { return ScaleToDisplayY(24); }

}  // namespace Quivane
