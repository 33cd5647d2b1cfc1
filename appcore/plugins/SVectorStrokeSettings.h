#pragma once

#include <cstddef>
#include <cstdint>

namespace Quivane {

// The stroke settings of a vector object as a plug-in receives them. The record crosses to
// plug-ins by value, so its layout is fixed: 48 bytes, no padding. A handle without a vector
// object gives these defaults.
struct SVectorStrokeSettings {
  uint32_t size = sizeof(SVectorStrokeSettings);  // never changed
  int32_t kind = 0;                               // 0 to 3
  uint32_t flags = 0;
  int32_t antiAlias = 2;  // 0 to 3
  double lineWidth = 1.0;
  double secondScalar = 1.0;
  double rotationBase = 0.0;
  double thicknessBase = 1.0;
};

static_assert(sizeof(SVectorStrokeSettings) == 48);
static_assert(offsetof(SVectorStrokeSettings, size) == 0);
static_assert(offsetof(SVectorStrokeSettings, kind) == 4);
static_assert(offsetof(SVectorStrokeSettings, flags) == 8);
static_assert(offsetof(SVectorStrokeSettings, antiAlias) == 12);
static_assert(offsetof(SVectorStrokeSettings, lineWidth) == 16);
static_assert(offsetof(SVectorStrokeSettings, secondScalar) == 24);
static_assert(offsetof(SVectorStrokeSettings, rotationBase) == 32);
static_assert(offsetof(SVectorStrokeSettings, thicknessBase) == 40);

}  // namespace Quivane
