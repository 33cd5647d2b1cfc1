// Any byte string read as the stored form of a modifier-key setting: entries are read or the
// form is refused with the framework's exception, without a crash, an over-read or an
// allocation the bytes do not justify.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "appcore/settings/QVModifyKeySetting.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto blob = std::make_shared<Quivane::QVData>(data, static_cast<int32_t>(size));
  Quivane::QVModifyKeySetting setting(0, 0, 0);
  try {
    setting.FromBlob(blob);
  } catch (const Quivane::QVException&) {
  }
  // Each entry takes at least 16 bytes of the form.
  if (setting.GetEntryCount() * 16 > size) std::abort();
  setting.ToBlob();
  return 0;
}
