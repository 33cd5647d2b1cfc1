#include "raster/render/ScaledSamplers.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quivane {

#if defined(__SSE2__)
namespace {

// Blue, green, red and alpha of one neighbourhood as four 32-bit lanes.
__m128i WeightedAverage4Simd(const SNeighbourhood& n, __m128 divisor) {
  if (n.exact) {
    const SSourcePixel& p = n.pixels[0];
    return _mm_setr_epi32(p.color[0], p.color[1], p.color[2], p.alpha);
  }
  // The four colours side by side, each fourth byte replaced by 1 so that the fourth lane
  // sums the weights.
  uint32_t colors[4];
  uint16_t weights[8];
  for (int k = 0; k < 4; ++k) {
    std::memcpy(&colors[k], n.pixels[k].color, 4);
    const auto w = static_cast<uint16_t>((n.weights[k] * n.pixels[k].alpha + 128) >> 8);
    weights[2 * k] = w;
    weights[2 * k + 1] = w;
  }
  const __m128i zero = _mm_setzero_si128();
  __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors));
  packed = _mm_or_si128(_mm_and_si128(packed, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(0x01000000));
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
  // Per neighbour: four 16-bit channels times its 16-bit weight, as 32-bit products.
  const __m128i low = _mm_unpacklo_epi8(packed, zero);   // neighbours 0 and 1
  const __m128i high = _mm_unpackhi_epi8(packed, zero);  // neighbours 2 and 3
  const __m128i wLow = _mm_unpacklo_epi16(w, w);         // w0 x4, w1 x4
  const __m128i wHigh = _mm_unpackhi_epi16(w, w);        // w2 x4, w3 x4
  const auto products = [](__m128i channels, __m128i weight) {
    const __m128i lo = _mm_mullo_epi16(channels, weight);
    const __m128i hi = _mm_mulhi_epu16(channels, weight);
    // Neighbour one's lanes plus neighbour two's.
    return _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
  };
  const __m128i sums = _mm_add_epi32(products(low, wLow), products(high, wHigh));
  const __m128 total = _mm_cvtepi32_ps(_mm_shuffle_epi32(sums, _MM_SHUFFLE(3, 3, 3, 3)));
  // Colour lanes divide by the weight sum, the alpha lane by the full-coverage divisor.
  const __m128 divisors = _mm_shuffle_ps(total, _mm_movelh_ps(total, divisor), _MM_SHUFFLE(2, 0, 0, 0));
  const __m128 quotients = _mm_div_ps(_mm_cvtepi32_ps(sums), divisors);
  const __m128i rounded = _mm_cvtps_epi32(quotients);
  const __m128i none = _mm_castps_si128(_mm_cmpeq_ps(total, _mm_setzero_ps()));
  return _mm_andnot_si128(none, rounded);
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

}  // namespace Quivane
