#pragma once

#include <cstdint>

namespace Quivane {

inline constexpr int32_t kLinearSystemMaxSize = 128;

// Solves n equations by Gaussian elimination with complete pivoting. m is the row-major
// augmented matrix of n rows and n + 1 columns (right-hand side last) and is changed.
// Returns 1 and the unknowns in x, or 0 when a pivot is within 1e-8 of zero (singular).
// A size outside 1..kLinearSystemMaxSize gives 0 as well.
int32_t SolveLinearSystem(double* m, int32_t n, double* x);

}  // namespace Quivane
