#include "raster/render/ScaledSamplers.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quivane {

void CopyPixel(const SDestination& out, const SSourcePixel& pixel) {
  if (!pixel.keepColor) std::memcpy(out.color, pixel.color, 4);
  *out.alpha = pixel.alpha;
}

void ResolveNeighbourhood(const SDestination& out, const SNeighbourhood& n, uint64_t area) {
  if (n.exact) {
    CopyPixel(out, n.pixels[0]);
    return;
  }
  uint32_t weightSum = 0;
  uint32_t sums[3] = {0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    if (n.pixels[k].alpha == 0) continue;
    const uint32_t w = n.weights[k] * n.pixels[k].alpha;
    weightSum += w;
    for (int m = 0; m < 3; ++m) sums[m] += w * n.pixels[k].color[m];
  }
  if (weightSum == 0) {
    *out.alpha = 0;
    return;
  }
  // The quotient of integers below 2^40 and 2^24 in double precision truncates to the
  // integer quotient: doubles near it are far closer together than 1 / weightSum.
  const double divisor = weightSum;
  for (int m = 0; m < 3; ++m) {
    const auto quotient = static_cast<uint32_t>(static_cast<double>(sums[m]) * 256.0 / divisor);
    assert(quotient == (static_cast<uint64_t>(sums[m]) * 256) / weightSum);
    out.color[m] = static_cast<uint8_t>((quotient + 128) >> 8);
  }
  const uint64_t alpha = area == kBilinearArea ? ((weightSum >> 8) + 128) >> 8
                                               : ((static_cast<uint64_t>(weightSum) * 256) / area + 128) >> 8;
  *out.alpha = static_cast<uint8_t>(alpha);
}

#if defined(__SSE2__)
namespace {

// Blue, green, red and alpha of one neighbourhood as four 32-bit lanes.
__m128i WeightedAverage4Simd(const SNeighbourhood& n, __m128 divisor) {
  if (n.exact) {
    const SSourcePixel& p = n.pixels[0];
    return _mm_setr_epi32(p.color[0], p.color[1], p.color[2], p.alpha);
  }
  __m128i sums = _mm_setzero_si128();
  for (int k = 0; k < 4; ++k) {
    const SSourcePixel& p = n.pixels[k];
    const auto w = static_cast<int32_t>((n.weights[k] * p.alpha + 128) >> 8);
    // The fourth lane weighs a 1, so it sums the weights.
    const __m128i channels = _mm_setr_epi32(p.color[0], p.color[1], p.color[2], 1);
    const __m128i weight = _mm_set1_epi32(w);
    // Weights stay below 2^16 and channels below 2^8: the 16-bit multiply keeps the low
    // product bits and the high ones are all zero.
    const __m128i low = _mm_mullo_epi16(channels, weight);
    const __m128i high = _mm_mulhi_epu16(channels, weight);
    sums = _mm_add_epi32(sums, _mm_or_si128(low, _mm_slli_epi32(high, 16)));
  }
  const __m128 total = _mm_cvtepi32_ps(_mm_shuffle_epi32(sums, _MM_SHUFFLE(3, 3, 3, 3)));
  // Colour lanes divide by the weight sum, the alpha lane by the full-coverage divisor.
  const __m128 divisors = _mm_shuffle_ps(total, _mm_movelh_ps(total, divisor), _MM_SHUFFLE(2, 0, 0, 0));
  const __m128 quotients = _mm_div_ps(_mm_cvtepi32_ps(sums), divisors);
  const __m128i rounded = _mm_cvtps_epi32(quotients);
  const __m128i zero = _mm_castps_si128(_mm_cmpeq_ps(total, _mm_setzero_ps()));
  return _mm_andnot_si128(zero, rounded);
}

}  // namespace

void ResolveNeighbourhoods4Simd(uint8_t* color, uint8_t* alpha, const SNeighbourhood n[4], float divisor) {
  const __m128 d = _mm_set1_ps(divisor);
  const __m128i first = _mm_packs_epi32(WeightedAverage4Simd(n[0], d), WeightedAverage4Simd(n[1], d));
  const __m128i second = _mm_packs_epi32(WeightedAverage4Simd(n[2], d), WeightedAverage4Simd(n[3], d));
  const __m128i bytes = _mm_packus_epi16(first, second);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(color), bytes);
  for (int k = 0; k < 4; ++k) alpha[k] = color[k * 4 + 3];
}
#else
void ResolveNeighbourhoods4Simd(uint8_t* color, uint8_t* alpha, const SNeighbourhood n[4], float divisor) {
  // Without SSE2 the same arithmetic one lane at a time.
  for (int k = 0; k < 4; ++k) {
    uint32_t lanes[4] = {n[k].pixels[0].color[0], n[k].pixels[0].color[1], n[k].pixels[0].color[2],
                         n[k].pixels[0].alpha};
    if (!n[k].exact) {
      uint32_t sums[4] = {0, 0, 0, 0};
      for (int m = 0; m < 4; ++m) {
        const uint32_t w = (n[k].weights[m] * n[k].pixels[m].alpha + 128) >> 8;
        for (int ch = 0; ch < 3; ++ch) sums[ch] += w * n[k].pixels[m].color[ch];
        sums[3] += w;
      }
      for (int ch = 0; ch < 4; ++ch) {
        const float q = static_cast<float>(sums[ch]) / (ch < 3 ? static_cast<float>(sums[3]) : divisor);
        lanes[ch] = sums[3] == 0 ? 0 : static_cast<uint32_t>(std::nearbyint(q));
      }
    }
    for (int ch = 0; ch < 4; ++ch)
      color[k * 4 + ch] = static_cast<uint8_t>(std::min<uint32_t>(lanes[ch], 255));
    alpha[k] = color[k * 4 + 3];
  }
}
#endif

void BlendOverChecker(const SDestination& out, int32_t x, int32_t y, const SCheckerBackground& background) {
  const uint32_t a = *out.alpha;
  if (a == 255) return;
  const uint8_t* k = (((x >> background.cellShift) + (y >> background.cellShift)) & 1) == 0
                         ? background.first
                         : background.second;
  for (int m = 0; m < 3; ++m) {
    out.color[m] = a == 0 ? k[m] : static_cast<uint8_t>((out.color[m] * a + k[m] * (255 - a)) / 255);
  }
  *out.alpha = 255;
}

}  // namespace Quivane
