#include "raster/render/ScaledSamplers.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quivane {

#if defined(__SSE2__)
namespace {

// Four pixels' neighbourhoods lane by lane, pixel i in lane i: neighbour k's colours (blue,
// green, red and a byte without meaning), alphas and integer weights; a pixel whose `exact`
// lane is set copies its neighbour 0.
struct SGroupLanes {
  __m128i colors[4];
  __m128i alphas[4];
  __m128i weights[4];
  __m128i exact;
};

// The weighted means of four pixels, in single precision. Every product and sum is an
// integer below 2^24 (weights times alpha, pre-scaled by 1/256, times a colour byte), so
// they are exact and only the quotients round. Colour lanes divide by the weight sum, alpha
// by the full-coverage divisor; a zero weight sum gives 0. One unaligned 16-byte store.
void ResolveLanes(uint8_t* color, uint8_t* alpha, const SGroupLanes& g, __m128 divisor) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i rounding = _mm_set1_epi32(128);
  __m128 total = _mm_setzero_ps();
  __m128 sums[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
  for (int k = 0; k < 4; ++k) {
    const __m128i weighted =
        _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(g.weights[k]), _mm_cvtepi32_ps(g.alphas[k])));
    const __m128 w = _mm_cvtepi32_ps(_mm_srli_epi32(_mm_add_epi32(weighted, rounding), 8));
    total = _mm_add_ps(total, w);
    for (int m = 0; m < 3; ++m) {
      const __m128i channel = _mm_and_si128(_mm_srli_epi32(g.colors[k], 8 * m), byte);
      sums[m] = _mm_add_ps(sums[m], _mm_mul_ps(w, _mm_cvtepi32_ps(channel)));
    }
  }
  const __m128i none = _mm_castps_si128(_mm_cmpeq_ps(total, _mm_setzero_ps()));
  const auto finish = [&](__m128 quotient, __m128i raw) {
    const __m128i rounded = _mm_andnot_si128(none, _mm_cvtps_epi32(quotient));
    return _mm_or_si128(_mm_and_si128(g.exact, raw), _mm_andnot_si128(g.exact, rounded));
  };
  const __m128i blue = finish(_mm_div_ps(sums[0], total), _mm_and_si128(g.colors[0], byte));
  const __m128i green =
      finish(_mm_div_ps(sums[1], total), _mm_and_si128(_mm_srli_epi32(g.colors[0], 8), byte));
  const __m128i red =
      finish(_mm_div_ps(sums[2], total), _mm_and_si128(_mm_srli_epi32(g.colors[0], 16), byte));
  const __m128i opacity = finish(_mm_div_ps(total, divisor), g.alphas[0]);
  // Channel vectors to pixels: saturated to 16 bits, interleaved, saturated to bytes.
  const __m128i blueGreen = _mm_packs_epi32(blue, green);
  const __m128i redAlpha = _mm_packs_epi32(red, opacity);
  const __m128i bg = _mm_unpacklo_epi16(blueGreen, _mm_unpackhi_epi64(blueGreen, blueGreen));
  const __m128i ra = _mm_unpacklo_epi16(redAlpha, _mm_unpackhi_epi64(redAlpha, redAlpha));
  const __m128i bytes = _mm_packus_epi16(_mm_unpacklo_epi32(bg, ra), _mm_unpackhi_epi32(bg, ra));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(color), bytes);
  // The alphas as one 4-byte store, which the checker blend then loads whole.
  const __m128i alphas = _mm_srli_epi32(bytes, 24);
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(alphas, alphas), alphas);
  const auto word = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
  std::memcpy(alpha, &word, 4);
}

uint32_t Load32(const uint8_t* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

__m128i Lanes(const uint32_t (&values)[4]) {
  return _mm_setr_epi32(static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                        static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3]));
}

}  // namespace

void ResolveNeighbourhoods4Simd(uint8_t* color, uint8_t* alpha, const SNeighbourhood n[4], float divisor) {
  SGroupLanes g;
  uint32_t exact[4];
  for (int k = 0; k < 4; ++k) {
    uint32_t colors[4];
    uint32_t alphas[4];
    uint32_t weights[4];
    for (int i = 0; i < 4; ++i) {
      const SSourcePixel& p = n[i].pixels[n[i].exact ? 0 : k];
      colors[i] = Load32(p.color);
      alphas[i] = p.alpha;
      weights[i] = n[i].exact ? 0 : n[i].weights[k];
    }
    g.colors[k] = Lanes(colors);
    g.alphas[k] = Lanes(alphas);
    g.weights[k] = Lanes(weights);
  }
  for (int i = 0; i < 4; ++i) exact[i] = n[i].exact ? ~0u : 0u;
  g.exact = Lanes(exact);
  ResolveLanes(color, alpha, g, _mm_set1_ps(divisor));
}

// The bilinear neighbourhoods of four footprints read straight from one block's planes,
// with the weights of BilinearNeighbourhood.
void ResolveBilinear4Simd(uint8_t* color, uint8_t* alpha, const uint8_t* blockColor,
                          const uint8_t* blockAlpha, const SFootprint f[4]) {
  static_assert(sizeof(SFootprint) == 16, "four 32-bit sides");
  const auto* sides = reinterpret_cast<const __m128i*>(f);
  const __m128i firstPair = _mm_unpacklo_epi32(_mm_loadu_si128(sides), _mm_loadu_si128(sides + 1));
  const __m128i secondPair = _mm_unpacklo_epi32(_mm_loadu_si128(sides + 2), _mm_loadu_si128(sides + 3));
  const __m128i left = _mm_unpacklo_epi64(firstPair, secondPair);
  const __m128i top = _mm_unpackhi_epi64(firstPair, secondPair);
  const __m128i byte = _mm_set1_epi32(255);
  const __m128i zero = _mm_setzero_si128();
  const __m128i x1 = _mm_and_si128(left, byte);
  const __m128i y1 = _mm_and_si128(top, byte);
  const __m128i index = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(_mm_srai_epi32(top, 8), byte), 8),
                                     _mm_and_si128(_mm_srai_epi32(left, 8), byte));
  // The pixel right of the last column or below the last row is never read: the block
  // holds the whole footprint, so a non-zero fraction has its neighbour in the block, and a
  // zero one weighs its neighbours 0 and reads the pixel itself again.
  const __m128i right = _mm_andnot_si128(_mm_cmpeq_epi32(x1, zero), _mm_set1_epi32(1));
  const __m128i down = _mm_andnot_si128(_mm_cmpeq_epi32(y1, zero), _mm_set1_epi32(256));
  alignas(16) uint32_t at[4][4];
  _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), index);
  _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), _mm_add_epi32(index, right));
  _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), _mm_add_epi32(index, down));
  _mm_store_si128(reinterpret_cast<__m128i*>(at[3]), _mm_add_epi32(_mm_add_epi32(index, right), down));
  SGroupLanes g;
  for (int k = 0; k < 4; ++k) {
    const uint32_t* i = at[k];
    const auto colorAt = [blockColor](uint32_t pixel) {
      return static_cast<int32_t>(Load32(blockColor + pixel * 4));
    };
    g.colors[k] = _mm_setr_epi32(colorAt(i[0]), colorAt(i[1]), colorAt(i[2]), colorAt(i[3]));
    g.alphas[k] = _mm_setr_epi32(blockAlpha[i[0]], blockAlpha[i[1]], blockAlpha[i[2]], blockAlpha[i[3]]);
  }
  // Fractions and their complements below 2^15: one 16-bit product each gives the weight.
  const __m128i x0 = _mm_sub_epi32(_mm_set1_epi32(256), x1);
  const __m128i y0 = _mm_sub_epi32(_mm_set1_epi32(256), y1);
  g.weights[0] = _mm_madd_epi16(x0, y0);
  g.weights[1] = _mm_madd_epi16(x1, y0);
  g.weights[2] = _mm_madd_epi16(x0, y1);
  g.weights[3] = _mm_madd_epi16(x1, y1);
  g.exact = _mm_cmpeq_epi32(_mm_or_si128(x1, y1), zero);
  ResolveLanes(color, alpha, g, _mm_set1_ps(256.0f));
}

void BlendOverChecker4(uint8_t* color, uint8_t* alpha, int32_t x, int32_t y,
                       const SCheckerBackground& background) {
  // (c a + k (255 - a)) / 255 in 16-bit lanes: at most 255 * 255, and the division by 255
  // as (v + 1 + (v >> 8)) >> 8 is exact below 65535. Alpha 255 keeps c, alpha 0 gives k,
  // as the single-pixel rule does by its early returns.
  const __m128i shift = _mm_cvtsi32_si128(background.cellShift);
  const __m128i columns = _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3));
  const __m128i cells =
      _mm_add_epi32(_mm_sra_epi32(columns, shift), _mm_set1_epi32(y >> background.cellShift));
  const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(cells, _mm_set1_epi32(1)), _mm_set1_epi32(1));
  const __m128i checker =
      _mm_or_si128(_mm_and_si128(odd, _mm_set1_epi32(static_cast<int32_t>(Load32(background.second)))),
                   _mm_andnot_si128(odd, _mm_set1_epi32(static_cast<int32_t>(Load32(background.first)))));
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i one = _mm_set1_epi16(1);
  const __m128i original = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color));
  const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(Load32(alpha))), zero);
  const __m128i pairs = _mm_unpacklo_epi16(a, a);
  const auto blend = [&](__m128i c, __m128i k, __m128i w) {
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(c, w), _mm_mullo_epi16(k, _mm_sub_epi16(full, w)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
  };
  const __m128i low = blend(_mm_unpacklo_epi8(original, zero), _mm_unpacklo_epi8(checker, zero),
                            _mm_unpacklo_epi32(pairs, pairs));
  const __m128i high = blend(_mm_unpackhi_epi8(original, zero), _mm_unpackhi_epi8(checker, zero),
                             _mm_unpackhi_epi32(pairs, pairs));
  const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i bytes =
      _mm_or_si128(_mm_and_si128(keep, original), _mm_andnot_si128(keep, _mm_packus_epi16(low, high)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(color), bytes);
  std::memset(alpha, 255, 4);
}
#else
void BlendOverChecker4(uint8_t* color, uint8_t* alpha, int32_t x, int32_t y,
                       const SCheckerBackground& background) {
  for (int i = 0; i < 4; ++i) BlendOverChecker(SDestination{color + 4 * i, alpha + i}, x + i, y, background);
}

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
