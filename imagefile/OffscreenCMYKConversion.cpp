#include "imagefile/OffscreenCMYKConversion.h"

#include <atomic>

namespace Quivane {

namespace {

std::atomic<OffscreenCMYKConversion> g_conversion{nullptr};

}  // namespace

void SetOffscreenCMYKConversion(OffscreenCMYKConversion conversion) { g_conversion.store(conversion); }

OffscreenCMYKConversion GetOffscreenCMYKConversion() { return g_conversion.load(); }

}  // namespace Quivane
