#include "raster/QVBlockRenderKernel.h"

#include <immintrin.h>

#include <cstring>
#include <iterator>

namespace Quivane {

namespace {

uint64_t Load8(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof(word));
  return word;
}

void ComposeScalar(const SNormalRowKernel& k, const uint8_t* sc, const uint8_t* sa, uint8_t* dc, uint8_t* da,
                   int32_t from, int32_t to) {
  for (int32_t x = from; x < to; ++x) {
    const uint32_t a = sa[x];
    if (a == 0) continue;
    const uint8_t* s = sc + 4 * x;
    const uint32_t colour[3] = {s[0], s[1], s[2]};
    ComposeNormalPixel<3>((k.opacity * a) / 256, colour, dc + 4 * x, da + x, k.update);
  }
}

// Groups of 8 on aligned spans at full opacity: empty groups are skipped, opaque groups
// copied; the rest goes pixel by pixel.
void ComposeGroups(const SNormalRowKernel& k, const uint8_t* sc, const uint8_t* sa, uint8_t* dc, uint8_t* da,
                   int32_t width) {
  for (int32_t x = 0; x < width; x += 8) {
    const uint64_t alpha = Load8(sa + x);
    if (alpha == 0) continue;
    if (k.opacity == 256 && alpha == ~uint64_t{0}) {
      for (int32_t i = x; i < x + 8; ++i) std::memcpy(dc + 4 * i, sc + 4 * i, 3);
      if (k.update) std::memset(da + x, 255, 8);
      continue;
    }
    ComposeScalar(k, sc, sa, dc, da, x, x + 8);
  }
}

// Eight pixels per step. Colour channels are mixed as d + mulhrs(s - d, w), which is exactly
// (d (32768 - w) + s w + 16384) >> 15 for w below 32768; w = 32768 takes the source. The
// weight division w 255 / A' is done in single precision: numerator and divisor are exact
// there and the quotient stays far enough from the next integer for truncation to give the
// integer quotient.
__attribute__((target("avx2"))) int32_t ComposeAvx2(const SNormalRowKernel& k, const uint8_t* sc,
                                                    const uint8_t* sa, uint8_t* dc, uint8_t* da,
                                                    int32_t width) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i full = _mm256_set1_epi32(32768);
  const __m256i c255 = _mm256_set1_epi32(255);
  const __m256i fourthByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i opacity = _mm256_set1_epi32(static_cast<int32_t>(k.opacity));
  const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1,
                                             0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
  const __m256i spreadHigh = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8,
                                              9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  const __m256i gatherBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,
                                               4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    const uint64_t alpha8 = Load8(sa + x);
    if (alpha8 == 0) continue;
    __m256i* target = reinterpret_cast<__m256i*>(dc + 4 * x);
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sc + 4 * x));
    const __m256i d = _mm256_loadu_si256(target);
    if (k.opacity == 256 && alpha8 == ~uint64_t{0}) {
      _mm256_storeu_si256(target, _mm256_blendv_epi8(s, d, fourthByte));
      if (k.update) std::memset(da + x, 255, 8);
      continue;
    }
    const uint64_t destination8 = Load8(da + x);
    const __m256i a = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(alpha8)));
    const __m256i A = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(destination8)));
    const __m256i e = k.opacity == 256 ? a : _mm256_srli_epi32(_mm256_mullo_epi32(a, opacity), 8);
    __m256i w = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(e, _mm256_set1_epi32(257)), one), 1);
    const __m256i destinationClear = _mm256_cmpeq_epi32(A, zero);
    const __m256i sourceClear = _mm256_cmpeq_epi32(a, zero);
    __m256i newA = A;
    if (k.update) {
      if (destination8 != ~uint64_t{0}) {
        const __m256i n = _mm256_mullo_epi32(w, c255);
        const __m256i composed =
            _mm256_srli_epi32(_mm256_add_epi32(n, _mm256_mullo_epi32(_mm256_sub_epi32(full, w), A)), 15);
        const __m256 divisor = _mm256_cvtepi32_ps(_mm256_max_epi32(composed, one));
        w = _mm256_min_epi32(_mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), divisor)), full);
        newA = composed;
      }
      newA = _mm256_blendv_epi8(newA, e, destinationClear);
      w = _mm256_blendv_epi8(w, full, destinationClear);
      newA = _mm256_blendv_epi8(newA, A, sourceClear);
    } else {
      // A transparent pixel whose alpha is kept changes only under a full effective alpha.
      w = _mm256_andnot_si256(_mm256_andnot_si256(_mm256_cmpeq_epi32(e, c255), destinationClear), w);
    }
    w = _mm256_andnot_si256(sourceClear, w);
    const __m256i takeSource = _mm256_cmpeq_epi32(w, full);
    const __m256i w16 = _mm256_min_epi32(w, _mm256_set1_epi32(32767));
    const __m256i dLow = _mm256_unpacklo_epi8(d, zero);
    const __m256i dHigh = _mm256_unpackhi_epi8(d, zero);
    const __m256i mixedLow =
        _mm256_add_epi16(dLow, _mm256_mulhrs_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(s, zero), dLow),
                                                   _mm256_shuffle_epi8(w16, spreadLow)));
    const __m256i mixedHigh =
        _mm256_add_epi16(dHigh, _mm256_mulhrs_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(s, zero), dHigh),
                                                    _mm256_shuffle_epi8(w16, spreadHigh)));
    __m256i result = _mm256_packus_epi16(mixedLow, mixedHigh);
    result = _mm256_blendv_epi8(result, s, takeSource);
    _mm256_storeu_si256(target, _mm256_blendv_epi8(result, d, fourthByte));
    if (k.update) {
      const __m256i bytes = _mm256_shuffle_epi8(newA, gatherBytes);
      const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes)));
      const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
      const uint64_t packed = low | (static_cast<uint64_t>(high) << 32);
      std::memcpy(da + x, &packed, sizeof(packed));
    }
  }
  return x;
}

// ---- Blend modes ----

// Effective alpha of a pixel (a != 0, m != 0) as the compositor's general loop takes it:
// opacity, then the mask weighting or cutting it; replace takes the coverage instead.
template <EBlendMode Mode>
inline int64_t RowEffectiveAlpha(const SBlendRowKernel& k, const uint8_t* mk, uint32_t a, uint32_t m) {
  if constexpr (Mode == EBlendMode::Replace) {
    return mk != nullptr ? (m * a) / 255 : a;
  } else {
    const uint32_t e = (k.opacity * a) / 256;
    if (mk == nullptr) return e;
    if (k.maskCut) return m < k.maskThreshold ? 0 : e;
    return (m * e) / 255;
  }
}

template <EBlendMode Mode>
void BlendScalar(const SBlendRowKernel& k, const SBlendRow& row, int32_t from, int32_t to) {
  const int64_t target = (static_cast<int64_t>(k.opacity) * 255) / 256;
  const uint8_t* sa = row.sourceAlpha;
  const uint8_t* mk = row.mask;
  for (int32_t x = from; x < to; ++x) {
    if (k.aligned && (x & 7) == 0 && x + 8 <= to &&
        (Load8(sa + x) == 0 || (mk != nullptr && Load8(mk + x) == 0))) {
      x += 7;
      continue;
    }
    const uint32_t a = sa[x];
    const uint32_t m = mk != nullptr ? mk[x] : 255;
    if (a == 0 || m == 0) continue;
    const uint8_t* sp = row.sourceColor + x * k.sourceStep;
    const uint8_t s[3] = {sp[0], sp[1], sp[2]};
    ApplyBlendRule<Mode>(s, row.destinationColor + x * k.destinationStep, row.destinationAlpha[x],
                         RowEffectiveAlpha<Mode>(k, mk, a, m), k.update, target);
  }
}

// Eight four-byte pixels whose destination alpha is full (or kept and not 0) under multiply
// or screen, as 16-bit lanes (two registers of four pixels' four channels). Over such pixels
// the alpha never changes and the rules reduce to the integer formulas below, which give the
// rules' bytes exactly (the tests compare every source and destination byte pair).

// The 16-bit constants live in registers for the whole row: made opaque to the compiler, so
// that it keeps them there instead of building them again (three instructions each) in
// every group of the loop.
struct SLaneConstants {
  __m256i byteMax, round, reciprocal;
};

__attribute__((target("avx2"))) inline SLaneConstants MakeLaneConstants() {
  SLaneConstants c{_mm256_set1_epi16(255), _mm256_set1_epi16(127),
                   _mm256_set1_epi16(static_cast<int16_t>(32897))};
  asm("" : "+x"(c.byteMax), "+x"(c.round), "+x"(c.reciprocal));
  return c;
}

// x / 255 for x < 66052 is (x * 32897) >> 23, the high half of x * 32897 shifted by 7.
__attribute__((target("avx2"))) inline __m256i DivideBy255(__m256i x, const SLaneConstants& c) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, c.reciprocal), 7);
}

// (u d + 32512) / 65025 for u <= 65025, d <= 255, as x / 65025 = (x / 255) / 255 with
// x = u d + 32512 = 256 h + b: h = u d / 256 + 127 (the high half of u (256 d), plus 127), b the low
// byte of u d, and x / 255 = h + (h + b) / 255; h + b and x / 255 stay below 65154.
__attribute__((target("avx2"))) inline __m256i DivideProductBy65025(__m256i u, __m256i d,
                                                                    const SLaneConstants& c) {
  const __m256i h = _mm256_add_epi16(_mm256_mulhi_epu16(u, _mm256_slli_epi16(d, 8)), c.round);
  const __m256i b = _mm256_and_si256(_mm256_mullo_epi16(u, d), c.byteMax);
  return DivideBy255(_mm256_add_epi16(h, DivideBy255(_mm256_add_epi16(h, b), c)), c);
}

// Multiply with the destination alpha taken as full. At e = 255 the rule is
// (255 d s + M^2/2) / M^2, that is (d s + 127) / 255. Below, it is d - q with
// q = (P + M^2/2) / M^2, P = u d, u = (255 - s) e, plus one where the rule's quotient is
// negative and rounds toward zero (q < d - s).
__attribute__((target("avx2"))) inline __m256i MultiplyLanes(__m256i s, __m256i d, __m256i e, __m256i full,
                                                             bool anyFull, const SLaneConstants& c) {
  const __m256i u = _mm256_mullo_epi16(_mm256_sub_epi16(c.byteMax, s), e);
  __m256i q = DivideProductBy65025(u, d, c);
  q = _mm256_sub_epi16(q, _mm256_cmpgt_epi16(_mm256_sub_epi16(d, s), q));
  const __m256i part = _mm256_sub_epi16(d, q);
  if (!anyFull) return part;
  const __m256i whole = DivideBy255(_mm256_add_epi16(_mm256_mullo_epi16(d, s), c.round), c);
  return _mm256_blendv_epi8(part, whole, full);
}

// Screen over an opaque (or kept) alpha: B = s + d - (s d + 127) / 255, and below e = 255
// Mix(d, B, W(e)) = d + mulhrs(B - d, W(e)), exact for W(e) < 32768.
__attribute__((target("avx2"))) inline __m256i ScreenLanes(__m256i s, __m256i d, __m256i e, __m256i full,
                                                           const SLaneConstants& c) {
  const __m256i blend = _mm256_sub_epi16(_mm256_add_epi16(s, d),
                                         DivideBy255(_mm256_add_epi16(_mm256_mullo_epi16(s, d), c.round), c));
  const __m256i w = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(e, _mm256_set1_epi16(257)), _mm256_set1_epi16(1)), 1);
  const __m256i mixed = _mm256_add_epi16(d, _mm256_mulhrs_epi16(_mm256_sub_epi16(blend, d), w));
  return _mm256_blendv_epi8(mixed, blend, full);
}

template <EBlendMode Mode>
__attribute__((target("avx2"))) inline __m256i BlendLanes(__m256i s, __m256i d, __m256i e, __m256i full,
                                                          bool anyFull, const SLaneConstants& c) {
  // The rules store the low byte of their value, as a byte cast does.
  const __m256i value =
      Mode == EBlendMode::Multiply ? MultiplyLanes(s, d, e, full, anyFull, c) : ScreenLanes(s, d, e, full, c);
  return _mm256_and_si256(value, c.byteMax);
}

template <EBlendMode Mode>
__attribute__((target("avx2"))) inline bool BlendGroupAvx2(const SBlendRowKernel& k, const SBlendRow& row,
                                                           int32_t x, const SLaneConstants& c) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi32(255);
  const __m256i a =
      _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.sourceAlpha + x)));
  const __m256i A =
      _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.destinationAlpha + x)));
  // a x opacity and m x e stay below 2^16 (opacity is at most 256 here): 16-bit products.
  __m256i e = _mm256_srli_epi32(_mm256_mullo_epi16(a, _mm256_set1_epi32(static_cast<int32_t>(k.opacity))), 8);
  __m256i skipped = _mm256_cmpeq_epi32(a, zero);
  if (row.mask != nullptr) {
    const __m256i m = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.mask + x)));
    skipped = _mm256_or_si256(skipped, _mm256_cmpeq_epi32(m, zero));
    if (k.maskCut) {
      const __m256i below = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(k.maskThreshold)), m);
      e = _mm256_andnot_si256(below, e);
    } else {
      e = _mm256_and_si256(DivideBy255(_mm256_mullo_epi16(m, e), c), c255);
    }
  }
  if (k.update) {
    // A composed alpha below full needs the translucent rule, and a transparent pixel takes
    // the source's colour and alpha: both are left to the per-pixel rule.
    const __m256i translucent =
        _mm256_andnot_si256(_mm256_or_si256(skipped, _mm256_cmpeq_epi32(A, c255)), _mm256_set1_epi32(-1));
    if (!_mm256_testz_si256(translucent, translucent)) return false;
  } else {
    // A transparent pixel whose alpha is kept stays as it is.
    skipped = _mm256_or_si256(skipped, _mm256_cmpeq_epi32(A, zero));
  }
  // Per-pixel values spread over the pixel's four 16-bit channel lanes.
  const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1,
                                             0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
  const __m256i spreadHigh = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8,
                                              9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  const __m256i full = _mm256_cmpeq_epi32(e, c255);
  const bool anyFull = !_mm256_testz_si256(full, full);
  __m256i* target = reinterpret_cast<__m256i*>(row.destinationColor + 4 * x);
  const __m256i sourcePixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.sourceColor + 4 * x));
  const __m256i destinationPixels = _mm256_loadu_si256(target);
  const __m256i low = BlendLanes<Mode>(
      _mm256_unpacklo_epi8(sourcePixels, zero), _mm256_unpacklo_epi8(destinationPixels, zero),
      _mm256_shuffle_epi8(e, spreadLow), _mm256_shuffle_epi8(full, spreadLow), anyFull, c);
  const __m256i high = BlendLanes<Mode>(
      _mm256_unpackhi_epi8(sourcePixels, zero), _mm256_unpackhi_epi8(destinationPixels, zero),
      _mm256_shuffle_epi8(e, spreadHigh), _mm256_shuffle_epi8(full, spreadHigh), anyFull, c);
  const __m256i kept = _mm256_or_si256(skipped, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
  _mm256_storeu_si256(target, _mm256_blendv_epi8(_mm256_packus_epi16(low, high), destinationPixels, kept));
  return true;
}

template <EBlendMode Mode>
__attribute__((target("avx2"))) void BlendRowAvx2(const SBlendRowKernel& k, const SBlendRow& row) {
  // Private copies: the byte stores could otherwise alias the settings and force reloads.
  const SBlendRowKernel settings = k;
  const SBlendRow planes = row;
  // Groups that need the translucent rule are noted and done afterwards, so that the vector
  // loop makes no call (a call would clobber every vector register holding a constant).
  const SLaneConstants constants = MakeLaneConstants();
  int32_t x = 0;
  while (x + 8 <= planes.width) {
    const int32_t from = x;
    uint64_t pending = 0;
    for (int32_t group = 0; group < 64 && x + 8 <= planes.width; ++group, x += 8) {
      if (Load8(planes.sourceAlpha + x) == 0 || (planes.mask != nullptr && Load8(planes.mask + x) == 0))
        continue;
      if (!BlendGroupAvx2<Mode>(settings, planes, x, constants)) pending |= uint64_t{1} << group;
    }
    for (; pending != 0; pending &= pending - 1) {
      const int32_t at = from + 8 * __builtin_ctzll(pending);
      BlendScalar<Mode>(k, row, at, at + 8);
    }
  }
  BlendScalar<Mode>(k, row, x, row.width);
}

bool HasAvx2();

template <EBlendMode Mode>
void BlendRow(const SBlendRowKernel& k, const SBlendRow& row) {
  if constexpr (Mode == EBlendMode::Multiply || Mode == EBlendMode::Screen) {
    if (k.vector && k.opacity <= 256 && k.sourceStep == 4 && k.destinationStep == 4 && HasAvx2()) {
      BlendRowAvx2<Mode>(k, row);
      return;
    }
  }
  BlendScalar<Mode>(k, row, 0, row.width);
}

template <EBlendMode Mode>
constexpr SBlendModeEntry RuleEntry(const char* name, EBlendModeClass modeClass) {
  return {Mode, name, modeClass, &ApplyBlendRule<Mode>, &BlendRow<Mode>};
}

constexpr SBlendModeEntry kBlendModes[] = {
    {EBlendMode::Normal, "normal", EBlendModeClass::Normal, nullptr, nullptr},
    RuleEntry<EBlendMode::Darken>("darken", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::Multiply>("multiply", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::ColorBurn>("colour burn", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::LinearBurn>("linear burn", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::Subtract>("subtract", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::Lighten>("lighten", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::Screen>("screen", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::ColorDodge>("colour dodge", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::GlowDodge>("glow dodge", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::Add>("add", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::AddGlow>("add glow", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::Overlay>("overlay", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::SoftLight>("soft light", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::HardLight>("hard light", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::Difference>("difference", EBlendModeClass::Separable),
    RuleEntry<EBlendMode::Erase>("erase", EBlendModeClass::AlphaOnly),
    RuleEntry<EBlendMode::Behind>("behind", EBlendModeClass::Sourced),
    {EBlendMode::Copy, "copy", EBlendModeClass::Copy, nullptr, nullptr},
    RuleEntry<EBlendMode::Replace>("replace", EBlendModeClass::Replace),
    RuleEntry<EBlendMode::Burn>("burn", EBlendModeClass::AlphaOnly),
    RuleEntry<EBlendMode::Dodge>("dodge", EBlendModeClass::AlphaOnly),
    RuleEntry<EBlendMode::ReplaceWhereStronger>("replace where stronger", EBlendModeClass::Sourced),
    RuleEntry<EBlendMode::HardErase>("hard erase", EBlendModeClass::AlphaOnly),
};

constexpr bool IsInNumberOrder() {
  for (size_t i = 1; i < std::size(kBlendModes); ++i) {
    if (kBlendModes[i - 1].mode >= kBlendModes[i].mode) return false;
  }
  return true;
}
static_assert(IsInNumberOrder(), "one row per mode, in number order");

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

}  // namespace

std::span<const SBlendModeEntry> BlendModeTable() { return kBlendModes; }

const SBlendModeEntry* FindBlendMode(int32_t mode) {
  for (const SBlendModeEntry& entry : kBlendModes) {
    if (static_cast<int32_t>(entry.mode) == mode) return &entry;
  }
  return nullptr;
}

bool HasBlendRule(int32_t mode) {
  const SBlendModeEntry* entry = FindBlendMode(mode);
  return entry != nullptr && entry->rule != nullptr;
}

void ComposeBlendRow(const SBlendRowKernel& kernel, const SBlendRow& row) {
  const SBlendModeEntry* entry = FindBlendMode(static_cast<int32_t>(kernel.mode));
  if (entry != nullptr && entry->row != nullptr && row.width > 0) entry->row(kernel, row);
}

void ComposeNormalRow(const SNormalRowKernel& kernel, const uint8_t* sourceColor, const uint8_t* sourceAlpha,
                      uint8_t* destinationColor, uint8_t* destinationAlpha, int32_t width) {
  if (kernel.vector && HasAvx2()) {
    const int32_t done =
        ComposeAvx2(kernel, sourceColor, sourceAlpha, destinationColor, destinationAlpha, width);
    ComposeScalar(kernel, sourceColor, sourceAlpha, destinationColor, destinationAlpha, done, width);
    return;
  }
  if (kernel.aligned && width % 8 == 0) {
    ComposeGroups(kernel, sourceColor, sourceAlpha, destinationColor, destinationAlpha, width);
    return;
  }
  ComposeScalar(kernel, sourceColor, sourceAlpha, destinationColor, destinationAlpha, 0, width);
}

}  // namespace Quivane
