#pragma once

#include <cstdint>

namespace Quivane {

// Process-wide display settings shared by every renderer. The thread count starts at the
// number of processors; a renderer takes at most 10 of them.
void SetDisplayThreadCount(int32_t count);  // 0 or less: the number of processors
int32_t GetDisplayThreadCount();
// Set during start-up, and only when the processor has the instructions the SIMD kernels
// use; 0 keeps every renderer on the integer kernels.
void SetSimdSamplingEnabled(int32_t enabled);
int32_t IsSimdSamplingEnabled();
// The start-up step: turns the SIMD kernels on when the processor has SSE2.
void InitializeSimdSampling();

}  // namespace Quivane
