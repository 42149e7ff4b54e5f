// What the benchmarks share to measure a subject against its baseline in one run: the thread's
// CPU time, the median of the per-pair ratios as the run's figure, and the last line printed.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchArgs.h"

// The calling thread's CPU time (user and system) in microseconds.
inline double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The median of the ratios of back-to-back pairs becomes the run's figure, kept in `figure` and
// shown as the benchmark's "ratio" counter. No pair measured: nothing changes.
inline void KeepMedianRatio(benchmark::State& state, std::vector<double>& ratios, double& figure) {
  if (ratios.empty()) return;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  figure = ratios[ratios.size() / 2];
  state.counters["ratio"] = figure;
}

// Prints "<name> ratio R" as the last line; 1 (a failed run) when no figure was measured.
inline int ReportRatio(const char* name, double figure) {
  if (figure <= 0) return 1;
  std::printf("%s ratio %.2f\n", name, figure);
  return 0;
}

// Takes Google Benchmark's own flags off the command line. Anything left over is refused (see
// RejectArgument): the status to end with then, else 0.
inline int TakeBenchmarkArguments(int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  if (*argc <= 1) return 0;
  return RejectArgument(argv[0], argv[1],
                        "[--benchmark_filter=<regex>] [--benchmark_repetitions=<n>] [--benchmark_<flag>=<value> ...]"
                        "  (Google Benchmark's flags; --help lists them)");
}

// Runs the benchmarks registered, then reports the figure.
inline int RunAndReportRatio(int argc, char** argv, const char* name, const double& figure) {
  if (const int refused = TakeBenchmarkArguments(&argc, argv)) return refused;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return ReportRatio(name, figure);
}
