// The runner's own cost per run, on a fixture solution that exits at once: a bare spawn and
// wait (the floor), one process under the runner's limits and watch, the same on 15 threads at
// once (runs per second, the sandbox's throughput), and a whole judged run (fresh directory,
// "haul.in", the solution, the checker, the clean-up). Isolated (the sandbox and its control
// groups) unless the first argument is --no-isolation, which measures the runs unisolated.
// Run: build/release/runner/runner_benchmark [--no-isolation] [benchmark options]
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "isolation/sandbox.h"
#include "judging/judging.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::unique_ptr<isolation::Sandbox> sandbox;

const std::string fixtureBuild = FIXTURE_BUILD_DIR;
const std::string exitAtOnce = fixtureBuild + "/solutions/fx_accept";

struct Scratch {
    fs::path root;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "runner-benchmark-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::ofstream(root / "haul.in") << "1 2\n";
        std::ofstream(root / "test.in") << "1 2\n";
        std::ofstream(root / "test.ans") << "3\n";
    }
    ~Scratch() { fs::remove_all(root); }
};

void plainSpawn(benchmark::State& state) {
    Scratch scratch;
    fs::current_path(scratch.root);
    char* argv[] = {const_cast<char*>(exitAtOnce.c_str()), nullptr};
    for (auto _ : state) {
        pid_t pid;
        posix_spawn(&pid, exitAtOnce.c_str(), nullptr, nullptr, argv, environ);
        int status;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(plainSpawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

void limitedProcess(benchmark::State& state) {
    Scratch scratch;
    isolation::LaunchRequest request;
    request.program = exitAtOnce;
    request.workingDirectory = scratch.root.string();
    isolation::ProcessLimits limits;
    limits.cpuSeconds = 1.5;
    limits.wallSeconds = 3;
    limits.addressSpaceBytes = 256u << 20;
    limits.fileSizeBytes = 64u << 20;
    limits.memoryBytes = 256u << 20;
    limits.stackBytes = 256u << 20;
    limits.processes = 1;
    for (auto _ : state) benchmark::DoNotOptimize(sandbox->run(request, limits));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(limitedProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Runs per second over 15 cores: items_per_second of the whole.
BENCHMARK(limitedProcess)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(15);

void judgedRun(benchmark::State& state) {
    Scratch scratch;
    package::TestCase test{"001", "bench", (scratch.root / "test.in").string(),
                           (scratch.root / "test.ans").string()};
    judging::JudgeSettings settings;
    settings.checkerPath = fixtureBuild + "/checker/checker";
    settings.workRoot = scratch.root.string();
    settings.sandbox = sandbox.get();
    for (auto _ : state) benchmark::DoNotOptimize(judging::judgeRun(exitAtOnce, test, settings));
}
BENCHMARK(judgedRun)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bool isolate = !(argc > 1 && std::string(argv[1]) == "--no-isolation");
    if (!isolate) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    try {
        sandbox = isolation::Sandbox::make(isolate);
    } catch (const isolation::SandboxError& error) {
        std::fprintf(stderr, "runner_benchmark: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "runs %s\n", isolate ? "isolated" : "not isolated");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sandbox.reset();
    return 0;
}
