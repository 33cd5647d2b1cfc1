#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ExactElimination.h"
#include "appcore/geometry/LinearSystem.h"

namespace Quivane {
namespace {

TEST(LinearSystemTest, RandomSystemsMatchExactRationalElimination) {
  int systems = 0;
  for (const SExactCase& c : RunExactElimination()) {
    if (c.kind != "system") continue;
    const int n = static_cast<int>(c.numbers[0]);
    ASSERT_EQ(c.numbers.size(), 1u + n * (n + 1) + n);
    std::vector<double> m(c.numbers.begin() + 1, c.numbers.begin() + 1 + n * (n + 1));
    std::vector<double> x(n);
    ASSERT_EQ(SolveLinearSystem(m.data(), n, x.data()), 1);
    for (int i = 0; i < n; ++i) {
      const double expected = c.numbers[1 + n * (n + 1) + i];
      EXPECT_NEAR(x[i], expected, 1e-9 * std::max(1.0, std::fabs(expected))) << "system " << systems;
    }
    ++systems;
  }
  EXPECT_GT(systems, 0);
}

TEST(LinearSystemTest, EqualRowsAreSingular) {
  double m[3][4] = {{1, 2, 3, 4}, {2, 0, 1, 5}, {1, 2, 3, 4}};
  double x[3] = {7, 7, 7};
  EXPECT_EQ(SolveLinearSystem(&m[0][0], 3, x), 0);
}

TEST(LinearSystemTest, SizesBeyondTheLimitAreRefused) {
  const int n = kLinearSystemMaxSize + 1;
  std::vector<double> m(n * (n + 1), 0.0);
  for (int i = 0; i < n; ++i) m[i * (n + 1) + i] = 1;  // the identity: solvable but too large
  std::vector<double> x(n, 7.0);
  EXPECT_EQ(SolveLinearSystem(m.data(), n, x.data()), 0);
  EXPECT_EQ(x[0], 7.0);
  EXPECT_EQ(SolveLinearSystem(m.data(), 0, x.data()), 0);
}

TEST(LinearSystemTest, CompletePivotingSolvesAZeroLeadingEntry) {
  // The first pivot by rows alone would be 0; the column swap must be undone in the result.
  double m[3][4] = {{0, 2, 1, 7}, {1, 0, 0, 1}, {0, 1, 3, 11}};
  double x[3];
  ASSERT_EQ(SolveLinearSystem(&m[0][0], 3, x), 1);
  EXPECT_NEAR(x[0], 1, 1e-12);
  EXPECT_NEAR(x[1], 2, 1e-12);
  EXPECT_NEAR(x[2], 3, 1e-12);
}

}  // namespace
}  // namespace Quivane
