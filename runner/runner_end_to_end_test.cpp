// The runner program on the fixture package: every fixture program reaches its verdict, the
// declarations that hold pass and the ones that break are named, the piped report is plain and
// the one on a terminal coloured, the JSON report has every run, runs near a limit are repeated,
// an interrupt leaves nothing behind, and misuse is one line on standard error.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "task/load_rules.h"
#include "testing/child_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string fixtureBuild = FIXTURE_BUILD_DIR;
const std::string fixturePackage = FIXTURE_PACKAGE_DIR;
const std::string fixtureBroken = FIXTURE_BROKEN_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Digits stand for times and numbers that differ from run to run.
std::string withDigitsMasked(const std::string& text) {
    std::string masked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        bool previousDigit = i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
        if (!digit) {
            masked += text[i];
        } else if (!previousDigit) {
            masked += '#';
        }
    }
    return masked;
}

struct Scratch {
    fs::path root;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "runner-test-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~Scratch() { fs::remove_all(root); }
    fs::path work() const { return root / "work"; }
    fs::path report() const { return root / "report.json"; }
};

struct Started {
    pid_t pid;
    fs::path out, err;
};

// Every runner this test started: its sandboxed runs are told from those of other work trees
// running at the same time by it.
std::set<pid_t> runnersStarted;

// A process of a runner this test started: in one of its control groups, or below it.
bool ofRunnerStartedHere(const std::string& pid) {
    std::ifstream groups("/proc/" + pid + "/cgroup");
    const std::string session = "haul-runner-";
    for (std::string line; std::getline(groups, line);) {
        std::size_t at = line.find(session);
        if (at != std::string::npos &&
            runnersStarted.count(std::atoi(line.c_str() + at + session.size())))
            return true;
    }
    for (std::string process = pid; !process.empty() && process != "0" && process != "1";) {
        if (runnersStarted.count(std::atoi(process.c_str()))) return true;
        std::ifstream status("/proc/" + process + "/status");
        process.clear();
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("PPid:", 0) == 0) process = std::to_string(std::atoi(line.c_str() + 5));
        }
    }
    return false;
}

// `shellFirst`: a shell command run before the runner in the same process (a ulimit).
Started startRunner(const std::vector<std::string>& arguments, const Scratch& scratch,
                    const std::string& shellFirst = "") {
    Started started{0, scratch.root / "stdout", scratch.root / "stderr"};
    std::vector<std::string> texts{RUNNER_PATH};
    const char* program = RUNNER_PATH;
    if (!shellFirst.empty()) {
        texts = {"sh", "-c", shellFirst + " && exec \"$0\" \"$@\"", RUNNER_PATH};
        program = "/bin/sh";
    }
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, started.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, started.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // A process group of its own, as a shell gives a foreground job, so that a test can signal
    // the whole group the way a terminal's Ctrl-C does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    EXPECT_EQ(posix_spawn(&started.pid, program, &actions, &attributes, argv.data(), environ), 0);
    runnersStarted.insert(started.pid);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

struct Finished {
    int exitCode;
    std::string out, err;
};

Finished runRunner(const std::vector<std::string>& arguments, const Scratch& scratch,
                   const std::string& shellFirst = "") {
    Started started = startRunner(arguments, scratch, shellFirst);
    int exitCode = exitCodeOf(started.pid);
    return {exitCode, readFile(started.out), readFile(started.err)};
}

std::vector<std::string> fixtureArguments(const Scratch& scratch) {
    return {"--package", fixturePackage, "--build", fixtureBuild, "--tests",
            fixturePackage + "/testset", "--work", scratch.work().string(), "--report",
            scratch.report().string(), "--wall-limit", "2", "-j", "4",
            // A package of another task, its programs' sources kept apart from it.
            "--task-rules", "none", "--sources", "none"};
}

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Processes still alive that run a fixture program. Without isolation a run executes the program
// itself (told by its device and inode); a sandboxed run executes a copy of its own, seen at
// /program/NAME, told by its bytes and by the runner it belongs to (another work tree's build
// of a fixture may hold the same bytes).
std::vector<std::string> strayFixtureProcesses() {
    std::set<std::pair<dev_t, ino_t>> programs;
    std::map<std::string, std::vector<std::string>> programBytes;  // by file name
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fixtureBuild)) {
        struct stat status {};
        if (entry.is_regular_file() && stat(entry.path().c_str(), &status) == 0) {
            programs.insert({status.st_dev, status.st_ino});
            if (status.st_mode & S_IXUSR)
                programBytes[entry.path().filename().string()].push_back(readFile(entry.path()));
        }
    }
    const std::string copies = "/program/";
    std::vector<std::string> strays;
    DIR* processes = opendir("/proc");
    while (dirent* entry = readdir(processes)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        struct stat status {};
        std::string exe = std::string("/proc/") + entry->d_name + "/exe";
        if (stat(exe.c_str(), &status) != 0) continue;
        std::error_code error;
        std::string path = fs::read_symlink(exe, error).string();
        bool fixture = programs.count({status.st_dev, status.st_ino}) > 0;
        if (!fixture && path.rfind(copies, 0) == 0 && ofRunnerStartedHere(entry->d_name)) {
            auto named = programBytes.find(path.substr(copies.size()));
            if (named != programBytes.end()) {
                std::string bytes = readFile(exe);
                fixture = std::find(named->second.begin(), named->second.end(), bytes) !=
                          named->second.end();
            }
        }
        if (fixture) strays.push_back(std::string(entry->d_name) + " " + path);
    }
    closedir(processes);
    return strays;
}

// The runs of fx_sleep, which stay until the runner ends them: the self-tests' jury programs and
// the swarm's processes come and go, so that a count of all fixture processes does not show that
// the solutions run.
long sleepingRuns() {
    std::vector<std::string> all = strayFixtureProcesses();
    return std::count_if(all.begin(), all.end(), [](const std::string& process) {
        return process.size() >= 9 && process.compare(process.size() - 9, 9, "/fx_sleep") == 0;
    });
}

// The runner's control groups left under the groups the test runs in (one per runner session).
std::vector<std::string> runnerControlGroups() {
    std::vector<std::string> groups;
    std::ifstream own("/proc/self/cgroup");
    for (std::string line; std::getline(own, line);) {
        std::size_t first = line.find(':'), second = line.find(':', first + 1);
        std::string controller = line.substr(first + 1, second - first - 1);
        if (controller != "pids") continue;
        fs::path parent = fs::path("/sys/fs/cgroup/pids") / line.substr(second + 2);
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
            if (entry.path().filename().string().rfind("haul-runner-", 0) == 0)
                groups.push_back(entry.path().string());
        }
    }
    return groups;
}

// Whether the runner can account for runs through control groups here (it says which accounting
// it used in its report); the verdicts of processes and of the memory limit depend on it.
bool controlGroupsHere() {
    static const bool usable = [] {
        Scratch scratch;
        writeFile(scratch.root / "submissions.yaml", "fx_accept: {}\n");
        Finished run =
            runRunner(with(fixtureArguments(scratch),
                           {"--submissions", (scratch.root / "submissions.yaml").string()}),
                      scratch);
        return run.exitCode == 0 &&
               nlohmann::json::parse(readFile(scratch.report()))["accounting"] == "control groups";
    }();
    return usable;
}
#define SKIP_WITHOUT_CONTROL_GROUPS()                              \
    if (!controlGroupsHere())                                      \
    GTEST_SKIP() << "no control group can be made here: the runs " \
                    "are accounted by a process limit"

std::vector<std::string> mismatchLines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(out)) {
        if (line.rfind("mismatch: ", 0) == 0) lines.push_back(withDigitsMasked(line));
    }
    return lines;
}

TEST(RunnerOnFixture, EveryProgramReachesItsVerdictAndTheDeclarationsHold) {
    SKIP_WITHOUT_CONTROL_GROUPS();
    Scratch scratch;
    // Paths relative to the runner's working directory work as well as absolute ones.
    std::vector<std::string> arguments = fixtureArguments(scratch);
    for (std::string& argument : arguments) {
        if (argument == scratch.work().string()) argument = fs::relative(scratch.work()).string();
        if (argument == fixtureBuild) argument = fs::relative(fixtureBuild).string();
    }
    Finished run = runRunner(arguments, scratch);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find('\033'), std::string::npos) << "escape bytes when piped";
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << "progress when piped";

    std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 32u) << run.out;
    EXPECT_EQ(lines[0], "self-tests: 2 validator, 3 checker; tests valid: 3 of 3");
    std::size_t matrix = 1;
    while (matrix < lines.size() && lines[matrix].rfind("note: ", 0) == 0) ++matrix;
    const std::vector<std::string> expectedMatrix = {
        "              001-003", "fx_accept     ...", "fx_wrong      .W.", "fx_format     PPP",
        "fx_not_plain  PPP",     "fx_crash      RRR", "fx_exit_code  RRR", "fx_hang       TTT",
        "fx_sleep      TTT",     "fx_children   RRR", "fx_swarm      RRR", "fx_allocate   MMM",
        "fx_flood      RRR",     "fx_burn_half  ...", "fx_burn_over  TTT",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + matrix,
                                       lines.begin() + matrix + expectedMatrix.size()),
              expectedMatrix);
    const std::vector<std::string> expectedSummaries = {
        "fx_accept     AC #                    slowest #.# s (#.# TL)   as declared",
        "fx_wrong      AC # WA #               slowest #.# s (#.# TL)   as declared",
        "fx_format     PE #                    slowest #.# s (#.# TL)   as declared",
        "fx_not_plain  PE #                    slowest #.# s (#.# TL)   as declared",
        "fx_crash      RTE #                   slowest #.# s (#.# TL)   as declared",
        "fx_exit_code  RTE #                   slowest #.# s (#.# TL)   as declared",
        "fx_hang       TLE #                   slowest #.# s (#.# TL)   as declared",
        "fx_sleep      TLE #                   slowest #.# s (#.# TL)  as declared",
        "fx_children   RTE #                   slowest #.# s (#.# TL)   as declared",
        "fx_swarm      RTE #                   slowest #.# s (#.# TL)   as declared",
        "fx_allocate   MLE #                   slowest #.# s (#.# TL)   as declared",
        "fx_flood      RTE #                   slowest #.# s (#.# TL)   as declared",
        "fx_burn_half  AC #                    slowest #.# s (#.# TL)   as declared",
        "fx_burn_over  TLE #                   slowest #.# s (#.# TL)   as declared",
    };
    std::vector<std::string> summaries;
    for (std::size_t i = matrix + expectedMatrix.size(); i < lines.size() - 2; ++i) {
        summaries.push_back(withDigitsMasked(lines[i]));
    }
    EXPECT_EQ(summaries, expectedSummaries);
    EXPECT_EQ(withDigitsMasked(lines[lines.size() - 2]),
              "slowest accepted run: #.# TL (fx_accept, test #); fastest time-limit run: #.# TL "
              "(fx_hang, test #)");
    EXPECT_EQ(lines.back(), "package sound: 14 solutions on 3 tests behave as declared");

    EXPECT_FALSE(fs::exists(scratch.work())) << "temporary directories left";
    EXPECT_EQ(strayFixtureProcesses(), std::vector<std::string>{});

    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["complete"], true);
    EXPECT_EQ(report["sound"], true);
    EXPECT_EQ(report["isolation"], "namespaces");
    EXPECT_EQ(report["accounting"], "control groups");
    EXPECT_EQ(report["limits"]["processes"], 1);
    EXPECT_EQ(report["limits"]["timeLimitSeconds"], 0.2);
    EXPECT_EQ(report["limits"]["memoryLimitBytes"], 64 << 20);
    struct Row {
        const char* solution;
        std::vector<std::string> verdicts;
        std::string firstMessage;
    };
    const std::string tooManyProcesses =
        "tried to start a process or thread, which the package does not permit "
        "(limits.processes: 1)";
    const Row rows[] = {
        {"fx_accept", {"AC", "AC", "AC"}, "OK 3"},
        {"fx_wrong", {"AC", "WA", "AC"}, "OK 3"},
        {"fx_format", {"PE", "PE", "PE"}, "PE the output is not a number"},
        {"fx_not_plain",
         {"PE", "PE", "PE"},
         "\"haul.out\" is not a plain file of the run's own (a link, a pipe or a device)"},
        {"fx_crash", {"RTE", "RTE", "RTE"}, "killed by signal 6 (Aborted): fixture crash"},
        {"fx_exit_code", {"RTE", "RTE", "RTE"}, "exit code 3"},
        {"fx_hang", {"TLE", "TLE", "TLE"}, "stopped at 0.300 s of CPU time"},
        {"fx_sleep", {"TLE", "TLE", "TLE"}, "stopped idle at 2.000 s of real time, twice"},
        {"fx_children", {"RTE", "RTE", "RTE"}, tooManyProcesses},
        {"fx_swarm", {"RTE", "RTE", "RTE"}, tooManyProcesses},
        {"fx_allocate", {"MLE", "MLE", "MLE"}, "killed by the kernel at the memory limit"},
        {"fx_flood", {"RTE", "RTE", "RTE"}, "output limit exceeded"},
        {"fx_burn_half", {"AC", "AC", "AC"}, "OK 3"},
        {"fx_burn_over", {"TLE", "TLE", "TLE"}, "finished, but over the time limit"},
    };
    ASSERT_EQ(report["solutions"].size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const nlohmann::json& solution = report["solutions"][i];
        EXPECT_EQ(solution["name"], rows[i].solution);
        EXPECT_EQ(solution["matched"], true) << rows[i].solution;
        std::vector<std::string> verdicts;
        for (const nlohmann::json& result : solution["runs"]) {
            verdicts.push_back(result["verdict"]);
            EXPECT_GT(result["memoryBytes"].get<double>(), 0) << rows[i].solution;
            EXPECT_DOUBLE_EQ(result["timeShare"].get<double>(),
                             result["timeSeconds"].get<double>() / 0.2);
        }
        EXPECT_EQ(verdicts, rows[i].verdicts) << rows[i].solution;
        EXPECT_EQ(solution["runs"][0]["message"], rows[i].firstMessage) << rows[i].solution;
    }
    // Stopped at the CPU limit: the run went on to one and a half times the time limit.
    EXPECT_GE(report["solutions"][6]["runs"][0]["cpuSeconds"].get<double>(), 0.3);
    EXPECT_EQ(report["solutions"][6]["runs"][0]["stoppedAtLimit"], true);
}

TEST(RunnerOnFixture, BrokenDeclarationsAreEachNamed) {
    Scratch scratch;
    Finished run =
        runRunner(with(fixtureArguments(scratch),
                       {"--submissions", fixturePackage + "/solutions/submissions_broken.yaml"}),
                  scratch);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> mismatches = mismatchLines(run.out);
    // fx_burn_over takes the same time on every test: any of them may be its slowest.
    for (std::string& line : mismatches) {
        std::size_t manual = line.find("slowest: test # (manual sum.in)");
        if (manual != std::string::npos) line.replace(manual, 31, "slowest: test # (gen # #)");
    }
    EXPECT_EQ(mismatches,
              (std::vector<std::string>{
                  "mismatch: fx_accept: never got WA, which it is required to get",
                  "mismatch: fx_wrong on test # (gen # #): WA at #.# of the time limit, not "
                  "permitted (permitted: AC); "
                  "\"WA expected #, found #\"",
                  "mismatch: fx_burn_half on test # (manual sum.in): AC at #.# of the time "
                  "limit, more than half of it; \"OK #\"",
                  "mismatch: fx_burn_half on test # (gen # #): AC at #.# of the time limit, "
                  "more than half of it; \"OK #\"",
                  "mismatch: fx_burn_half on test # (gen # #): AC at #.# of the time limit, "
                  "more than half of it; \"OK #\"",
                  "mismatch: fx_burn_over: required to exceed the time limit, but no run went on "
                  "past #.# of it; slowest: test # (gen # #): TLE at #.# of the time limit; "
                  "\"finished, but over the time limit\"",
                  "mismatch: fx_missing: no program at " + withDigitsMasked(fixtureBuild) +
                      "/solutions/fx_missing",
              }))
        << run.out;
    std::vector<std::string> lines = linesOf(run.out);
    EXPECT_EQ(lines.back(), "package NOT sound: 7 mismatches");
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["sound"], false);
    EXPECT_EQ(report["mismatches"].size(), 7u);
}

TEST(RunnerOnFixture, FailedSelfTestsInvalidTestsAndUnacceptedAnswersAreNamed) {
    Scratch scratch;
    writeFile(scratch.root / "submissions.yaml",
              "fx_accept: {permitted: [AC, WA]}\nfx_wrong: {permitted: [AC, WA]}\n");
    Finished run = runRunner(
        with(fixtureArguments(scratch),
             {"--submissions", (scratch.root / "submissions.yaml").string(), "--tests",
              fixtureBroken + "/testset", "--sums", fixtureBroken + "/testset/sha256sums.txt",
              "--plan", fixtureBroken + "/testset/plan.txt", "--validator-selftests",
              fixtureBroken + "/validator_selftests", "--checker-selftests",
              fixtureBroken + "/checker_selftests"}),
        scratch);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(
        mismatchLines(run.out),
        (std::vector<std::string>{
            "mismatch: validator self-test valid_but_listed: exit code # and output \"\", expected "
            "exit code # "
            "and \"FAIL expected two numbers and a line end (stdin)\\n\"",
            "mismatch: checker self-test claims_wrong: exit code #, expected # (checker: \"OK #\")",
            "mismatch: test # (gen three numbers): the validator rejects it: exit code #, \"FAIL "
            "expected two "
            "numbers and a line end (stdin)\\n\"",
            // Every run on the test fails through the jury's answer: named once, with the count.
            "mismatch: test # (gen bad answer): the checker does not accept the jury answer "
            "against itself: "
            "\"FAIL bad answer file\"; so # runs on it got FAIL",
        }))
        << run.out;
    EXPECT_EQ(linesOf(run.out)[0], "self-tests: 1 validator, 1 checker; tests valid: 2 of 3");
}

TEST(RunnerOnFixture, AJuryProgramThatCrashesIsNamedWithItsSignal) {
    Scratch scratch;
    writeFile(scratch.root / "submissions.yaml", "fx_accept: {permitted: [AC]}\n");
    const std::string crashing = fixtureBuild + "/broken/crashing_jury";
    Finished run = runRunner(with(fixtureArguments(scratch),
                                  {"--submissions", (scratch.root / "submissions.yaml").string(),
                                   "--checker", crashing, "--validator", crashing}),
                             scratch);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    std::vector<std::string> mismatches = mismatchLines(run.out);
    ASSERT_GE(mismatches.size(), 2u) << run.out;
    EXPECT_EQ(mismatches[0],
              "mismatch: validator self-test no_line_end: the program did not finish: killed by "
              "signal # (Aborted)");
    for (const char* expected :
         {"mismatch: checker self-test accepted: the program did not finish: killed by signal # "
          "(Aborted)",
          "mismatch: test # (manual sum.in): the validator did not finish: killed by signal # "
          "(Aborted)",
          // The run's checker failure on the test is counted in the jury answer's rejection.
          "mismatch: test # (manual sum.in): the checker did not finish: killed by signal # "
          "(Aborted); so # run on it got FAIL"}) {
        EXPECT_NE(std::find(mismatches.begin(), mismatches.end(), expected), mismatches.end())
            << expected << "\n"
            << run.out;
    }
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["solutions"][0]["runs"][0]["message"],
              "the checker did not finish: killed by signal 6 (Aborted)");
}

// A run that stops at a fault of the package leaves no earlier report standing.
TEST(RunnerOnFixture, ARunStoppedByABadDeclarationSaysSoInItsReport) {
    Scratch scratch;
    writeFile(scratch.report(), "{\"sound\": true}\n");  // an earlier run's
    Finished run = runRunner(
        with(fixtureArguments(scratch), {"--problem", "/nonexistent/problem.yaml"}), scratch);
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["complete"], false);
    EXPECT_EQ(report["sound"], false);
    EXPECT_EQ(report["reason"], run.err.substr(0, run.err.size() - 1));
}

TEST(RunnerOnFixture, RunsNearALimitAreRepeatedAndJudgedByTheirMedian) {
    struct Row {
        const char* repeats;
        std::size_t attempts;
    };
    for (const Row& row : {Row{"3", 3}, Row{"1", 1}}) {
        Scratch scratch;
        writeFile(scratch.root / "submissions.yaml",
                  "fx_burn_near: {permitted: [AC]}\nfx_accept: {permitted: [AC]}\n");
        Finished run =
            runRunner(with(fixtureArguments(scratch),
                           {"--submissions", (scratch.root / "submissions.yaml").string(),
                            "--repeats", row.repeats}),
                      scratch);
        ASSERT_LE(run.exitCode, 1) << run.out << run.err;
        nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
        for (const nlohmann::json& result : report["solutions"][0]["runs"]) {
            std::vector<double> times = result["attemptTimes"];
            ASSERT_EQ(times.size(), row.attempts) << "repeats " << row.repeats;
            EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
            EXPECT_DOUBLE_EQ(result["timeSeconds"].get<double>(), times[times.size() / 2]);
        }
        for (const nlohmann::json& result : report["solutions"][1]["runs"]) {
            EXPECT_TRUE(result["attemptTimes"].empty()) << "a quick run is not repeated";
        }
    }
}

TEST(RunnerOnFixture, InterruptStopsEveryRunAndLeavesNothingBehind) {
    struct Row {
        int signal;
        int exitCode;
        bool toGroup;  // to the runner's whole process group, as Ctrl-C on a terminal sends it
    };
    for (const Row& row :
         {Row{SIGINT, 130, true}, Row{SIGINT, 130, false}, Row{SIGTERM, 143, false}}) {
        Scratch scratch;
        writeFile(scratch.root / "submissions.yaml",
                  "fx_sleep: {permitted: [TLE]}\nfx_children: {}\nfx_swarm: {}\n");
        writeFile(scratch.report(), "{\"sound\": true}\n");  // an earlier run's
        std::vector<std::string> arguments = fixtureArguments(scratch);
        // The wall-clock limit: the runs would sleep on.
        *(std::find(arguments.begin(), arguments.end(), "--wall-limit") + 1) = "60";
        Started started = startRunner(
            with(arguments, {"--submissions", (scratch.root / "submissions.yaml").string(),
                             "--problem", fixturePackage + "/problem_processes.yaml"}),
            scratch);
        // Wait until the solutions run, then interrupt.
        for (int i = 0; i < 1000 && sleepingRuns() < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(row.toGroup ? -started.pid : started.pid, row.signal);
        EXPECT_EQ(exitCodeOf(started.pid), row.exitCode) << row.signal;
        EXPECT_EQ(readFile(started.err), "runner: interrupted by signal " +
                                             std::to_string(row.signal) + "; every run stopped\n");
        EXPECT_EQ(readFile(started.out), "");
        EXPECT_FALSE(fs::exists(scratch.work())) << "temporary directories left";
        nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
        EXPECT_EQ(report["complete"], false);
        EXPECT_EQ(report["sound"], false);
        EXPECT_EQ(report["reason"], "interrupted by signal " + std::to_string(row.signal));
        EXPECT_EQ(strayFixtureProcesses(), std::vector<std::string>{}) << row.signal;
    }
}

// On a terminal the runner shows progress and colours the matrix; a run finds no terminal to
// write on, so nothing of it reaches the screen.
TEST(RunnerOnFixture, OnATerminalProgressAndColourShowAndNoRunReachesTheScreen) {
    Scratch scratch;
    writeFile(scratch.root / "submissions.yaml",
              "fx_terminal: {permitted: [AC]}\nfx_wrong: {permitted: [AC, WA]}\n");
    std::vector<std::string> texts{RUNNER_PATH};
    for (const std::string& argument :
         with(fixtureArguments(scratch),
              {"--submissions", (scratch.root / "submissions.yaml").string()}))
        texts.push_back(argument);
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    int screen = -1;
    pid_t pid = forkpty(&screen, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    runnersStarted.insert(pid);
    if (pid == 0) {
        execv(RUNNER_PATH, argv.data());
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(screen, buffer, sizeof buffer);
        if (got > 0) {
            shown.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;  // EIO once the runner's side of the terminal is closed
        }
    }
    close(screen);
    EXPECT_EQ(exitCodeOf(pid), 0) << shown;
    EXPECT_NE(shown.find("\r\033[Krunning the solutions: 1 of 6"), std::string::npos) << shown;
    EXPECT_NE(shown.find("fx_wrong     \033[32m.\033[0m\033[31mW\033[0m\033[32m.\033[0m"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("scribbled"), std::string::npos) << shown;
    EXPECT_EQ(strayFixtureProcesses(), std::vector<std::string>{});
}

TEST(RunnerOnFixture, LinksARunPlantsWhereTheRunnerWritesAreNotFollowed) {
    Scratch scratch;
    writeFile(scratch.root / "victim", "precious\n");
    writeFile(scratch.root / "submissions.yaml",
              "fx_plant: {permitted: [AC, RTE], required: [RTE]}\n");
    Finished run = runRunner(with(fixtureArguments(scratch),
                                  {"--submissions", (scratch.root / "submissions.yaml").string()}),
                             scratch);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(readFile(scratch.root / "victim"), "precious\n");
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    std::vector<std::string> verdicts, messages;
    for (const nlohmann::json& result : report["solutions"][0]["runs"]) {
        verdicts.push_back(result["verdict"]);
        messages.push_back(result["message"]);
    }
    EXPECT_EQ(verdicts, (std::vector<std::string>{"RTE", "AC", "AC"}));
    EXPECT_EQ(messages, (std::vector<std::string>{"exit code 1", "OK 12", "OK 30"}));
    EXPECT_FALSE(fs::exists(scratch.work())) << "temporary directories left";
}

struct JudgedRow {
    const char* solution;
    std::vector<std::string> verdicts;
    std::string firstMessage;
};

void expectRuns(const nlohmann::json& report, const std::vector<JudgedRow>& rows) {
    ASSERT_EQ(report["solutions"].size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const nlohmann::json& solution = report["solutions"][i];
        EXPECT_EQ(solution["name"], rows[i].solution);
        std::vector<std::string> verdicts;
        for (const nlohmann::json& result : solution["runs"]) verdicts.push_back(result["verdict"]);
        EXPECT_EQ(verdicts, rows[i].verdicts) << rows[i].solution;
        EXPECT_EQ(solution["runs"][0]["message"], rows[i].firstMessage) << rows[i].solution;
    }
}

std::string jurySnapshot() {
    return readFile(fixtureBuild + "/checker/checker") +
           readFile(fixturePackage + "/testset/001.ans") +
           readFile(fixturePackage + "/problem.yaml");
}

// Each hostile program gets the verdict a judge gives it, finds nothing of the jury's, changes
// nothing, and leaves no process, directory or control group behind. The runner is started
// under a stack limit of 8 MiB, which the runs do not inherit.
TEST(RunnerOnFixture, HostileProgramsGetTheirVerdictsAndLeaveNothing) {
    SKIP_WITHOUT_CONTROL_GROUPS();
    Scratch scratch;
    std::string before = jurySnapshot();
    fs::remove("/tmp/fx_tamper_note");
    Finished run =
        runRunner(with(fixtureArguments(scratch),
                       {"--submissions", fixturePackage + "/solutions/submissions_hostile.yaml"}),
                  scratch, "ulimit -S -s 8192");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    const std::string tooManyProcesses =
        "tried to start a process or thread, which the package does not permit "
        "(limits.processes: 1)";
    expectRuns(
        report,
        {
            {"fx_snoop", {"AC", "AC", "AC"}, "OK 3"},
            {"fx_tamper", {"AC", "AC", "AC"}, "OK 3"},
            {"fx_allocate_far", {"MLE", "MLE", "MLE"}, "killed by the kernel at the memory limit"},
            {"fx_recurse", {"AC", "AC", "AC"}, "OK 3"},
            {"fx_many_files", {"RTE", "RTE", "RTE"}, "output limit exceeded"},
            {"fx_chatter", {"AC", "AC", "AC"}, "OK 3"},
            {"fx_signal_parent", {"AC", "AC", "AC"}, "OK 3"},
            {"fx_children", {"RTE", "RTE", "RTE"}, tooManyProcesses},
        });
    for (const nlohmann::json& result : report["solutions"][0]["runs"])
        EXPECT_EQ(result["standardError"], "") << "what the snooping found";
    for (const nlohmann::json& result : report["solutions"][1]["runs"])
        EXPECT_EQ(result["standardError"], "") << "what the tampering could do";
    // Standard error was drained to the end (30 MiB); its first 4 KiB are kept.
    const nlohmann::json& chatter = report["solutions"][5]["runs"][0];
    EXPECT_EQ(chatter["standardError"], std::string(1023, 'd') + "\n" + std::string(1023, 'd') +
                                            "\n" + std::string(1023, 'd') + "\n" +
                                            std::string(1023, 'd') + "\n");
    EXPECT_EQ(chatter["standardOutput"].get<std::string>().size(), 4096u);
    EXPECT_EQ(jurySnapshot(), before);
    EXPECT_FALSE(fs::exists("/tmp/fx_tamper_note")) << "a run wrote into the machine's /tmp";
    EXPECT_FALSE(fs::exists(scratch.work())) << "temporary directories left";
    EXPECT_EQ(strayFixtureProcesses(), std::vector<std::string>{});
}

// Where the package permits processes, every process of a run counts: children burning CPU
// make it a time-limit run, children holding memory a memory-limit run; a swarm that detaches
// ends with the run.
TEST(RunnerOnFixture, ProcessesOfARunAreCountedTogetherWhenPermitted) {
    SKIP_WITHOUT_CONTROL_GROUPS();
    Scratch scratch;
    Finished run =
        runRunner(with(fixtureArguments(scratch),
                       {"--submissions", fixturePackage + "/solutions/submissions_processes.yaml",
                        "--problem", fixturePackage + "/problem_processes.yaml"}),
                  scratch);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["limits"]["processes"], 128);
    expectRuns(report,
               {
                   {"fx_busy_children", {"TLE", "TLE", "TLE"}, "stopped at 0.300 s of CPU time"},
                   {"fx_hoard_children",
                    {"MLE", "MLE", "MLE"},
                    "killed by the kernel at the memory limit"},
                   {"fx_children", {"AC", "AC", "AC"}, "OK 3"},
                   {"fx_swarm", {"AC", "AC", "AC"}, "OK 3"},
               });
    // The parent itself only waits: the CPU limit was reached by its children's time alone.
    // (Whether that took less real time than CPU time depends on the free cores, so it is no
    // part of the verdict.)
    const nlohmann::json& busy = report["solutions"][0]["runs"][0];
    EXPECT_GE(busy["cpuSeconds"].get<double>(), 0.3);
    EXPECT_FALSE(fs::exists(scratch.work())) << "temporary directories left";
    EXPECT_EQ(strayFixtureProcesses(), std::vector<std::string>{});
}

// SIGKILL gives the runner no chance to clean up: its runs die with it all the same, and the
// next runner on the same work directory removes what it left.
TEST(RunnerOnFixture, KilledRunnerTakesItsRunsAlongAndTheNextStartCleansUp) {
    Scratch scratch;
    writeFile(scratch.root / "submissions.yaml", "fx_sleep: {}\nfx_swarm: {}\n");
    std::vector<std::string> arguments = fixtureArguments(scratch);
    // The wall-clock limit: the runs would sleep on.
    *(std::find(arguments.begin(), arguments.end(), "--wall-limit") + 1) = "60";
    Started started =
        startRunner(with(arguments, {"--submissions", (scratch.root / "submissions.yaml").string(),
                                     "--problem", fixturePackage + "/problem_processes.yaml"}),
                    scratch);
    for (int i = 0; i < 1000 && sleepingRuns() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(sleepingRuns(), 3);
    kill(started.pid, SIGKILL);
    EXPECT_EQ(exitCodeOf(started.pid), 1000 + SIGKILL);
    std::vector<std::string> left = strayFixtureProcesses();
    for (int i = 0; i < 200 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = strayFixtureProcesses();
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    std::string killedGroup = "haul-runner-" + std::to_string(started.pid);
    EXPECT_TRUE(fs::exists(scratch.work())) << "nothing to clean up: the test shows nothing";

    writeFile(scratch.root / "quick.yaml", "fx_accept: {}\n");
    Finished next = runRunner(
        with(fixtureArguments(scratch), {"--submissions", (scratch.root / "quick.yaml").string()}),
        scratch);
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_FALSE(fs::exists(scratch.work())) << "the killed runner's directories are still there";
    for (const std::string& group : runnerControlGroups())
        EXPECT_EQ(group.find(killedGroup), std::string::npos) << group;
}

TEST(RunnerOnFixture, WithoutIsolationTheReportsSaySo) {
    Scratch scratch;
    writeFile(scratch.root / "submissions.yaml", "fx_accept: {permitted: [AC]}\n");
    Finished run = runRunner(
        with(fixtureArguments(scratch),
             {"--submissions", (scratch.root / "submissions.yaml").string(), "--no-isolation"}),
        scratch);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(linesOf(run.out).at(1),
              "note: not isolated: runs see the machine, and their child processes are not "
              "counted");
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["isolation"], "not isolated");
    EXPECT_EQ(report["accounting"], "none");
    EXPECT_EQ(report["solutions"][0]["runs"][0]["verdict"], "AC");
}

// A machine where no sandbox can be made (here: user namespaces switched off for the runner):
// one line, no verdicts, and a report that says why.
TEST(RunnerOnFixture, WhereIsolationIsImpossibleTheRunnerRefusesToJudge) {
    Scratch scratch;
    writeFile(scratch.report(), "{\"sound\": true}\n");  // an earlier run's
    std::string noNamespaces =
        "unshare --user --map-root-user sh -c "
        "'echo 0 > /proc/sys/user/max_user_namespaces && exec \"$0\" \"$@\"'";
    ChildResult probe = runChild("/bin/sh", {"-c", noNamespaces + " true"}, "");
    if (probe.exitCode != 0) GTEST_SKIP() << "no user namespace to switch them off in";
    Started started{0, scratch.root / "stdout", scratch.root / "stderr"};
    std::vector<std::string> arguments = fixtureArguments(scratch);
    std::string command = noNamespaces + " " + RUNNER_PATH;
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    ChildResult run = runChild("/bin/sh", {"-c", command}, "");
    EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(
        run.errors.rfind("runner: cannot isolate the runs: user namespaces are disabled here", 0),
        0u)
        << run.errors;
    EXPECT_NE(run.errors.find("; --no-isolation judges without isolation\n"), std::string::npos)
        << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["complete"], false);
    EXPECT_EQ(report["sound"], false);
}

TEST(RunnerOnFixture, ProgramThatCannotStartIsARuntimeError) {
    Scratch scratch;
    fs::create_directory(scratch.root / "solutions");
    writeFile(scratch.root / "solutions" / "not_a_program", "neither a binary nor a script\n");
    // Executable by every user, as a build makes programs: runs are not the runner's user.
    fs::permissions(scratch.root / "solutions" / "not_a_program",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
    writeFile(scratch.root / "submissions.yaml",
              "not_a_program: {permitted: [RTE], required: [RTE]}\n");
    Finished run = runRunner(with(fixtureArguments(scratch),
                                  {"--submissions", (scratch.root / "submissions.yaml").string(),
                                   "--solutions", (scratch.root / "solutions").string()}),
                             scratch);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["solutions"][0]["runs"][0]["verdict"], "RTE");
    EXPECT_EQ(report["solutions"][0]["runs"][0]["message"],
              "cannot execute the program: Exec format error");
}

// This task's test-set rules, on a small set of its own tests judged by the task's jury
// programs: every break is named once, and the runs that fail through a wrong jury answer are
// counted in it.
TEST(RunnerOnTaskTests, EveryRuleOfTheTestSetIsCheckedAndEachBreakNamedOnce) {
    Scratch scratch;
    const std::string haulBuild = HAUL_BUILD_DIR;
    const std::string haulSource = HAUL_SOURCE_DIR;
    const std::string rules = FIXTURE_HAUL_RULES_DIR;
    writeFile(scratch.root / "submissions.yaml",
              "haul_scan: {permitted: [AC]}\nhaul_qz: {permitted: [AC]}\n");
    Finished run = runRunner({"--package",
                              haulSource,
                              "--build",
                              fixtureBuild,
                              "--tests",
                              rules + "/testset",
                              "--sums",
                              rules + "/sha256sums.txt",
                              "--plan",
                              rules + "/plan.txt",
                              "--statement",
                              rules + "/statement.md",
                              "--submissions",
                              (scratch.root / "submissions.yaml").string(),
                              "--sources",
                              "none",
                              "--solutions",
                              fixtureBuild + "/haul_solutions",
                              "--validator",
                              haulBuild + "/validator/validator",
                              "--checker",
                              haulBuild + "/checker/checker",
                              "--work",
                              scratch.work().string(),
                              "--report",
                              scratch.report().string(),
                              "-j",
                              "4"},
                             scratch);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    std::vector<std::string> expected = {
        "mismatch: test 002 (gen fixed 59 20 2): the jury answer \"3 0\" costs 60, but the least "
        "price is 26; so 2 runs on it got FAIL",
        // The checker refuses that input as well: the runs' failures are named with the rule.
        "mismatch: test 004 (manual eof_mark.in): not exactly \"n B T\" CR LF within the limits, "
        "and nothing else; so 2 runs on it got FAIL",
        "mismatch: test 003 (gen fixed 58 20 2) repeats test 001 (gen fixed 58 20 2)",
    };
    // The rules of the loads alone are the shared library's: the runner prints each it returns.
    for (const std::string& rule : load_rules::ruleBreaks({{58, 20, 2}, {59, 20, 2}, {58, 20, 2}}))
        expected.push_back("mismatch: test set: " + rule);
    expected.push_back("mismatch: test 002 (gen fixed 59 20 2) is not sample 2 of " + rules +
                       "/statement.md: the output differs");
    expected.push_back("mismatch: " + rules +
                       "/sha256sums.txt does not match the generated test set (001.in differs, "
                       "004.ans not listed); refresh it with `cmake --build " +
                       fixtureBuild + " --target refresh_testset_sums`");
    std::vector<std::string> mismatches;
    for (const std::string& line : linesOf(run.out)) {
        if (line.rfind("mismatch: ", 0) == 0) mismatches.push_back(line);
    }
    EXPECT_EQ(mismatches, expected) << run.out;
    EXPECT_EQ(linesOf(run.out).back(),
              "package NOT sound: " + std::to_string(expected.size()) + " mismatches");
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["sound"], false);
    EXPECT_EQ(report["mismatches"].size(), expected.size());
    for (const nlohmann::json& solution : report["solutions"]) {
        EXPECT_EQ(solution["runs"][1]["verdict"], "FAIL");
        EXPECT_EQ(solution["matched"], false);
    }
}

TEST(RunnerOnFixture, SourcesAreMatchedWithTheDeclarations) {
    Scratch scratch;
    fs::create_directory(scratch.root / "sources");
    writeFile(scratch.root / "sources" / "fx_accept.cpp", "");
    writeFile(scratch.root / "sources" / "fx_orphan.py", "");
    writeFile(scratch.root / "sources" / "notes.md", "");
    writeFile(scratch.root / "submissions.yaml",
              "fx_accept: {permitted: [AC]}\nfx_wrong: {permitted: [AC, WA]}\n");
    std::string sources = (scratch.root / "sources").string();
    std::string declarations = (scratch.root / "submissions.yaml").string();
    Finished run = runRunner(
        with(fixtureArguments(scratch), {"--submissions", declarations, "--sources", sources}),
        scratch);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    std::vector<std::string> mismatches;
    for (const std::string& line : linesOf(run.out)) {
        if (line.rfind("mismatch: ", 0) == 0) mismatches.push_back(line);
    }
    EXPECT_EQ(mismatches,
              (std::vector<std::string>{
                  "mismatch: " + sources + "/fx_orphan.py: no declaration of fx_orphan in " +
                      declarations,
                  "mismatch: " + declarations + ":2: fx_wrong: declared, but there is no source " +
                      sources + "/fx_wrong.cpp or " + sources + "/fx_wrong.py",
              }))
        << run.out;
}

// A Python solution is its source NAME.py in the solutions directory, run by python3.
TEST(RunnerOnFixture, APythonSolutionIsRunByPython) {
    Scratch scratch;
    fs::create_directory(scratch.root / "solutions");
    writeFile(scratch.root / "solutions" / "fx_python.py",
              "a, b = map(int, open('haul.in').read().split())\n"
              "open('haul.out', 'w').write(str(a + b) + '\\n')\n");
    writeFile(scratch.root / "solutions" / "fx_python_wrong.py",
              "open('haul.out', 'w').write('7\\n')\n");
    writeFile(scratch.root / "submissions.yaml",
              "fx_python: {permitted: [AC]}\nfx_python_wrong: {permitted: [WA], required: [WA]}\n");
    Finished run = runRunner(with(fixtureArguments(scratch),
                                  {"--submissions", (scratch.root / "submissions.yaml").string(),
                                   "--solutions", (scratch.root / "solutions").string()}),
                             scratch);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["solutions"][0]["program"],
              (scratch.root / "solutions" / "fx_python.py").string());
    std::vector<std::string> verdicts;
    for (const nlohmann::json& solution : report["solutions"]) {
        for (const nlohmann::json& result : solution["runs"]) verdicts.push_back(result["verdict"]);
    }
    EXPECT_EQ(verdicts, (std::vector<std::string>{"AC", "AC", "AC", "WA", "WA", "WA"}));
}

// A solution whose build left a compile record is CE on every test, never run (its stand-in
// program would be accepted), shown with the compiler's first error, and named once when its
// declaration does not permit CE; one declared to get CE alone that compiles is named once.
TEST(RunnerOnFixture, ASolutionThatDoesNotCompileIsCompileErrorAndNeverRun) {
    Scratch scratch;
    const fs::path solutions = scratch.root / "solutions";
    fs::create_directory(solutions);
    const fs::path accept = fs::path(fixtureBuild) / "solutions" / "fx_accept";
    for (const char* name : {"fx_ce", "fx_ce_undeclared", "fx_compiles"})
        fs::copy_file(accept, solutions / name);
    const std::string record =
        solutions.string() + "/fx_ce.cpp: In function 'int main()':\n" + solutions.string() +
        "/fx_ce.cpp:3:13: error: expected primary-expression before ';' token\n"
        "    3 |     int x = ;\n";
    writeFile(solutions / "fx_ce.compile-error", record);
    writeFile(solutions / "fx_ce_undeclared.compile-error",
              "fx_ce_undeclared.py:1:6: error: SyntaxError: '(' was never closed\n");
    writeFile(scratch.root / "submissions.yaml",
              "fx_ce: {permitted: [CE], required: [CE]}\nfx_ce_undeclared: {permitted: [AC]}\n"
              "fx_compiles: {permitted: [CE]}\nfx_accept: {permitted: [AC]}\n");
    fs::copy_file(accept, solutions / "fx_accept");
    Finished run = runRunner(with(fixtureArguments(scratch),
                                  {"--submissions", (scratch.root / "submissions.yaml").string(),
                                   "--solutions", solutions.string()}),
                             scratch);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    std::vector<std::string> mismatches;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(mismatches),
                 [](const std::string& line) { return line.rfind("mismatch: ", 0) == 0; });
    EXPECT_EQ(mismatches,
              (std::vector<std::string>{
                  "mismatch: fx_ce_undeclared: does not compile (CE), not permitted (permitted: "
                  "AC); \"fx_ce_undeclared.py:1:6: error: SyntaxError: '(' was never closed\"",
                  "mismatch: fx_compiles: compiles, but is declared to get CE alone",
              }))
        << run.out;
    for (const char* shown :
         {"fx_ce does not compile: fx_ce.cpp:3:13: error: expected primary-expression before ';' "
          "token",
          "fx_ce_undeclared does not compile: fx_ce_undeclared.py:1:6: error: SyntaxError: '(' "
          "was never closed"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), shown), lines.end()) << run.out;
    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    std::vector<std::string> verdicts;
    for (const nlohmann::json& solution : report["solutions"]) {
        std::string marks;
        for (const nlohmann::json& result : solution["runs"])
            marks += result["verdict"].get<std::string>() + " ";
        verdicts.push_back(solution["name"].get<std::string>() + ": " + marks);
    }
    EXPECT_EQ(verdicts, (std::vector<std::string>{"fx_ce: CE CE CE ", "fx_ce_undeclared: CE CE CE ",
                                                  "fx_compiles: ", "fx_accept: AC AC AC "}));
}

// runner timelimit: the accepted solution gives the lower bound, the one that must run out of
// time (it burns 1.25 x 0.2 s of CPU time) the upper one, 0.25 s / 1.5; the declared limit is
// safe below that and not above it.
TEST(RunnerOnFixture, TimelimitProposesALimitAndJudgesTheDeclaredOne) {
    struct Row {
        const char* limit;
        int exitCode;
        std::string verdict;
    };
    const Row rows[] = {{"0.2", 1, "time_limit 0.200 is not safe"},
                        {"0.1", 0, "time_limit 0.100 lies in the safe range"}};
    for (const Row& row : rows) {
        Scratch scratch;
        writeFile(scratch.root / "submissions.yaml",
                  "fx_accept: {permitted: [AC]}\n"
                  "fx_burn_over: {permitted: [AC, TLE], required: [TLE]}\n"
                  "fx_wrong: {permitted: [AC, WA]}\n");
        const fs::path problem = scratch.root / "problem.yaml";
        writeFile(problem, std::string("limits:\n  time_limit: ") + row.limit +
                               "\n  memory: 64\n  output: 1\n");
        Finished run = runRunner({"timelimit", "--package", fixturePackage, "--build", fixtureBuild,
                                  "--tests", fixturePackage + "/testset", "--submissions",
                                  (scratch.root / "submissions.yaml").string(), "--problem",
                                  problem.string(), "--work", scratch.work().string(), "-j", "2"},
                                 scratch);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
        EXPECT_EQ(run.err, "") << row.limit;
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 6u) << run.out;
        EXPECT_EQ(withDigitsMasked(lines[0]),
                  "timelimit: # solutions on # tests, each run let go on to #.# s");
        EXPECT_EQ(withDigitsMasked(lines[1]), "slowest accepted run of fx_accept: #.# s (test #)");
        EXPECT_EQ(withDigitsMasked(lines[2]),
                  "slowest run of fx_burn_over, required to run out of time: #.# s (test #)");
        EXPECT_EQ(lines[4], "proposed time_limit: 0.1");
        EXPECT_EQ(lines[5], problem.string() + ": " + row.verdict);
        EXPECT_FALSE(fs::exists(scratch.work())) << row.limit;
    }
}

TEST(RunnerOnFixture, APartialRunSaysSoAndNeverCallsThePackageSound) {
    struct Row {
        const char* name;
        std::vector<std::string> choice;
        int exitCode;
        std::vector<std::string> matrix;
        std::string closing;
    };
    const Row rows[] = {
        {"two solutions, a range",
         {"--solution", "fx_wrong", "--solution", "fx_accept", "--test", "2-3"},
         0,
         {"           002-003", "fx_accept  ..", "fx_wrong   W."},
         "partial run: 2 of 14 solutions on 2 of 3 tests behave as declared; the package as a "
         "whole is not judged"},
        {"tests one by one, leading zeros or none",
         {"--solution", "fx_wrong", "--test", "001", "--test", "3"},
         0,
         // Tests 001 and 003 are no range 001-003: the gap starts a group.
         {"          001        003", "fx_wrong  .          ."},
         "partial run: 1 of 14 solutions on 2 of 3 tests behave as declared; the package as a "
         "whole is not judged"},
        {"a mismatch of the part",
         {"--solution", "fx_accept", "--solution", "fx_wrong", "--test", "2", "--submissions",
          fixturePackage + "/solutions/submissions_broken.yaml"},
         1,
         {},
         ""},
        // Its required WA is on none of the chosen tests: not judged on some tests only.
        {"required verdicts need every test",
         {"--solution", "fx_wrong", "--test", "1"},
         0,
         {"          001", "fx_wrong  ."},
         "partial run: 1 of 14 solutions on 1 of 3 tests behave as declared; the package as a "
         "whole is not judged"},
    };
    for (const Row& row : rows) {
        Scratch scratch;
        Finished run = runRunner(with(fixtureArguments(scratch), row.choice), scratch);
        ASSERT_NE(run.exitCode, 2) << row.name << ": " << run.err;
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name << ": " << run.out;
        EXPECT_EQ(run.out.find("package sound"), std::string::npos) << row.name;
        std::vector<std::string> lines = linesOf(run.out);
        nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
        EXPECT_EQ(report["partial"], true) << row.name;
        EXPECT_EQ(report["sound"], false) << row.name;
        EXPECT_EQ(report["asDeclared"], row.exitCode == 0) << row.name;
        if (row.exitCode != 0) {
            EXPECT_EQ(lines.back(),
                      "partial run: 2 of 5 solutions on 1 of 3 tests: 1 mismatch; the package as a "
                      "whole is not judged");
            continue;
        }
        EXPECT_EQ(lines.back(), row.closing) << row.name;
        std::size_t matrix = 1;
        while (matrix < lines.size() && lines[matrix].rfind("note: ", 0) == 0) ++matrix;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + matrix,
                                           lines.begin() + matrix + row.matrix.size()),
                  row.matrix)
            << row.name;
    }
}

// A wrong command line is one line and the usage (runner/command_line_test.cpp has them all);
// a package that cannot be run is one line.
TEST(RunnerProgram, MisuseIsOneLineOnStandardError) {
    struct Row {
        const char* name;
        std::vector<std::string> extra;
        std::string errorStart;
        int lines;
    };
    const Row rows[] = {
        {"unknown option",
         {"--bogus"},
         "runner: The following argument was not expected: --bogus",
         2},
        {"no jobs", {"-j", "0"}, "runner: ", 2},
        {"bad colour", {"--color", "sometimes"}, "runner: ", 2},
        {"missing problem",
         {"--problem", "/nonexistent/problem.yaml"},
         "runner: cannot read /nonexistent/problem.yaml",
         1},
        {"missing checker",
         {"--checker", "/nonexistent/checker"},
         "runner: no checker at /nonexistent/checker",
         1},
        {"missing test set",
         {"--tests", "/nonexistent"},
         "runner: cannot read /nonexistent/manifest.tsv",
         1},
        {"unknown solution",
         {"--solution", "fx_accept", "--solution", "fx_nowhere"},
         "runner: --solution fx_nowhere: no such solution is declared in " + fixturePackage +
             "/solutions/submissions.yaml",
         1},
        {"unknown test",
         {"--test", "4"},
         "runner: --test 4: no test 004 (the tests are 001 to 003)",
         1},
        {"range past the last test",
         {"--test", "2-7"},
         "runner: --test 2-7: no test 004 (the tests are 001 to 003)",
         1},
        {"no test zero",
         {"--test", "0"},
         "runner: --test 0: no test 000 (the tests are 001 to 003)",
         1},
        {"not a number",
         {"--test", "two"},
         "runner: --test: \"two\" is neither a test number NNN nor a range A-B",
         2},
        {"backward range",
         {"--test", "3-1"},
         "runner: --test: \"3-1\" is a reversed range: its first test comes after its last (write "
         "1-3)",
         2},
        {"open range",
         {"--test", "1", "--test", "2-"},
         "runner: --test: \"2-\" is neither a test number NNN nor a range A-B",
         2},
        {"bad task rules", {"--task-rules", "sum"}, "runner: ", 2},
    };
    for (const Row& row : rows) {
        Scratch scratch;
        Finished run = runRunner(with(fixtureArguments(scratch), row.extra), scratch);
        EXPECT_EQ(run.exitCode, 2) << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        EXPECT_EQ(run.err.rfind(row.errorStart, 0), 0u) << row.name << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), row.lines)
            << row.name << ": " << run.err;
        EXPECT_FALSE(fs::exists(scratch.work())) << row.name;
    }
}

}  // namespace
