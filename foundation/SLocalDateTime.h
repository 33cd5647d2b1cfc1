#pragma once

#include <cstdint>

namespace Quivane {

// A local date and time, as file times are shown to the user.
struct SLocalDateTime {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

}  // namespace Quivane
