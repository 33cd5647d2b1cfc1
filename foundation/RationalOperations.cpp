#include "foundation/RationalOperations.h"

namespace Quivane {

QVRational RationalFromInteger(int64_t n) { return QVRational(n); }

QVRational MakeRational(int64_t n, int64_t d) { return QVRational(n, d); }

int64_t RationalToInteger(const QVRational& value) { return value.numerator() / value.denominator(); }

double RationalToDouble(const QVRational& value) {
  return static_cast<double>(value.numerator()) / static_cast<double>(value.denominator());
}

int32_t RationalSign(const QVRational& value) {
  return value.numerator() > 0 ? 1 : value.numerator() < 0 ? -1 : 0;
}

}  // namespace Quivane
