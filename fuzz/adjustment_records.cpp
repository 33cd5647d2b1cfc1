// Converts plug-in levels and curves records made of the input (zero-padded or cut to size).
// Every curve must keep between two and 32 points, and a levels value must be the low 16
// bits of the plug-in's value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "appcore/plugins/AdjustmentRecords.h"

using namespace Quivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> record(kPlugInCurvesBytes, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());
  const SAdjustmentLevels levels = ConvertPlugInLevels(record.data());
  int32_t first = 0;
  std::memcpy(&first, record.data(), 4);
  if (levels.records[0][0] != static_cast<uint16_t>(first)) std::abort();
  const SAdjustmentCurves curves = ConvertPlugInCurves(record.data());
  for (const auto& curve : curves.curves)
    if (curve.count < 2 || curve.count > 32) std::abort();
  return 0;
}
