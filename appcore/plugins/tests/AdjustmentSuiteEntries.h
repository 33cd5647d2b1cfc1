#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "appcore/plugins/AdjustmentLayerServices.h"

namespace QuivanePlugInTests {

using CreateLayerEntry = void* (*)(void*, int32_t, int32_t, const char16_t*, int32_t);
using SetRecordEntry = void (*)(void*, const uint8_t*);

// Reads the adjustment suite's table as a plug-in does: raw bytes at the documented offsets.
template <class Function>
Function EntryAt(size_t offset) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(Quivane::GetAdjustmentLayerSuite());
  Function function;
  std::memcpy(&function, bytes + offset, sizeof(function));
  return function;
}

}  // namespace QuivanePlugInTests
