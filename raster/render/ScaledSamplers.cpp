#include "raster/render/ScaledSamplers.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quivane {

#if defined(__SSE2__)
namespace {

// Blue, green, red and alpha of four weighted colours as four 32-bit lanes: `colors` holds
// the four colours side by side, `w` each one's weight (already times its alpha, pre-scaled)
// in two 16-bit lanes. Vectors rather than arrays, so that no lane goes through memory.
__m128i WeightedAverage4Simd(__m128i colors, __m128i w, __m128 divisor) {
  // Each fourth byte replaced by 1 so that the fourth lane sums the weights.
  const __m128i zero = _mm_setzero_si128();
  const __m128i packed =
      _mm_or_si128(_mm_and_si128(colors, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(0x01000000));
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

__m128i WeightedAverage4Simd(const SNeighbourhood& n, __m128 divisor) {
  if (n.exact) {
    const SSourcePixel& p = n.pixels[0];
    return _mm_setr_epi32(p.color[0], p.color[1], p.color[2], p.alpha);
  }
  uint32_t colors[4];
  uint16_t weights[8];
  for (int k = 0; k < 4; ++k) {
    std::memcpy(&colors[k], n.pixels[k].color, 4);
    const auto w = static_cast<uint16_t>((n.weights[k] * n.pixels[k].alpha + 128) >> 8);
    weights[2 * k] = w;
    weights[2 * k + 1] = w;
  }
  return WeightedAverage4Simd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colors)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)), divisor);
}

// The bilinear neighbourhood of a footprint read straight from one block's planes, with the
// weights of BilinearNeighbourhood.
__m128i BilinearAverageSimd(const uint8_t* blockColor, const uint8_t* blockAlpha, const SFootprint& f,
                            __m128 divisor) {
  const auto fx = static_cast<uint32_t>(f.left & 255);
  const auto fy = static_cast<uint32_t>(f.top & 255);
  const size_t index = static_cast<size_t>((((f.top >> 8) & 255) << 8) + ((f.left >> 8) & 255));
  const uint8_t* color = blockColor + index * 4;
  const uint8_t* alpha = blockAlpha + index;
  if (fx == 0 && fy == 0) return _mm_setr_epi32(color[0], color[1], color[2], alpha[0]);
  // The pixel right of the last column or below the last row is never read: the block
  // holds the whole footprint, so a non-zero fraction has its neighbour in the block.
  uint32_t colors[4];
  uint32_t weights[4];
  const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
  static constexpr size_t kOffsets[4] = {0, 1, 256, 257};
  for (int k = 0; k < 4; ++k) {
    const size_t at = w[k] != 0 ? kOffsets[k] : 0;
    std::memcpy(&colors[k], color + at * 4, 4);
    weights[k] = (w[k] * alpha[at] + 128) >> 8;
  }
  const auto lanes = [&weights](int k) { return static_cast<int16_t>(weights[k]); };
  return WeightedAverage4Simd(
      _mm_setr_epi32(static_cast<int32_t>(colors[0]), static_cast<int32_t>(colors[1]),
                     static_cast<int32_t>(colors[2]), static_cast<int32_t>(colors[3])),
      _mm_setr_epi16(lanes(0), lanes(0), lanes(1), lanes(1), lanes(2), lanes(2), lanes(3), lanes(3)),
      divisor);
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

void ResolveBilinear4Simd(uint8_t* color, uint8_t* alpha, const uint8_t* blockColor,
                          const uint8_t* blockAlpha, const SFootprint f[4]) {
  const __m128 d = _mm_set1_ps(256.0f);
  const __m128i first = _mm_packs_epi32(BilinearAverageSimd(blockColor, blockAlpha, f[0], d),
                                        BilinearAverageSimd(blockColor, blockAlpha, f[1], d));
  const __m128i second = _mm_packs_epi32(BilinearAverageSimd(blockColor, blockAlpha, f[2], d),
                                         BilinearAverageSimd(blockColor, blockAlpha, f[3], d));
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

void ResolveBilinear4Simd(uint8_t* color, uint8_t* alpha, const uint8_t* blockColor,
                          const uint8_t* blockAlpha, const SFootprint f[4]) {
  const SBlockReader reader{blockColor, blockAlpha};
  SNeighbourhood n[4];
  for (int k = 0; k < 4; ++k) n[k] = BilinearNeighbourhood(reader, f[k]);
  ResolveNeighbourhoods4Simd(color, alpha, n, 256.0f);
}
#endif

}  // namespace Quivane
