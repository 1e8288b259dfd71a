// Timing of whole solution runs, as a judge sees them: process start, reading "haul.in", the
// algorithm, writing "haul.out". The six fast programs run at the largest load many times,
// reported by the median of single runs; the two exhaustive searches run at a load that ends
// in a few seconds, reported as wall time per step of the inner loop.
// Run through scripts/bench_solutions.sh; Google Benchmark's options (--benchmark_filter, ...)
// pass through.
#include <benchmark/benchmark.h>

#include <string>

#include "solutions/tests/solution_process.h"

namespace solutions {
namespace {

constexpr const char* largestTest = "100000 1000 1\r\n";
constexpr int fastRepetitions = 301;

constexpr long long exhaustiveLoad = 20000;
constexpr int exhaustiveRepetitions = 5;

void timeRuns(benchmark::State& state, const std::string& program, const std::string& test) {
    TemporaryDirectory directory;
    directory.write("haul.in", test);
    const std::string path = solutionProgram(program).path;
    for (auto _ : state) {
        const ProcessEnd end = runProcess(path, {}, directory.path());
        if (!end.exited || end.exitCode != 0) {
            state.SkipWithError(("run failed: " + end.errorText).c_str());
            break;
        }
    }
}

void fastProgram(benchmark::State& state, const std::string& program) {
    timeRuns(state, program, largestTest);
}

void exhaustiveSearch(benchmark::State& state, const std::string& program) {
    timeRuns(state, program, std::to_string(exhaustiveLoad) + " 1000 1\r\n");
    const double stepsPerRun = static_cast<double>((exhaustiveLoad + 1) * (exhaustiveLoad + 1));
    state.counters["time_per_step"] = benchmark::Counter(
        stepsPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    for (const char* program : {"haul_qz_ok", "haul_scan", "haul_scan_floor", "haul_scan_trunc",
                                "haul_greedy_roundup", "haul_greedy"}) {
        benchmark::RegisterBenchmark((std::string("fast/") + program + "/n=100000").c_str(),
                                     fastProgram, std::string(program))
            ->Iterations(1)
            ->Repetitions(fastRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* program : {"haul_qz", "haul_brute_swapped"}) {
        benchmark::RegisterBenchmark(
            (std::string("exhaustive/") + program + "/n=" + std::to_string(exhaustiveLoad)).c_str(),
            exhaustiveSearch, std::string(program))
            ->Iterations(1)
            ->Repetitions(exhaustiveRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace solutions

BENCHMARK_MAIN();
