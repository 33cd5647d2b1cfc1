// Runs the benchmarks and prints, after the usual table, each figure as a ratio to
// its baseline from the same run. Benchmarks are named "<Group>/<Variant>[/args]";
// the variant "Baseline" is the reference of every other variant of its group.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchTeardown.h"

namespace {

struct Figure {
  std::string key;
  std::string variant;
  double nanosecondsPerIteration;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      std::string name = run.benchmark_name();
      size_t first = name.find('/');
      if (first == std::string::npos) continue;
      size_t second = name.find('/', first + 1);
      std::string variant =
          name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
      std::string key = name.substr(0, first) + (second == std::string::npos ? "" : name.substr(second));
      // Variants that differ only in their thread count compare with one baseline, so a
      // multi-threaded variant's ratio shows how it scales.
      size_t threads = key.find("/threads:");
      if (threads != std::string::npos) key.erase(threads, key.find('/', threads + 1) - threads);
      m_figures.push_back({key, variant, run.GetAdjustedRealTime()});
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::map<std::string, double> baselines;
    for (const Figure& f : m_figures)
      if (f.variant == "Baseline") baselines[f.key] = f.nanosecondsPerIteration;
    std::printf("\n%-60s %12s\n", "figure (time / baseline time)", "ratio");
    for (const Figure& f : m_figures) {
      if (f.variant == "Baseline") continue;
      auto base = baselines.find(f.key);
      if (base == baselines.end() || base->second <= 0) continue;
      std::printf("%-60s %12.3f\n", (f.key + " [" + f.variant + "]").c_str(),
                  f.nanosecondsPerIteration / base->second);
    }
  }

 private:
  std::vector<Figure> m_figures;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (auto teardown = BenchTeardowns().rbegin(); teardown != BenchTeardowns().rend(); ++teardown)
    (*teardown)();
  benchmark::Shutdown();
  return 0;
}
