// Every runner command's options, side by side: one struct a command, filled by its definition on
// a CLI::App. The options every command shares (the package's paths) are defined once
// (runner/command_line.h); the others read alike from one command to the next.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "package/package_layout.h"
#include "runner/package_run.h"

namespace runner {

// Runs at a time when --jobs is not given: every core.
int defaultJobs();

// `runner [run]`.
struct RunOptions {
    package::LayoutOptions paths;
    std::string colour = "auto";  // auto, always, never
    // The test-set rules checked: this task's own ("haul"), or none for a package of another task.
    std::string taskRules;  // empty: the task rules problem.yaml names
    std::vector<std::string> solutionNames;
    std::vector<std::string> testSelections;  // NNN or A-B, checked when parsed
    int jobs = defaultJobs();
    int repeats = 3;
    double wallLimitSeconds = 0;
    bool noIsolation = false;
    bool fresh = false;    // nothing taken from the result store
    bool verbose = false;  // every mismatch of a single run on the terminal too
    // "auto": control groups where they can be made; "process-limit": the process limit always.
    std::string accounting = "auto";
};
void defineOptions(CLI::App& app, RunOptions& options);

// `runner stress`.
struct StressOptions {
    package::LayoutOptions paths;
    std::string pagePath;
    std::vector<std::string> solutionNames;
    std::uint64_t seed = 1;
    std::uint64_t runLimit = 0;
    double secondsLimit = 0;  // 30 when neither this nor runLimit is given
    int jobs = defaultJobs();
    int slowLoad = 3000;
    bool add = false;
    bool noIsolation = false;
};
void defineOptions(CLI::App& app, StressOptions& options);

// `runner export`.
struct ExportOptions {
    package::LayoutOptions paths;
    std::vector<std::string> formats;
    // Export although the last package run does not prove the package sound; the export says so.
    bool force = false;
};
void defineOptions(CLI::App& app, ExportOptions& options);

// `runner timelimit`.
struct TimelimitOptions {
    package::LayoutOptions paths;
    double ceilingSeconds = 0;  // 0: 3 x the declared time limit
    int jobs = defaultJobs();
    bool noIsolation = false;
};
void defineOptions(CLI::App& app, TimelimitOptions& options);

// A test selection of --test: "NNN" or "A-B" with A <= B; nothing for any other text.
std::optional<PackageConfiguration::TestRange> parseTestRange(const std::string& text);

// Whether the run checks the test set by this task's rules (--task-rules).

}  // namespace runner
