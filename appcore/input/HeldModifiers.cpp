#include "appcore/input/HeldModifiers.h"

namespace Quivane {

namespace {
SHeldModifiersProbe g_probe = nullptr;
}

void SetHeldModifiersProbe(SHeldModifiersProbe probe) { g_probe = probe; }

uint32_t GetHeldModifiers() { return g_probe ? g_probe() : 0; }

}  // namespace Quivane
