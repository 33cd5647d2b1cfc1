#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "appcore/geometry/PolynomialRoots.h"

namespace Quivane {
namespace {

struct SQuadraticCase {
  double a, b, c;
  std::vector<double> roots;  // in the order written
};

TEST(PolynomialRootsTest, QuadraticCasesGiveTheirRootsInOrder) {
  const SQuadraticCase cases[] = {
      {1, -3, 2, {1, 2}},   // -sqrt(D) in the numerator first
      {0, 2, -4, {2}},      // linear
      {1, 0, 1, {}},        // no real root
      {1, -2, 1, {1, 1}},   // double root written twice
      {-1, 3, -2, {2, 1}},  // a negative leading coefficient reverses the order
      {0, 0, 5, {}},
  };
  for (const SQuadraticCase& c : cases) {
    double out[2];
    const int count = SolveQuadratic(c.a, c.b, c.c, out);
    ASSERT_EQ(count, static_cast<int>(c.roots.size())) << c.a << " " << c.b << " " << c.c;
    for (int i = 0; i < count; ++i) EXPECT_NEAR(out[i], c.roots[i], 1e-12);
  }
}

TEST(PolynomialRootsTest, CubicCasesGiveTheirRootsInOrder) {
  const struct {
    double a, b, c, d;
    std::vector<double> roots;
  } cases[] = {
      {1, -6, 11, -6, {2, 1, 3}},
      {1, 0, 0, -8, {2}},
      {1, -3, 3, -1, {1, 1, 1}},
      {0, 1, -3, 2, {1, 2}},
  };
  for (const auto& c : cases) {
    double out[3];
    const int count = SolveCubic(c.a, c.b, c.c, c.d, out);
    ASSERT_EQ(count, static_cast<int>(c.roots.size()));
    for (int i = 0; i < count; ++i) EXPECT_NEAR(out[i], c.roots[i], 1e-7) << i;
  }
}

// Every root written makes the polynomial vanish, measured against its coefficients' size.
TEST(PolynomialRootsTest, RandomCubicsWriteOnlyTrueRoots) {
  std::mt19937_64 random(51);
  std::uniform_real_distribution<double> root(-5, 5);
  for (int i = 0; i < 1000; ++i) {
    // Three distinct real roots, well apart, so the count is known too.
    const double r1 = root(random);
    const double r2 = r1 + 0.5 + std::fabs(root(random));
    const double r3 = r2 + 0.5 + std::fabs(root(random));
    const double a = 1 + std::fabs(root(random));
    const double b = -a * (r1 + r2 + r3);
    const double c = a * (r1 * r2 + r2 * r3 + r1 * r3);
    const double d = -a * r1 * r2 * r3;
    double out[3];
    ASSERT_EQ(SolveCubic(a, b, c, d, out), 3);
    const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d);
    for (double x : out) {
      const double value = ((a * x + b) * x + c) * x + d;
      EXPECT_LT(std::fabs(value) / scale, 1e-9) << x;
    }
  }
}

}  // namespace
}  // namespace Quivane
