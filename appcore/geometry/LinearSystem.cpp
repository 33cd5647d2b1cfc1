#include "appcore/geometry/LinearSystem.h"

#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace Quivane {

int32_t SolveLinearSystem(double* m, int32_t n, double* x) {
  // The permutation and the back substitution live on the stack, sized for the largest system.
  if (n < 1 || n > kLinearSystemMaxSize) return 0;
  const int32_t columns = n + 1;
  const auto at = [&](int32_t row, int32_t column) -> double& { return m[row * columns + column]; };
  std::array<int32_t, kLinearSystemMaxSize> permutation;
  std::iota(permutation.begin(), permutation.begin() + n, 0);
  for (int32_t i = 0; i < n; ++i) {
    int32_t pivotRow = i;
    int32_t pivotColumn = i;
    double largest = -1.0;
    for (int32_t r = i; r < n; ++r) {
      for (int32_t c = i; c < n; ++c) {
        if (std::fabs(at(r, c)) > largest) {
          largest = std::fabs(at(r, c));
          pivotRow = r;
          pivotColumn = c;
        }
      }
    }
    for (int32_t c = 0; c < columns; ++c) std::swap(at(i, c), at(pivotRow, c));
    for (int32_t r = 0; r < n; ++r) std::swap(at(r, i), at(r, pivotColumn));
    std::swap(permutation[i], permutation[pivotColumn]);
    if (!(std::fabs(at(i, i)) > 1e-8)) return 0;
    for (int32_t r = i + 1; r < n; ++r) {
      const double factor = at(r, i) / at(i, i);
      for (int32_t c = i + 1; c < columns; ++c) at(r, c) -= factor * at(i, c);
    }
  }
  std::array<double, kLinearSystemMaxSize> y;
  for (int32_t i = n - 1; i >= 0; --i) {
    double sum = at(i, n);
    for (int32_t j = i + 1; j < n; ++j) sum -= at(i, j) * y[j];
    y[i] = sum / at(i, i);
  }
  for (int32_t i = 0; i < n; ++i) x[permutation[i]] = y[i];
  return 1;
}

}  // namespace Quivane
