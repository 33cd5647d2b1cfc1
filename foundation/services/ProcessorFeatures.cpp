#include "foundation/services/ProcessorFeatures.h"

#include <cpuid.h>

#include <atomic>
#include <mutex>

namespace Quivane {

namespace {

constexpr uint32_t kExtendedBase = 0x80000000u;
// A damaged or virtualised answer must not make the walk run for billions of leaves.
constexpr uint32_t kMaxLeaves = 256;

SProcessorRecord g_record;
std::once_flag g_once;
std::atomic<int> g_queries{0};

SProcessorRecord::Registers ReadThisProcessor(uint32_t leaf) {
  SProcessorRecord::Registers r{};
  __cpuid_count(leaf, 0, r[0], r[1], r[2], r[3]);
  return r;
}

std::vector<SProcessorRecord::Registers> WalkLeaves(const CpuidReader& cpuid, uint32_t base) {
  std::vector<SProcessorRecord::Registers> leaves;
  leaves.push_back(cpuid(base));
  const uint32_t highest = leaves.front()[0];
  for (uint32_t leaf = base + 1; leaf <= highest && leaf - base < kMaxLeaves; ++leaf)
    leaves.push_back(cpuid(leaf));
  return leaves;
}

}  // namespace

SProcessorRecord QueryProcessorFeatures(const CpuidReader& cpuid) {
  SProcessorRecord record;
  record.basicLeaves = WalkLeaves(cpuid, 0);
  record.extendedLeaves = WalkLeaves(cpuid, kExtendedBase);
  if (record.basicLeaves.size() > 1) record.sse2 = (record.basicLeaves[1][3] >> 26) & 1;
  return record;
}

void EnsureProcessorFeatures() {
  std::call_once(g_once, [] {
    g_record = QueryProcessorFeatures(ReadThisProcessor);
    g_queries.fetch_add(1);
  });
}

int IsSSE2Available() { return g_queries.load() ? g_record.sse2 : 0; }

int GetProcessorQueryCount() { return g_queries.load(); }

}  // namespace Quivane
