#pragma once

#include <cstdint>

namespace Quivane {

// Binding a frame buffer for a while and giving the one found back, shared by the plain and the
// multisample frame buffers. Both drop any pending GL error first and report one their calls raise;
// frame buffer 0 (not made) fails without a GL call.

// Remembers the bound frame buffer in saved and binds frameBuffer in its place.
bool BindFrameBufferSaving(uint32_t frameBuffer, uint32_t& saved);
// Binds saved back where frameBuffer had been bound, and forgets it.
bool RestoreFrameBufferBinding(uint32_t frameBuffer, uint32_t& saved);

}  // namespace Quivane
