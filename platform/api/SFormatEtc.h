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
constexpr QVResult kResultNotImplemented = static_cast<QVResult>(0x80004001u);
constexpr QVResult kResultInvalidArgument = static_cast<QVResult>(0x80070057u);
constexpr QVResult kResultBadFormat = static_cast<QVResult>(0x80040064u);
constexpr QVResult kResultBadAspect = static_cast<QVResult>(0x8004006Bu);
constexpr QVResult kResultAdviseNotSupported = static_cast<QVResult>(0x80040003u);

// Aspect and media bits of an offered format.
constexpr uint32_t kAspectContent = 1;
constexpr uint32_t kMediumBitMemory = 1;
constexpr uint32_t kMediumBitStream = 4;
constexpr uint32_t kMediumBitImage = 16;

}  // namespace Quivane
