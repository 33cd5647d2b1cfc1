#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "foundation/services/ProcessorFeatures.h"

using namespace Quivane;

namespace {

// A processor of our own: the leaves it answers, nothing for the rest.
CpuidReader FakeProcessor(std::map<uint32_t, SProcessorRecord::Registers> leaves,
                          std::vector<uint32_t>& asked) {
  return [leaves, &asked](uint32_t leaf) {
    asked.push_back(leaf);
    auto it = leaves.find(leaf);
    return it == leaves.end() ? SProcessorRecord::Registers{} : it->second;
  };
}

bool CpuinfoListsSse2() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line);
    std::string w;
    while (words >> w)
      if (w == "sse2") return true;
    return false;
  }
  return false;
}

}  // namespace

TEST(ProcessorFeatures, WalksEveryReportedLeafAndReadsTheSse2Bit) {
  std::vector<uint32_t> asked;
  const auto cpu = FakeProcessor(
      {{0, {3, 0, 0, 0}}, {1, {0, 0, 0, 1u << 26}}, {0x80000000u, {0x80000002u, 0, 0, 0}}}, asked);
  const SProcessorRecord r = QueryProcessorFeatures(cpu);
  EXPECT_EQ(asked, (std::vector<uint32_t>{0, 1, 2, 3, 0x80000000u, 0x80000001u, 0x80000002u}));
  EXPECT_EQ(r.basicLeaves.size(), 4u);
  EXPECT_EQ(r.extendedLeaves.size(), 3u);
  EXPECT_EQ(r.sse2, 1);
}

TEST(ProcessorFeatures, AProcessorWithoutSse2YieldsZero) {
  std::vector<uint32_t> asked;
  const auto cpu = FakeProcessor({{0, {1, 0, 0, 0}}, {1, {0, 0, 0, ~(1u << 26)}}}, asked);
  EXPECT_EQ(QueryProcessorFeatures(cpu).sse2, 0);
}

TEST(ProcessorFeatures, ThisProcessorIsAskedOnceAndAgreesWithTheSystem) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back(EnsureProcessorFeatures);
  for (auto& t : threads) t.join();
  EnsureProcessorFeatures();
  EXPECT_EQ(GetProcessorQueryCount(), 1);
  EXPECT_EQ(IsSSE2Available(), CpuinfoListsSse2() ? 1 : 0);
}
