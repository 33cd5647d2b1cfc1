#include "raster/fill/FillMaskOperations.h"

#include <algorithm>

namespace Quivane {

namespace {

// X := op(X, Y) for every pixel; whole bytes at once, the partial last byte only within the
// width. With a box, tracks the rows and byte indices that hold set bits afterwards.
template <typename Op>
int32_t Combine(QVBitmap1Bit& x, const QVBitmap1Bit& y, Op op, SRect* box) {
  const int32_t w = x.GetWidth(), whole = w / 8, partial = w % 8;
  const auto keep = static_cast<uint8_t>(0xFFu << (8 - partial));  // the partial byte's pixels
  int32_t top = -1, bottom = -1, first = whole + 1, last = -1;
  for (int32_t row = 0; row < x.GetHeight(); ++row) {
    uint8_t* a = x.GetRow(row);
    const uint8_t* b = y.GetRow(row);
    bool any = false;
    const auto count = [&](int32_t index) {
      any = true;
      first = std::min(first, index);
      last = std::max(last, index);
    };
    for (int32_t i = 0; i < whole; ++i) {
      a[i] = static_cast<uint8_t>(op(a[i], b[i]));
      if (a[i] != 0) count(i);
    }
    if (partial != 0) {
      a[whole] = static_cast<uint8_t>((a[whole] & ~keep) | (op(a[whole], b[whole]) & keep));
      if ((a[whole] & keep) != 0) count(whole);
    }
    if (any) {
      if (top < 0) top = row;
      bottom = row + 1;
    }
  }
  if (box == nullptr || top < 0) return 0;
  *box = {first * 8, top, std::min(w, last * 8 + 8), bottom};
  return 1;
}

}  // namespace

int32_t InvertFillMask(QVBitmap1Bit& x, SRect& box) {
  return Combine(
      x, x, [](uint8_t a, uint8_t) { return ~a; }, &box);
}

int32_t SubtractFromArea(QVBitmap1Bit& x, const QVBitmap1Bit& area, SRect& box) {
  return Combine(
      x, area, [](uint8_t a, uint8_t b) { return b & ~a; }, &box);
}

void InvertAndUnite(QVBitmap1Bit& x, const QVBitmap1Bit& y) {
  Combine(
      x, y, [](uint8_t a, uint8_t b) { return ~a | b; }, nullptr);
}

void UniteWithInverse(QVBitmap1Bit& x, const QVBitmap1Bit& y) {
  Combine(
      x, y, [](uint8_t a, uint8_t b) { return a | ~b; }, nullptr);
}

void SubtractMask(QVBitmap1Bit& x, const QVBitmap1Bit& y) {
  Combine(
      x, y, [](uint8_t a, uint8_t b) { return a & ~b; }, nullptr);
}

}  // namespace Quivane
