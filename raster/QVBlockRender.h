#pragma once

#include <cstdint>
#include <cstring>

namespace Quivane {

class QVRGBColor;
class QVVOffscreen;
class QVVOffscreenAccessor;

// How a layer is shown in other colours than its own: gray or two-tone, only its dark or
// only its light pixels, its mask cut at a threshold. The defaults are the neutral record.
// Thresholds are 32-bit fractions of full scale.
struct SRenderColorType {
  int32_t Index = 0;  // 0 own colours, 1 gray, 2 two-tone
  int32_t BlackChecked = 1;
  int32_t WhiteChecked = 1;
  int32_t ColorToAlpha = 1;
  uint32_t ThresholdImage = 0x80000000u;
  uint32_t ThresholdAlpha = 0x80000000u;
  int32_t ApplyOpacity = 1;
  int32_t MaskColorType = 0;
  uint32_t ThresholdMask = 0x80000000u;
};

// A source pixel ready for a blend rule: its effective alpha e (0..255) and its colour s
// in plane order (blue, green, red).
struct SBlendSource {
  uint32_t e = 0;
  uint32_t s[3] = {0, 0, 0};
};

// Composes one span of a source image onto the matching span of a destination image. A
// span lies inside one 256 x 256 block of every image it touches, so the compositor walks
// raw plane addresses by their row bytes and steps and never locks anything itself.
// Samples are straight (not premultiplied) bytes; colour planes hold blue, green, red and a
// fourth byte without meaning.
//
// Notation shared by every rule (all integer, divisions truncate):
//   W(x)         = (x * 257 + 1) >> 1, a byte weight as 15-bit fixed point (W(255) = 32768)
//   Mix(p, q, w) = (p * (32768 - w) + q * w + 16384) >> 15, p moved toward q by w / 32768
//   a source alpha, m mask byte, A destination alpha, s and d source and destination
//   channel, e the effective alpha (EffectiveAlpha, or PrepareToned with a layer colour).
//
// Plug-in point of the blend modes (EBlendMode, raster/QVBlendMode.h): Render composes
// normal and copy itself. For the other modes it works out e and s of each pixel (layer
// colour and colour type as the mode's class takes them) and calls the mode's per-pixel
// rule through the blend-mode table (FindBlendMode, raster/QVBlockRenderKernel.h), whose
// row holds the rule of QVBlendMode<uint8_t> and its row loop; a colour source in its own
// colours goes through the row loop, the same rule inlined in a loop over a row.
class QVBlockRender {
 public:
  enum class EPixelKind { SingleChannel, Gray, Color };

  QVBlockRender() = default;
  QVBlockRender(const QVBlockRender&) = default;
  QVBlockRender& operator=(const QVBlockRender&) = default;
  virtual ~QVBlockRender() = default;

  static constexpr uint32_t W(uint32_t x) { return (x * 257 + 1) >> 1; }
  static constexpr uint32_t Mix(uint32_t p, uint32_t q, uint32_t w) {
    return (p * (32768 - w) + q * w + 16384) >> 15;
  }

  // Resets every per-span setting for composing `source` onto `destination`.
  void SetUp(const QVVOffscreen& destination, const QVVOffscreen& source, int32_t opacity, int32_t blendMode,
             int32_t keepDestinationAlpha);
  // Take the planes at the accessor's current pixel.
  void SetSource(const QVVOffscreenAccessor& accessor);
  void SetDestination(const QVVOffscreenAccessor& accessor);
  void SetMask(const QVVOffscreenAccessor& accessor);
  void SetMainColor(const QVRGBColor& color);
  void SetSubColor(const QVRGBColor& color);
  void SetColorType(const SRenderColorType& type);

  void Render();
  // Paints the main colour where the source (a mask image) hides.
  void RenderMaskOverlay();

  EPixelKind GetSourceKind() const;
  EPixelKind GetDestinationKind() const;
  // True when the source colour comes from the main and sub colours (layer colour or a
  // colour type of kind 1 or 2).
  bool UsesToneColors() const { return layerColor != 0 || colorKind != 0; }

  // Effective alpha of the base rule for a pixel that is not skipped (a != 0, m != 0).
  uint32_t EffectiveAlpha(uint32_t a, uint32_t m) const;
  // The source colour without layer colour, from the source kind.
  void PlainSourceColor(const uint8_t* sourcePixel, uint32_t s[3]) const;
  // Lightness of a source pixel: luminance of a colour pixel, the gray byte, 0 otherwise.
  uint32_t Lightness(const uint8_t* sourcePixel) const;
  // C(t): the main colour at t = 0, the sub colour at 255, mixed between.
  void ToneColor(uint32_t t, uint32_t s[3]) const;
  // The colour-type rule with the mask applied after it (mask m = 255 without a mask).
  // False when the pixel contributes nothing.
  bool PrepareToned(const uint8_t* sourcePixel, uint32_t a, uint32_t m, SBlendSource& out) const;

  // Calls f(sourcePixel, a, m, destinationPixel, destinationAlpha) for every pixel whose
  // source alpha and mask byte are not 0 (m is 255 without a mask); on aligned spans, groups
  // of 8 pixels whose source alpha or mask bytes are all 0 are skipped whole.
  template <typename F>
  void ForEachPixel(F&& f);
  // True when the 8 source alpha bytes, or the 8 mask bytes (mask8 may be null), are all 0.
  static bool GroupIsEmpty(const uint8_t* alpha8, const uint8_t* mask8) {
    return LoadGroup(alpha8) == 0 || (mask8 != nullptr && LoadGroup(mask8) == 0);
  }
  static uint64_t LoadGroup(const uint8_t* bytes8) {
    uint64_t word;
    std::memcpy(&word, bytes8, sizeof(word));
    return word;
  }

  // Fields, written by the set-up operations; the caller writes width, height and aligned.
  const uint8_t* sourceColor = nullptr;
  const uint8_t* sourceAlpha = nullptr;
  uint8_t* destinationColor = nullptr;
  uint8_t* destinationAlpha = nullptr;
  const uint8_t* mask = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t aligned = 0;
  int32_t blendMode = 0;
  int32_t opacity = 256;
  int32_t updateAlpha = 1;
  int32_t layerColor = 0;
  uint32_t mainColor[3] = {0, 0, 0};       // red, green, blue
  uint32_t subColor[3] = {255, 255, 255};  // red, green, blue
  int32_t colorKind = 0;
  int32_t blackShown = 1;
  int32_t whiteShown = 1;
  int32_t colorToAlpha = 1;
  uint32_t imageThreshold = 128;
  uint32_t alphaThreshold = 128;
  int32_t applyOpacity = 1;
  int32_t maskColorType = 0;
  uint32_t maskThreshold = 128;
  int32_t sourceFormat = 0x21;
  int32_t destinationFormat = 0x21;
  int32_t sourceChannelBytes = 1;
  int32_t sourceColorRowBytes = 0;
  int32_t sourceAlphaRowBytes = 0;
  int32_t destinationColorRowBytes = 0;
  int32_t destinationAlphaRowBytes = 0;
  int32_t maskRowBytes = 0;
  int32_t sourceColorStep = 0;
  int32_t destinationColorStep = 0;
  uint32_t sourceDefaultAlpha = 0;
  // 0 keeps every blend mode on the general per-pixel loop, so that the row loops (taken
  // for a colour source in its own colours onto a colour destination) can be checked
  // against it.
  int32_t blendRowLoops = 1;

 private:
  // Sample maximum and threshold of a 32-bit fraction at the source's sample width.
  uint32_t SampleMax() const;
  uint32_t Threshold(uint32_t fraction) const;

  void RenderNormal();
  void RenderNormalColorRows();
  void RenderCopy();
  void RenderBlendMode();
  void RenderBlendModeRows();
  void RenderSingleChannel();
  void RenderGray();
  void RenderGrayErase();
};

template <typename F>
void QVBlockRender::ForEachPixel(F&& f) {
  const uint8_t* sc = sourceColor;
  const uint8_t* sa = sourceAlpha;
  const uint8_t* mk = mask;
  uint8_t* dc = destinationColor;
  uint8_t* da = destinationAlpha;
  const int32_t sourceStep = GetSourceKind() == EPixelKind::Color ? sourceColorStep : 1;
  const int32_t destinationStep = GetDestinationKind() == EPixelKind::Color ? destinationColorStep : 1;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (aligned != 0 && (x & 7) == 0 && GroupIsEmpty(sa + x, mk != nullptr ? mk + x : nullptr)) {
        x += 7;
        continue;
      }
      const uint32_t a = sa[x];
      const uint32_t m = mk != nullptr ? mk[x] : 255;
      if (a == 0 || m == 0) continue;
      f(sc != nullptr ? sc + x * sourceStep : nullptr, a, m,
        dc != nullptr ? dc + x * destinationStep : nullptr, da + x);
    }
    if (sc != nullptr) sc += sourceColorRowBytes;
    sa += sourceAlphaRowBytes;
    if (mk != nullptr) mk += maskRowBytes;
    if (dc != nullptr) dc += destinationColorRowBytes;
    da += destinationAlphaRowBytes;
  }
}

}  // namespace Quivane
