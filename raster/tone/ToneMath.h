#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quivane {

// The screen cell of a tone: edge (q, r) in whole pixels for the cell size at the angle.
struct SToneCellGeometry {
  double cell = 0.0;
  double sine = 0.0;
  double cosine = 0.0;
  int32_t q = 0;
  int32_t r = 0;
};

// Rounds half away from zero to a whole number.
int32_t RoundHalfAway(double value);

// The lattice of a cell at a whole-degree angle. With snapping the cell becomes the length of
// the whole-pixel edge and the sine and cosine are rounded to four decimals. Angles whose
// remainder by 90 is negative use the equivalent positive remainder (the square lattice
// repeats every quarter turn), so q and r are never negative.
SToneCellGeometry ComputeToneCell(double cell, int32_t angle, bool snap);

double ToneCellSize(double lines, double zoomPercent, double resolution);
// Rounded to the nearest pixel and at least 1; exact gets the unrounded length (1.0 when the
// rounded one was 0).
int32_t ToneGradationLength(double lengthCm, double zoomPercent, double resolution, double& exact);
double InterpolateLinear(double x, double x0, double y0, double x1, double y1);

int32_t CountInsidePixels(const uint8_t* mask, int32_t length);
void FillIdentityTable(uint8_t* table);
void InvertBytes(uint8_t* bytes, int32_t length);
void ComplementLevels(int32_t* levels, int32_t length);

// Gradation curve look-ups; period is the exact gradation length.
int32_t LookupLevelLinear(double index, int32_t count, double period, const int32_t* table, bool repeat);
int32_t LookupLevelRadial(double dx, double dy, int32_t count, double period, const int32_t* table,
                          double aspect, bool repeat);

// Resizes without throwing; false when the memory is not there.
template <typename T>
bool TryAssign(std::vector<T>& table, size_t count, T value) {
  try {
    table.assign(count, value);
    return true;
  } catch (...) {
    table.clear();
    return false;
  }
}

}  // namespace Quivane
