#include "raster/overlay/CursorWindowMode.h"

#include <atomic>

namespace Quivane {
namespace {

std::atomic<int32_t> g_cursorWindowMode{0};

}  // namespace

int32_t GetCursorWindowMode() { return g_cursorWindowMode.load(); }

void SetCursorWindowMode(int32_t mode) { g_cursorWindowMode.store(mode); }

}  // namespace Quivane
