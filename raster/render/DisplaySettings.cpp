#include "raster/render/DisplaySettings.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "foundation/services/ProcessorFeatures.h"

namespace Quivane {
namespace {

constexpr int32_t kMaxDisplayThreads = 10;

int32_t ProcessorCount() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

std::atomic<int32_t> g_threadCount{ProcessorCount()};
std::atomic<int32_t> g_simdEnabled{0};

}  // namespace

void SetDisplayThreadCount(int32_t count) { g_threadCount = count > 0 ? count : ProcessorCount(); }
int32_t GetDisplayThreadCount() { return std::min(g_threadCount.load(), kMaxDisplayThreads); }
void SetSimdSamplingEnabled(int32_t enabled) { g_simdEnabled = enabled; }
int32_t IsSimdSamplingEnabled() { return g_simdEnabled.load(); }

void InitializeSimdSampling() {
  EnsureProcessorFeatures();
  SetSimdSamplingEnabled(IsSSE2Available());
}

}  // namespace Quivane
