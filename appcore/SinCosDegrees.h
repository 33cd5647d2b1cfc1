#pragma once

namespace Quivane {

// Sine and cosine of an angle in degrees, read from a table of whole degrees with linear
// interpolation between neighbours. Any finite angle is accepted: it is brought into range
// first. A non-finite angle gives NaN.
double SinDegrees(double degrees);
void SinCosDegrees(double degrees, double& sine, double& cosine);
// The toolkit's name for SinCosDegrees.
inline void GetSinCosDegrees(double degrees, double& sine, double& cosine) {
  SinCosDegrees(degrees, sine, cosine);
}

}  // namespace Quivane
