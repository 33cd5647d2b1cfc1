#include <gtest/gtest.h>

#include "appcore/geometry/ChainCodeStep.h"

namespace Quivane {
namespace {

TEST(ChainCodeStepTest, EveryCodeStepsToItsNeighbourAndOthersStay) {
  const struct {
    int32_t code;
    SPoint expected;
  } cases[] = {{0, {6, 5}}, {1, {6, 4}}, {2, {5, 4}}, {3, {4, 4}}, {4, {4, 5}}, {5, {4, 6}},
               {6, {5, 6}}, {7, {6, 6}}, {8, {5, 5}}, {9, {5, 5}}, {-1, {5, 5}}};
  for (const auto& c : cases) EXPECT_EQ(ChainCodeStep(c.code, 5, 5), c.expected) << c.code;
}

}  // namespace
}  // namespace Quivane
