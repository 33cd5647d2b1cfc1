#pragma once

#include <cstdint>

namespace Quivane {

// The first step of the program: the registry that numbers named identifiers. 1 when the
// framework can run; the program ends with exit code -1 otherwise.
int32_t InitializeFramework();
// The last step, from the application's exit callback: the registry goes and the shared
// heap allocator is no longer handed out (later allocations use the plain heap).
void TerminateFramework();

}  // namespace Quivane
