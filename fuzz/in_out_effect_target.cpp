// The stored in/out effect target of a brush sub-tool through its reader.
#include <cstddef>
#include <cstdint>

#include "appcore/brush/QVInOutEffectTarget.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Quivane::QVInOutEffectTarget target;
  try {
    target.Load(Quivane::QVData(data, static_cast<int32_t>(size)));
    target.Serialize();
  } catch (const Quivane::QVException&) {
    // Refused blobs are the reader's answer, not a fault.
  }
  return 0;
}
