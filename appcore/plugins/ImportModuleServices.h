#pragma once

#include <cstdint>

namespace Quivane {

class QVPlugInProperty;
class QVPlugInString;

// The callbacks an import module calls with its host record: four while it initialises,
// six during a run, in that order in the two tables. Every callback tests the class of the
// record, catches every exception, answers 0 for success and -1 for failure, and leaves
// null (the run mode: 513) in its output on failure.
void* const* GetImportInitializeServices();
void* const* GetImportRunServices();

extern "C" {
int32_t ImportInitHostSetModuleName(void* host, QVPlugInString* name, uint8_t flag) noexcept;
int32_t ImportInitHostSetFileExtensions(void* host, QVPlugInString* extensions) noexcept;
int32_t ImportInitHostSetModuleValues(void* host, uint64_t first, uint64_t second) noexcept;
int32_t ImportInitHostSetProperty(void* host, QVPlugInProperty* property) noexcept;
int32_t ImportRunHostGetImportStream(void** out, void* host) noexcept;
int32_t ImportRunHostGetProperty(void** out, void* host) noexcept;
int32_t ImportRunHostGetRunMode(int32_t* out, void* host) noexcept;
int32_t ImportRunHostCreateLayer(void** out, void* host, int32_t kind) noexcept;
int32_t ImportRunHostSetProgressTotal(void* host, int32_t total) noexcept;
int32_t ImportRunHostSetProgressDone(void* host, int32_t done) noexcept;
}

}  // namespace Quivane
