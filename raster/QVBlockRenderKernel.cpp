#include "raster/QVBlockRenderKernel.h"

#include <immintrin.h>

#include <cstring>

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
                                                    const uint8_t* sa, uint8_t* dc, uint8_t* da, int32_t width) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i full = _mm256_set1_epi32(32768);
  const __m256i c255 = _mm256_set1_epi32(255);
  const __m256i fourthByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i opacity = _mm256_set1_epi32(static_cast<int32_t>(k.opacity));
  const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0,
                                             1, 4, 5, 4, 5, 4, 5, 4, 5);
  const __m256i spreadHigh = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9,
                                              8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  const __m256i gatherBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4,
                                               8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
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
    const __m256i mixedLow = _mm256_add_epi16(
        dLow, _mm256_mulhrs_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(s, zero), dLow),
                                  _mm256_shuffle_epi8(w16, spreadLow)));
    const __m256i mixedHigh = _mm256_add_epi16(
        dHigh, _mm256_mulhrs_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(s, zero), dHigh),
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

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

}  // namespace

void ComposeNormalRow(const SNormalRowKernel& kernel, const uint8_t* sourceColor, const uint8_t* sourceAlpha,
                      uint8_t* destinationColor, uint8_t* destinationAlpha, int32_t width) {
  if (kernel.vector && HasAvx2()) {
    const int32_t done = ComposeAvx2(kernel, sourceColor, sourceAlpha, destinationColor, destinationAlpha, width);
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
