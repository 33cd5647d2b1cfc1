#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Quivane {

// What the processor answered for every CPUID leaf it reports, basic and extended.
struct SProcessorRecord {
  using Registers = std::array<uint32_t, 4>;  // eax, ebx, ecx, edx
  std::vector<Registers> basicLeaves;
  std::vector<Registers> extendedLeaves;
  int sse2 = 0;
};

// Reads one CPUID leaf (subleaf 0); tests pass a processor of their own.
using CpuidReader = std::function<SProcessorRecord::Registers(uint32_t leaf)>;

// Walks every basic and extended leaf the reader reports and takes SSE2 from leaf 1, EDX bit 26.
SProcessorRecord QueryProcessorFeatures(const CpuidReader& cpuid);

// Asks this processor once per process; later calls (from any thread) return at once.
void EnsureProcessorFeatures();
// 0 or 1; 0 until EnsureProcessorFeatures has run.
int IsSSE2Available();
// How many times this process has asked its processor: 1 after any number of Ensure calls.
int GetProcessorQueryCount();

}  // namespace Quivane
