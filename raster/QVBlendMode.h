#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Quivane {

// The layer blend modes under their stored numbers (a layer's composite mode). A number
// that is not listed has no rule: composing with it leaves the destination unchanged.
enum class EBlendMode : int32_t {
  Normal = 0,
  Darken = 1,
  Multiply = 2,
  ColorBurn = 3,
  LinearBurn = 4,
  Subtract = 5,
  Lighten = 7,
  Screen = 8,
  ColorDodge = 9,
  GlowDodge = 10,
  Add = 11,
  AddGlow = 12,
  Overlay = 14,
  SoftLight = 15,
  HardLight = 16,
  Difference = 21,
  Erase = 27,
  Behind = 29,
  Copy = 30,
  Replace = 31,
  Burn = 32,
  Dodge = 33,
  ReplaceWhereStronger = 34,
  HardErase = 35,
};

// The per-pixel rules of the layer blend modes (every mode but normal and copy) on
// straight-alpha samples of 8 or 16 bits. The block compositor works out, per pixel, the
// effective alpha e and the source colour s (mask, opacity, layer colour and colour type)
// and hands them here with the destination's colour d and alpha A.
//
// All arithmetic is integer with 15-bit weights (32768 = 1), the same as normal mode, so
// that a layer looks the same whichever mode its neighbours use. The 8-bit rules are the
// reference; the 16-bit rules are the same formulas with 255 read as 65535 (its square and
// cube, halves and quarters following), so both depths round the same way.
//
// Colour pixels are `Channels` consecutive samples (blue, green, red for colour images, one
// gray sample for gray images); `update` is the compositor's update-alpha flag.
template <typename T>
class QVBlendMode {
  static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>,
                "blend modes work on 8-bit or 16-bit samples");

 public:
  static constexpr int64_t kMax = std::numeric_limits<T>::max();
  static constexpr int64_t kHalf = (kMax + 1) / 2;
  static constexpr int64_t kQuarter = (kMax + 1) / 4;
  static constexpr int64_t kRound = kMax / 2;
  static constexpr int64_t kMax2 = kMax * kMax;
  static constexpr int64_t kMax3 = kMax2 * kMax;
  // (e x e) >> kBurnShift is at most a quarter of full scale: 63 at 8 bits.
  static constexpr int kBurnShift = sizeof(T) == 1 ? 10 : 18;

  // A sample as a 15-bit weight: 0 gives 0 and full scale gives exactly 32768.
  static constexpr int64_t Weight(int64_t x) {
    if constexpr (sizeof(T) == 1) {
      return (x * 257 + 1) >> 1;
    } else {
      return (x + 1) >> 1;
    }
  }
  // From p toward q by w / 32768, to the nearest integer.
  static constexpr int64_t Mix(int64_t p, int64_t q, int64_t w) {
    return (p * (32768 - w) + q * w + 16384) >> 15;
  }
  // Alpha of e composed over A: e + A x (1 - e), rounded.
  static constexpr int64_t Union(int64_t e, int64_t A) { return ((kMax - e) * A + e * kMax + kRound) / kMax; }

  // The blend function B(s, d) of a separable mode. Add glow gives the unclamped sum.
  template <EBlendMode Mode>
  static int64_t Blend(int64_t s, int64_t d) {
    if constexpr (Mode == EBlendMode::Darken) {
      return std::min(s, d);
    } else if constexpr (Mode == EBlendMode::ColorBurn) {
      if (s + d < kMax) return 0;
      if (s == 0 || d == kMax) return kMax;
      return kMax - ((kMax - d) * kMax) / s;
    } else if constexpr (Mode == EBlendMode::LinearBurn) {
      return s + d < kMax + 1 ? 0 : s + d - kMax;
    } else if constexpr (Mode == EBlendMode::Subtract) {
      return s < d ? d - s : 0;
    } else if constexpr (Mode == EBlendMode::Lighten) {
      return std::max(s, d);
    } else if constexpr (Mode == EBlendMode::Screen) {
      return Screen(s, d);
    } else if constexpr (Mode == EBlendMode::ColorDodge) {
      if (s + d >= kMax + 1) return kMax;
      if (s == kMax) return 0;
      return (d * kMax) / (kMax - s);
    } else if constexpr (Mode == EBlendMode::Add) {
      return std::min(s + d, kMax);
    } else if constexpr (Mode == EBlendMode::AddGlow) {
      return s + d;
    } else if constexpr (Mode == EBlendMode::Overlay) {
      return d >= kHalf ? 2 * Screen(s, d) - kMax : (2 * s * d + kRound) / kMax;
    } else if constexpr (Mode == EBlendMode::SoftLight) {
      return SoftLight(s, d);
    } else if constexpr (Mode == EBlendMode::HardLight) {
      return s >= kHalf ? 2 * Screen(s, d) - kMax : (2 * s * d + kRound) / kMax;
    } else {
      static_assert(Mode == EBlendMode::Difference, "not a separable blend mode");
      return s < d ? d - s : s - d;
    }
  }

  // Screen, colour dodge, soft light and hard light store the summed alpha min(A + e, max)
  // on a translucent destination; the other separable modes store e composed over A.
  template <EBlendMode Mode>
  static constexpr bool IsSummedAlpha() {
    return Mode == EBlendMode::Screen || Mode == EBlendMode::ColorDodge || Mode == EBlendMode::SoftLight ||
           Mode == EBlendMode::HardLight;
  }

  // A separable mode: darken to difference, multiply and glow dodge excepted.
  template <EBlendMode Mode, int Channels = 3>
  static void Separable(const T* s, T* d, T& A, int64_t e, bool update) {
    Compose<Mode, IsSummedAlpha<Mode>(), Channels>(s, d, A, e, update);
  }

  // The composition of a separable mode with the blend of `BlendOf` and the alpha rule of
  // `Summed` (gray destinations pair hard light's summed alpha with overlay's blend).
  template <EBlendMode BlendOf, bool Summed, int Channels>
  static void Compose(const T* s, T* d, T& A, int64_t e, bool update) {
    if (A == 0) {
      ComposeOntoTransparent<Channels>(s, d, A, e, update);
      return;
    }
    if (A == kMax || !update) {
      if (e >= kMax) {
        for (int c = 0; c < Channels; ++c) d[c] = static_cast<T>(Limit<BlendOf>(Blend<BlendOf>(s[c], d[c])));
      } else {
        const int64_t w = Weight(e);
        for (int c = 0; c < Channels; ++c) {
          d[c] = static_cast<T>(Limit<BlendOf>(Mix(d[c], Blend<BlendOf>(s[c], d[c]), w)));
        }
      }
      return;
    }
    const int64_t composed = Union(e, A);
    // The union covers both alphas, so both shares are at most the whole.
    assert(composed >= e && composed >= A);
    const int64_t p = (e * 32768) / composed;
    const int64_t q = (A * 32768) / composed;
    for (int c = 0; c < Channels; ++c) {
      const int64_t inner = Limit<BlendOf>(Mix(d[c], Blend<BlendOf>(s[c], d[c]), p));
      d[c] = static_cast<T>(Mix(s[c], inner, q));
    }
    A = static_cast<T>(Summed ? std::min<int64_t>(A + e, kMax) : composed);
  }

  // Multiply: straight-alpha multiply, e(1 - c)s + e c s d + (1 - e)c d over the new
  // alpha, with c the destination alpha (full when the alpha is kept).
  template <int Channels = 3>
  static void Multiply(const T* s, T* d, T& A, int64_t e, bool update) {
    if (A == 0) {
      ComposeOntoTransparent<Channels>(s, d, A, e, update);
      return;
    }
    const int64_t c = update ? A : kMax;
    if (e >= kMax) {
      for (int i = 0; i < Channels; ++i) {
        d[i] = static_cast<T>(((kMax2 - (kMax - d[i]) * c) * s[i] + kMax2 / 2) / kMax2);
      }
      if (update) A = static_cast<T>(kMax);
      return;
    }
    const int64_t composed = c + ((kMax - c) * e + kRound) / kMax;
    if (update) A = static_cast<T>(composed);
    for (int i = 0; i < Channels; ++i) {
      d[i] = static_cast<T>(MultiplyChannel(s[i], d[i], e, composed, c));
    }
  }

  // One channel of multiply at e < max: s - (k (s M^2 - (M^2 - (M - s) e) d) + n / 2) / n
  // with n = A' M^2 (A' the composed alpha), limited to full scale; k is the destination
  // alpha the colour is weighted by. Widened to 128 bits for 16-bit samples.
  static int64_t MultiplyChannel(int64_t s, int64_t d, int64_t e, int64_t composed, int64_t k) {
    using Wide = std::conditional_t<sizeof(T) == 1, int64_t, __int128>;
    const Wide n = Wide(composed) * kMax2;
    const Wide inner = Wide(s) * kMax2 - (Wide(kMax2) - Wide(kMax - s) * e) * d;
    const Wide value = Wide(s) - (Wide(k) * inner + n / 2) / n;
    return static_cast<int64_t>(std::min<Wide>(value, kMax));
  }

  // Glow dodge: colour dodge by the source scaled by e first.
  template <int Channels = 3>
  static void GlowDodge(const T* s, T* d, T& A, int64_t e, bool update) {
    if (A == 0) {
      ComposeOntoTransparent<Channels>(s, d, A, e, update);
      return;
    }
    const bool translucent = A != kMax && update;
    const int64_t q = translucent ? (int64_t{A} * 32768) / Union(e, A) : 0;
    const int64_t w = Weight(e);
    for (int c = 0; c < Channels; ++c) {
      const int64_t scaled = e >= kMax ? s[c] : (s[c] * w + 16384) >> 15;
      int64_t g;
      if (scaled + d[c] >= kMax + 1) {
        g = kMax;
      } else if (scaled == kMax) {
        g = 0;
      } else {
        g = (d[c] * kMax) / (kMax - scaled);
      }
      d[c] = static_cast<T>(translucent ? Mix(s[c], g, q) : g);
    }
    if (translucent) A = static_cast<T>(std::min<int64_t>(A + e, kMax));
  }

  // Erase: removes e of the alpha, whatever the update-alpha flag.
  static void Erase(T& A, int64_t e) { A = static_cast<T>(((kMax - e) * A + kRound) / kMax); }

  // Hard erase: limits the alpha to max - e, whatever the update-alpha flag.
  static void HardErase(T& A, int64_t e) {
    if (kMax - e < A) A = static_cast<T>(kMax - e);
  }

  // Burn and dodge: a step of at most a quarter of full scale, on visible pixels.
  template <int Channels = 3>
  static void Burn(T* d, T A, int64_t e) {
    if (A == 0) return;
    const int64_t h = (e * e) >> kBurnShift;
    for (int c = 0; c < Channels; ++c) d[c] = static_cast<T>(h < d[c] ? d[c] - h : 0);
  }
  template <int Channels = 3>
  static void Dodge(T* d, T A, int64_t e) {
    if (A == 0) return;
    const int64_t h = (e * e) >> kBurnShift;
    for (int c = 0; c < Channels; ++c) d[c] = static_cast<T>(std::min<int64_t>(d[c] + h, kMax));
  }

  // Replace where stronger: the source wins where its alpha is at least the
  // destination's.
  template <int Channels = 3>
  static void ReplaceWhereStronger(const T* s, T* d, T& A, int64_t e, bool update) {
    if (e < A) return;
    for (int c = 0; c < Channels; ++c) d[c] = s[c];
    if (update) A = static_cast<T>(e);
  }

  // Behind: the source goes under the destination.
  template <int Channels = 3>
  static void Behind(const T* s, T* d, T& A, int64_t e, bool update) {
    // An effective alpha of 0 changes nothing here, as in every other mode.
    if (A == kMax || e <= 0) return;
    int64_t w = Weight(A);
    if (update) {
      if (e < kMax) {
        const int64_t composed = (w * kMax + (32768 - w) * e) >> 15;
        A = static_cast<T>(composed);
        // The new alpha is rounded down, so over a faint pixel the destination's share
        // could come out above 1 and push the colour out of range; it is 1 at most.
        w = std::min<int64_t>((w * kMax) / composed, 32768);
      } else {
        A = static_cast<T>(kMax);
      }
    }
    for (int c = 0; c < Channels; ++c) d[c] = static_cast<T>(Mix(s[c], d[c], w));
  }

  // Replace: moves the destination toward colour s at alpha `target` (opacity x max /
  // 256) by the coverage k (the source alpha, times the mask when there is one); a linear
  // interpolation of premultiplied colour and alpha.
  template <int Channels = 3>
  static void Replace(const T* s, T* d, T& A, int64_t k, int64_t target, bool update) {
    if (k >= kMax) {
      for (int c = 0; c < Channels; ++c) d[c] = s[c];
      if (update) A = static_cast<T>(target);
      return;
    }
    const int64_t t = Weight(k);
    const int64_t u = target * t;
    if (A == 0) {
      for (int c = 0; c < Channels; ++c) d[c] = s[c];
      if (update) A = static_cast<T>((u + 16384) >> 15);
      return;
    }
    int64_t w;
    if (update) {
      const int64_t composed = (u + (32768 - t) * A + 16384) >> 15;
      A = static_cast<T>(composed);
      // Fully transparent now: the colour no longer shows, so it is kept as it was.
      if (composed == 0) return;
      w = u / composed;
    } else {
      w = u / kMax;
    }
    for (int c = 0; c < Channels; ++c) d[c] = static_cast<T>(Mix(d[c], s[c], w));
  }

 private:
  static int64_t Screen(int64_t s, int64_t d) { return s + d - (s * d + kRound) / kMax; }

  static int64_t SoftLight(int64_t s, int64_t d) {
    if (s < kHalf) return d - ((kMax - 2 * s) * (kMax - d) * d + kMax2 / 2) / kMax2;
    if (d >= kQuarter) {
      // 1 / 255 as the 8-bit rule has always written it; exact at 16 bits.
      const double f = d * (sizeof(T) == 1 ? 0.0039215686 : 1.0 / 65535.0);
      return d + static_cast<int64_t>((std::sqrt(f) - f) * static_cast<double>(2 * s - kMax) + 0.5);
    }
    // The polynomial part below a quarter, in integers; unsigned 64 bits hold it at 16 bits.
    const uint64_t poly = static_cast<uint64_t>((16 * d - 12 * kMax) * d + 3 * kMax2);
    return d + static_cast<int64_t>((static_cast<uint64_t>(2 * s - kMax) * poly * static_cast<uint64_t>(d) +
                                     static_cast<uint64_t>(kMax3 / 2)) /
                                    static_cast<uint64_t>(kMax3));
  }

  // Add glow mixes the unclamped sum and clamps afterwards.
  template <EBlendMode Mode>
  static int64_t Limit(int64_t value) {
    if constexpr (Mode == EBlendMode::AddGlow) {
      return std::min(value, kMax);
    } else {
      return value;
    }
  }

  template <int Channels>
  static void ComposeOntoTransparent(const T* s, T* d, T& A, int64_t e, bool update) {
    if (!update) return;
    for (int c = 0; c < Channels; ++c) d[c] = s[c];
    A = static_cast<T>(e);
  }
};

}  // namespace Quivane
