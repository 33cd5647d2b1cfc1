#pragma once

#include <cstdint>

namespace Quivane {

// One offered format of a data object: which format, for which device, which aspect and
// page, in which medium. The device pointer is passed along, never owned.
struct SFormatEtc {
  uint16_t format = 0;
  void* targetDevice = nullptr;
  uint32_t aspect = 1;
  int32_t index = -1;
  uint32_t medium = 0;
};

// Result codes of the data-object interfaces.
using QVResult = int32_t;
constexpr QVResult kResultOk = 0;
constexpr QVResult kResultFalse = 1;
constexpr QVResult kResultPointer = static_cast<QVResult>(0x80004003u);
constexpr QVResult kResultOutOfMemory = static_cast<QVResult>(0x8007000Eu);

}  // namespace Quivane
