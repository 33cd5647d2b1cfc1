#pragma once

#include <cstdint>

namespace Quivane {

// Constant tables of the tone drawing, made by tools/generate_tone_tables.py.
extern const double kDotProfile1[18];
extern const double kDotProfile2[30];
extern const double kDotProfile3[36];
extern const double kDotProfile4[36];
extern const double kDotProfile5[36];
extern const double kDotProfile6[36];
extern const double kDotProfile7[36];
extern const double kDotProfile8[36];
extern const double kDotProfile9[36];
extern const double kDotProfile10[36];
extern const double kDotProfile11[45];
extern const double kDotProfile12[45];
extern const double kDotProfile13[45];
extern const double kDotProfile14[90];
extern const double kDotProfile15[180];
extern const double kDotProfile16[180];
extern const double kDotProfile17[180];
// Radius of the round dot per level below 2048, as a fraction of the half cell.
extern const double kRoundDotRadii[2048];
// A permutation of 0 to 255, repeated, then its first two entries again.
extern const int32_t kNoisePermutation[514];
extern const float kNoiseGradients[258][2];

}  // namespace Quivane
