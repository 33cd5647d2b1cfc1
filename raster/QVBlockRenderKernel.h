#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>

#include "raster/QVBlendMode.h"

namespace Quivane {

// The normal rule (source over with straight alpha, 15-bit fixed point) on one pixel of
// `Channels` channels: e the effective alpha, s the source colour, d and A the destination.
template <int Channels>
inline void ComposeNormalPixel(uint32_t e, const uint32_t* s, uint8_t* d, uint8_t* A, bool update) {
  if (e >= 255) {
    for (int c = 0; c < Channels; ++c) d[c] = static_cast<uint8_t>(s[c]);
    if (update) *A = static_cast<uint8_t>(e);
    return;
  }
  if (*A != 0) {
    uint32_t w = (e * 257 + 1) >> 1;
    if (update && *A != 255) {
      const uint32_t composed = (w * 255 + (32768 - w) * *A) >> 15;
      *A = static_cast<uint8_t>(composed);
      // The rounded alpha can fall below the source's share (e = 1 over A = 1 gives
      // 32895), and a weight above 1 would push the colour past the source, even out of
      // the byte range: the share is at most the whole.
      w = std::min<uint32_t>((w * 255) / composed, 32768);
    }
    for (int c = 0; c < Channels; ++c) {
      d[c] = static_cast<uint8_t>((d[c] * (32768 - w) + s[c] * w + 16384) >> 15);
    }
    return;
  }
  if (update) {
    *A = static_cast<uint8_t>(e);
    for (int c = 0; c < Channels; ++c) d[c] = static_cast<uint8_t>(s[c]);
  }
}

// Settings of the normal rule on rows of a four-byte colour source without mask or layer
// colour: the hot loop of every displayed and exported layer.
struct SNormalRowKernel {
  uint32_t opacity = 256;
  bool update = true;
  bool aligned = false;
  // False keeps to the portable loop, so that both loops can be checked on one machine.
  bool vector = true;
};

// Composes `width` pixels of one row. Gives the same bytes as ComposeNormalPixel on every
// pixel; uses the vector unit when the processor has one wide enough.
void ComposeNormalRow(const SNormalRowKernel& kernel, const uint8_t* sourceColor, const uint8_t* sourceAlpha,
                      uint8_t* destinationColor, uint8_t* destinationAlpha, int32_t width);

// The per-pixel rule of blend mode `Mode` (every mode but normal and copy) on 8-bit
// samples: e is the effective alpha, or the coverage for replace, whose target alpha is
// `target`.
template <EBlendMode Mode>
inline void ApplyBlendRule(const uint8_t* s, uint8_t* d, uint8_t& A, int64_t e, bool update, int64_t target) {
  using Blend8 = QVBlendMode<uint8_t>;
  assert(e >= 0 && e <= 255 && target >= 0 && target <= 255);
  if constexpr (Mode == EBlendMode::Multiply) {
    Blend8::Multiply(s, d, A, e, update);
  } else if constexpr (Mode == EBlendMode::GlowDodge) {
    Blend8::GlowDodge(s, d, A, e, update);
  } else if constexpr (Mode == EBlendMode::Erase) {
    Blend8::Erase(A, e);
  } else if constexpr (Mode == EBlendMode::Behind) {
    Blend8::Behind(s, d, A, e, update);
  } else if constexpr (Mode == EBlendMode::Replace) {
    Blend8::Replace(s, d, A, e, target, update);
  } else if constexpr (Mode == EBlendMode::Burn) {
    Blend8::Burn(d, A, e);
  } else if constexpr (Mode == EBlendMode::Dodge) {
    Blend8::Dodge(d, A, e);
  } else if constexpr (Mode == EBlendMode::ReplaceWhereStronger) {
    Blend8::ReplaceWhereStronger(s, d, A, e, update);
  } else if constexpr (Mode == EBlendMode::HardErase) {
    Blend8::HardErase(A, e);
  } else {
    Blend8::template Separable<Mode>(s, d, A, e, update);
  }
}

// Settings of a blend mode's rule on rows of a colour source without layer colour or colour
// type (the source colour is the pixel's own), onto a colour destination.
struct SBlendRowKernel {
  EBlendMode mode = EBlendMode::Normal;
  uint32_t opacity = 256;
  bool update = true;
  bool aligned = false;
  // With a mask: cut at maskThreshold instead of weighting the effective alpha.
  bool maskCut = false;
  uint32_t maskThreshold = 128;
  int32_t sourceStep = 4;
  int32_t destinationStep = 4;
  // False keeps to the portable loop, so that both loops can be checked on one machine.
  bool vector = true;
};

// The planes of one row; mask is null without a mask.
struct SBlendRow {
  const uint8_t* sourceColor = nullptr;
  const uint8_t* sourceAlpha = nullptr;
  const uint8_t* mask = nullptr;
  uint8_t* destinationColor = nullptr;
  uint8_t* destinationAlpha = nullptr;
  int32_t width = 0;
};

// How a blend mode takes its effective alpha and source colour: normal and copy are
// composed by the compositor itself; the separable modes (multiply and glow dodge among
// them) take e and s with two-tone applied fully; behind and replace where stronger take
// them plainly; erase, hard erase, burn and dodge read no source colour; replace takes the
// coverage instead of e.
enum class EBlendModeClass { Normal, Copy, Separable, Sourced, AlphaOnly, Replace };

// A blend mode's per-pixel rule in one shape (ApplyBlendRule) and its row loop.
using BlendPixelRule = void (*)(const uint8_t* s, uint8_t* d, uint8_t& A, int64_t e, bool update,
                                int64_t target);
using BlendRowFunction = void (*)(const SBlendRowKernel& kernel, const SBlendRow& row);

// One row of the blend-mode table: every mode is listed once, with its rule and row loop
// (null for normal and copy).
struct SBlendModeEntry {
  EBlendMode mode;
  const char* name;
  EBlendModeClass modeClass;
  BlendPixelRule rule;
  BlendRowFunction row;
};

// Every blend mode, in number order.
std::span<const SBlendModeEntry> BlendModeTable();
// The entry of a stored mode number; null for a number without a mode.
const SBlendModeEntry* FindBlendMode(int32_t mode);
// True when `mode` has a per-pixel rule (and so a row loop).
bool HasBlendRule(int32_t mode);

// Composes one row with the mode's rule inlined. Gives the same bytes as the compositor's
// general per-pixel loop; multiply and screen use the vector unit on four-byte pixels when
// the processor has one wide enough.
void ComposeBlendRow(const SBlendRowKernel& kernel, const SBlendRow& row);

}  // namespace Quivane
