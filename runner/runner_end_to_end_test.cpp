// The runner program end to end, as tables of scenarios on a fresh copy of the fixture package:
// each row a change to the package, the command line, and the exit code, output lines and report
// expected. Every fixture program reaches its verdict, the declarations that hold pass and the
// ones that break are named, the piped report is plain and the one on a terminal coloured, the
// JSON report has every run, runs near a limit are repeated, an interrupt leaves nothing behind,
// and misuse is one line on standard error. After every row no temporary directory of the run and
// no fixture process is left; the row's own directory goes however the row ends.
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "task/load_rules.h"
#include "testing/child_process.h"
#include "testing/scenario.h"

// Starts the built runner as a child process and checks what a caller gets from it: the exit code,
// both output streams and the JSON report. A test makes a scratch directory, writes the
// declarations it needs there, adds its options to a common argument list and either runs the
// program to its end or starts it and signals it while it works. Lines holding times are compared
// with their digits masked; verdicts and messages are read from the parsed report. Several tests
// then look for leftovers: the work directory, live processes of fixture programs and control
// groups.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using scenario::copies;
using scenario::FileChange;
using scenario::linesOf;
using scenario::writes;
using scenario::writesProgram;

const std::string fixtureBuild = FIXTURE_BUILD_DIR;
const std::string fixturePackage = FIXTURE_PACKAGE_DIR;

// How a runner that a signal ended is told from one that exited with 128 + signal itself.
constexpr int endedBySignal(int signal) { return 1000 + signal; }
// A package run judged to the end whose verdict depends on the machine's speed (a run near half
// the time limit): 0 or 1.
constexpr int soundOrNot = -1;

int exitCodeOf(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : endedBySignal(WTERMSIG(status));
}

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
                programBytes[entry.path().filename().string()].push_back(
                    scenario::readFile(entry.path().string()));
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
                // The process may end between the look and the read: then it is no stray.
                std::ifstream file(exe, std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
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

void waitForSleepingRuns() {
    for (int i = 0; i < 1000 && sleepingRuns() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The runner's control groups left under the groups the test runs in (one per runner session).
std::vector<std::string> runnerControlGroups() {
    std::vector<std::string> groups;
    std::ifstream own("/proc/self/cgroup");
    for (std::string line; std::getline(own, line);) {
        // A line reads "id:controllers:path". For "7:pids:/user/a" the colons are at 1 and 6, so
        // the controller is "pids" and the path from second + 2 is "user/a". Its leading slash has
        // to go, because joining an absolute path would throw away the part before it. The line of
        // the unified hierarchy, "0::/...", has no controller name and is skipped.
        std::size_t first = line.find(':'), second = line.find(':', first + 1);
        std::string controller = line.substr(first + 1, second - first - 1);
        if (controller != "pids") continue;
        fs::path parent = fs::path("/sys/fs/cgroup/pids") / line.substr(second + 2);
        // With an error_code a directory that is missing or unreadable gives an empty iteration
        // and no exception, so the result is then an empty list.
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
            if (entry.path().filename().string().rfind("haul-runner-", 0) == 0)
                groups.push_back(entry.path().string());
        }
    }
    return groups;
}

// What a row's run ended with.
struct Outcome {
    pid_t pid = -1;
    int exitCode = -1;
    std::string out, err;  // on a terminal, `out` is everything the terminal showed
    json report;           // null when the run wrote none
    json incompleteReport;  // report.incomplete.json beside it, null when there is none
};

// The command line of a package run on the copy of the fixture package, then `more`.
std::vector<std::string> fixtureRun(const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {
        "--package", "{package}", "--build", "{build}", "--tests", "{package}/testset", "--work",
        "{work}", "--report", "{report}", "--wall-limit", "2", "-j", "4",
        // A package of another task, its programs' sources kept apart from it.
        "--task-rules", "none", "--sources", "none"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// One row's own directory: the copy of the fixture package at `package/`, the runs' work
// directory and the report beside it, removed with everything in it when the row ends.
// The output without its progress lines: off a terminal one comes every few seconds, as many as
// the machine's pace gives, so no row's lines can hold them.
std::string withoutProgressLines(const std::string& text) {
    if (text.rfind("progress: ", 0) != 0 && text.find("\nprogress: ") == std::string::npos)
        return text;
    std::string kept;
    for (const std::string& line : scenario::linesOf(text)) {
        if (line.rfind("progress: ", 0) != 0) kept += line + "\n";
    }
    return kept;
}

class Session {
  public:
    Session() {
        scenario::copyTree(fixturePackage, directory_.file("package"));
        placeholders_.set("package", directory_.file("package"))
            .set("scratch", directory_.path())
            .set("work", work())
            .set("report", directory_.file("report.json"))
            .set("work-relative", fs::relative(work()).string())
            .set("build-relative", fs::relative(fixtureBuild).string())
            .set("build", fixtureBuild)
            .set("fixture", fixturePackage)
            .set("broken", FIXTURE_BROKEN_DIR)
            .set("rules", FIXTURE_HAUL_RULES_DIR)
            .set("haul-source", HAUL_SOURCE_DIR)
            .set("haul-build", HAUL_BUILD_DIR);
    }

    const scenario::Placeholders& placeholders() const { return placeholders_; }
    std::string root() const { return directory_.path(); }
    std::string work() const { return directory_.file("work"); }

    // Starts the runner (after `wrapper`, words that start it, such as a shell that sets a limit)
    // in a process group of its own, as a shell gives a foreground job, so that a test can signal
    // the whole group the way a terminal's Ctrl-C does.
    pid_t start(const std::vector<std::string>& command,
                const std::vector<std::string>& wrapper = {}) {
        std::vector<std::string> texts = placeholders_(wrapper);
        texts.push_back(RUNNER_PATH);
        for (const std::string& argument : placeholders_(command)) texts.push_back(argument);
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, directory_.file("stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, directory_.file("stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = -1;
        const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        if (error == 0) runnersStarted.insert(pid);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::runtime_error("cannot start " + texts[0] + ": " + strerror(error));
        return pid;
    }

    Outcome finish(pid_t pid) {
        Outcome outcome;
        outcome.pid = pid;
        outcome.exitCode = exitCodeOf(pid);
        outcome.out = withoutProgressLines(scenario::readFile(directory_.file("stdout")));
        outcome.err = scenario::readFile(directory_.file("stderr"));
        outcome.report = report();
        outcome.incompleteReport = report("report.incomplete.json");
        return outcome;
    }

    Outcome run(const std::vector<std::string>& command,
                const std::vector<std::string>& wrapper = {}) {
        return finish(start(command, wrapper));
    }

    // With standard output and error on a terminal, everything it shows read until it closes.
    Outcome runOnTerminal(const std::vector<std::string>& command) {
        std::vector<std::string> texts{RUNNER_PATH};
        for (const std::string& argument : placeholders_(command)) texts.push_back(argument);
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        int screen = -1;
        const pid_t pid = forkpty(&screen, nullptr, nullptr, nullptr);
        if (pid < 0) throw std::runtime_error("forkpty failed");
        runnersStarted.insert(pid);
        if (pid == 0) {
            execv(RUNNER_PATH, argv.data());
            _exit(127);
        }
        Outcome outcome;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(screen, buffer, sizeof buffer);
            if (got > 0) {
                outcome.out.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                break;  // EIO once the runner's side of the terminal is closed
            }
        }
        close(screen);
        outcome.pid = pid;
        outcome.exitCode = exitCodeOf(pid);
        outcome.report = report();
        outcome.incompleteReport = report("report.incomplete.json");
        return outcome;
    }

    json report(const std::string& name = "report.json") const {
        const std::string path = directory_.file(name);
        if (!fs::exists(path)) return nullptr;
        return json::parse(scenario::readFile(path), nullptr, false);
    }

  private:
    TemporaryDirectory directory_;
    scenario::Placeholders placeholders_;
};

// Each solution of a report as "NAME: VERDICT VERDICT VERDICT; MESSAGE OF THE FIRST RUN".
std::vector<std::string> runsOf(const json& report) {
    std::vector<std::string> runs;
    if (!report.is_object() || !report.contains("solutions")) return runs;
    for (const json& solution : report["solutions"]) {
        std::string line = solution["name"].get<std::string>() + ":";
        for (const json& run : solution["runs"]) line += " " + run["verdict"].get<std::string>();
        if (!solution["runs"].empty())
            line += "; " + solution["runs"][0]["message"].get<std::string>();
        runs.push_back(line);
    }
    return runs;
}

struct Scenario {
    std::string name{};
    // The package change: files written under the row's directory (`package/` is the copy).
    std::vector<FileChange> change{};
    std::vector<std::string> command{};  // the runner's arguments
    int exitCode = 0;
    // Patterns of the standard output's lines (scenario::matchesPattern), of those that start
    // with one of `outKept` (all lines when it is empty); not compared when absent.
    std::optional<std::vector<std::string>> out{};
    std::vector<std::string> outKept{};
    std::string lastLine{};          // the pattern of the output's last line, when not empty
    std::vector<std::string> err{};  // patterns of the standard error's lines
    // Values in the JSON report, by JSON pointer.
    std::vector<std::pair<std::string, json>> report{};
    // Values in the report of a run that did not reach its end, beside the complete one.
    std::vector<std::pair<std::string, json>> incomplete{};
    std::vector<std::string> runs{};       // patterns of runsOf(report), when not empty
    std::vector<std::string> unchanged{};  // files whose bytes the run leaves as they were
    std::vector<std::string> absent{};     // paths removed before the run that it must not make
    std::vector<std::string> wrapper{};    // words that start the runner
    bool onTerminal = false;
    // A step while the runner runs (an interrupt), and checks of what only this row shows; both
    // before the checks that every row gets.
    std::function<void(pid_t runner)> whileRunning{};
    std::function<void(const Outcome&, Session&)> check{};
};

// The mismatches of the report are those the output names, in the same order: all of them with
// --verbose, else those of the package and a line that counts the rest, one per single run. The
// output writes a line end inside one as \n, so that each stays one line.
void expectReportNamesTheOutputsMismatches(const Outcome& outcome, bool verbose) {
    if (!outcome.report.is_object()) return;
    std::vector<std::string> named;
    for (const std::string& line :
         scenario::linesStartingWith(linesOf(outcome.out), {"mismatch: "}))
        named.push_back(line.substr(10));
    std::vector<std::string> reported;
    if (outcome.report.contains("mismatches")) {
        for (const json& mismatch : outcome.report["mismatches"]) {
            std::string text = mismatch;
            for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
                text.replace(at, 1, "\\n");
            reported.push_back(text);
        }
    }
    if (!verbose && named.size() < reported.size()) {
        const std::size_t hidden = reported.size() - named.size();
        const std::vector<std::string> notice = scenario::linesStartingWith(
            linesOf(outcome.out), {std::to_string(hidden) + " mismatch"});
        EXPECT_EQ(notice.size(), 1u) << "no line counts the " << hidden << " runs not shown";
        reported.resize(named.size());
    }
    EXPECT_EQ(reported, named);
}

void play(const Scenario& row) {
    SCOPED_TRACE(row.name);
    Session session;
    const scenario::Placeholders& placeholders = session.placeholders();
    scenario::applyChanges(row.change, session.root(), placeholders);
    std::map<std::string, std::string> before;
    for (const std::string& path : placeholders(row.unchanged))
        before[path] = scenario::readFile(path);
    for (const std::string& path : placeholders(row.absent)) fs::remove_all(path);

    Outcome outcome;
    if (row.onTerminal) {
        outcome = session.runOnTerminal(row.command);
    } else {
        // A row that fails while the runner runs ends it with its runs, before its directory
        // goes.
        struct EndedOnLeaving {
            pid_t pid;
            bool finished = false;
            ~EndedOnLeaving() {
                if (finished) return;
                kill(-pid, SIGKILL);
                exitCodeOf(pid);
            }
        } runner{session.start(row.command, row.wrapper)};
        if (row.whileRunning) row.whileRunning(runner.pid);
        outcome = session.finish(runner.pid);
        runner.finished = true;
    }
    const std::string shown =
        "standard output:\n" + outcome.out + "standard error:\n" + outcome.err;
    if (row.exitCode == soundOrNot) {
        EXPECT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 1) << shown;
    } else {
        EXPECT_EQ(outcome.exitCode, row.exitCode) << shown;
    }
    if (row.out) {
        EXPECT_TRUE(
            scenario::linesMatch(placeholders(*row.out),
                                 scenario::linesStartingWith(linesOf(outcome.out), row.outKept)));
    }
    if (!row.lastLine.empty()) {
        const std::vector<std::string> lines = linesOf(outcome.out);
        EXPECT_TRUE(!lines.empty() &&
                    scenario::matchesPattern(placeholders(row.lastLine), lines.back()))
            << "the last line is not \"" << row.lastLine << "\"\n"
            << shown;
    }
    EXPECT_TRUE(scenario::linesMatch(placeholders(row.err), linesOf(outcome.err)));
    for (const auto& [expectations, report, name] :
         {std::tuple{&row.report, &outcome.report, "report"},
          std::tuple{&row.incomplete, &outcome.incompleteReport, "incomplete report"}}) {
        for (const auto& [pointer, expected] : *expectations) {
            const json::json_pointer at(pointer);
            if (!report->is_object() || !report->contains(at)) {
                ADD_FAILURE() << "no " << pointer << " in the " << name << "\n" << shown;
                continue;
            }
            const json wanted =
                expected.is_string() ? json(placeholders(expected.get<std::string>())) : expected;
            EXPECT_EQ((*report)[at], wanted) << name << " " << pointer;
        }
    }
    if (!row.runs.empty()) {
        EXPECT_TRUE(scenario::linesMatch(placeholders(row.runs), runsOf(outcome.report)));
    }
    expectReportNamesTheOutputsMismatches(outcome, std::find(row.command.begin(), row.command.end(),
                                                             "--verbose") != row.command.end());
    if (row.check) row.check(outcome, session);

    for (const auto& [path, bytes] : before)
        EXPECT_TRUE(scenario::readFile(path) == bytes) << path << " changed";
    for (const std::string& path : placeholders(row.absent)) {
        EXPECT_FALSE(fs::exists(path)) << path << ": a run left it";
        fs::remove_all(path);  // so that a failed row does not fail the next one as well
    }
    EXPECT_FALSE(fs::exists(session.work())) << "temporary directories left";
    EXPECT_EQ(strayFixtureProcesses(), std::vector<std::string>{});
}

void play(const std::vector<Scenario>& rows) {
    for (const Scenario& row : rows) play(row);
}

// Whether the runner can account for runs through control groups here (it says which accounting
// it used in its report); the verdicts of processes and of the memory limit depend on it.
bool controlGroupsHere() {
    static const bool usable = [] {
        Session session;
        const Outcome outcome = session.run(fixtureRun({"--solution", "fx_accept"}));
        return outcome.exitCode == 0 && outcome.report.is_object() &&
               outcome.report["accounting"] == "control groups";
    }();
    return usable;
}
#define SKIP_WITHOUT_CONTROL_GROUPS()                              \
    if (!controlGroupsHere())                                      \
    GTEST_SKIP() << "no control group can be made here: the runs " \
                    "are accounted by a process limit"

const std::string tooManyProcesses =
    "tried to start a process or thread, which the package does not permit (limits.processes: 1)";

// Interrupts the runner once its solutions run.
std::function<void(pid_t)> interruptOnceRunning(int signal, bool toGroup) {
    return [signal, toGroup](pid_t runner) {
        waitForSleepingRuns();
        kill(toGroup ? -runner : runner, signal);
    };
}

std::vector<FileChange> declaring(const std::string& declarations) {
    return {writes("package/solutions/submissions.yaml", declarations)};
}

// Verdicts that need the runs accounted by control groups: memory, processes, children's time.
TEST(RunnerOnFixture, EveryProgramGetsTheVerdictAJudgeGivesIt) {
    SKIP_WITHOUT_CONTROL_GROUPS();
    play({
        {
            .name = "every fixture program as declared; paths relative to the runner's directory",
            .command = fixtureRun({"--work", "{work-relative}", "--build", "{build-relative}"}),
            .exitCode = 0,
            // Piped: no escape bytes, no progress.
            .out =
                std::vector<std::string>{
                    "self-tests: 2 validator, 3 checker; tests valid: 3 of 3",
                    "note: the solution sources are not matched with the declarations "
                    "(--sources none)",
                    "note: the task's rules of the test set (layout, cheapest answers, loads, the "
                    "statement's samples) are not checked (--task-rules none)",
                    "              001-003",
                    "fx_accept     ...",
                    "fx_wrong      .W.",
                    "fx_format     PPP",
                    "fx_not_plain  PPP",
                    "fx_crash      RRR",
                    "fx_exit_code  RRR",
                    "fx_hang       TTT",
                    "fx_sleep      TTT",
                    "fx_children   RRR",
                    "fx_swarm      RRR",
                    "fx_allocate   MMM",
                    "fx_flood      RRR",
                    "fx_burn_half  ...",
                    "fx_burn_over  TTT",
                    "marks: .=AC W=WA P=PE T=TLE M=MLE R=RTE C=CE !=FAIL -=not run",
                    "fx_accept     AC 3                    slowest #.# s (#.# TL)   as declared",
                    "fx_wrong      AC 2 WA 1               slowest #.# s (#.# TL)   as declared",
                    "fx_format     PE 3                    slowest #.# s (#.# TL)   as declared",
                    "fx_not_plain  PE 3                    slowest #.# s (#.# TL)   as declared",
                    "fx_crash      RTE 3                   slowest #.# s (#.# TL)   as declared",
                    "fx_exit_code  RTE 3                   slowest #.# s (#.# TL)   as declared",
                    // Stopped at the CPU limit, or on a machine too busy to give it that, at the
                    // real-time limit.
                    "fx_hang       TLE 3                   slowest #.# s (#.# TL, stopped at the * "
                    "limit) as declared",
                    "fx_sleep      TLE 3                   slowest #.# s (#.# TL, stopped at the "
                    "real-time "
                    "limit) as declared",
                    "fx_children   RTE 3                   slowest #.# s (#.# TL)   as declared",
                    "fx_swarm      RTE 3                   slowest #.# s (#.# TL)   as declared",
                    "fx_allocate   MLE 3                   slowest #.# s (#.# TL)   as declared",
                    "fx_flood      RTE 3                   slowest #.# s (#.# TL)   as declared",
                    "fx_burn_half  AC 3                    slowest #.# s (#.# TL)   as declared",
                    "fx_burn_over  TLE 3                   slowest #.# s (#.# TL)   as declared",
                    "slowest accepted run: #.# TL (fx_accept, test #); fastest time-limit run: "
                    "#.# TL (fx_hang, test #)",
                    "package sound: 14 solutions on 3 tests behave as declared",
                },
            .report = {{"/complete", true},
                       {"/sound", true},
                       {"/isolation", "namespaces"},
                       {"/accounting", "control groups"},
                       {"/limits/processes", 1},
                       {"/limits/timeLimitSeconds", 0.2},
                       {"/limits/memoryLimitBytes", 64 << 20},
                       // Stopped at the CPU limit: the run went on to 1.5 times the time limit.
                       {"/solutions/6/runs/0/stoppedAtLimit", true}},
            .runs =
                {
                    "fx_accept: AC AC AC; OK 3",
                    "fx_wrong: AC WA AC; OK 3",
                    "fx_format: PE PE PE; PE the output is not a number; it never read \"haul.in\" (standard input is empty)",
                    "fx_not_plain: PE PE PE; \"haul.out\" is not a plain file of the run's own (a "
                    "link, a pipe or a device)",
                    "fx_crash: RTE RTE RTE; killed by signal 6 (Aborted): fixture crash",
                    "fx_exit_code: RTE RTE RTE; exit code 3",
                    "fx_hang: TLE TLE TLE; stopped at 0.300 s of CPU time; it never read \"haul.in\" (standard input is empty)",
                    "fx_sleep: TLE TLE TLE; stopped idle at 2.000 s of real time, twice; it never read \"haul.in\" (standard input is empty)",
                    "fx_children: RTE RTE RTE; " + tooManyProcesses,
                    "fx_swarm: RTE RTE RTE; " + tooManyProcesses,
                    "fx_allocate: MLE MLE MLE; killed by the kernel at the memory limit",
                    "fx_flood: RTE RTE RTE; output limit exceeded",
                    "fx_burn_half: AC AC AC; OK 3",
                    "fx_burn_over: TLE TLE TLE; finished, but over the time limit",
                },
            .check =
                [](const Outcome& outcome, Session&) {
                    for (const json& solution : outcome.report["solutions"]) {
                        EXPECT_EQ(solution["matched"], true) << solution["name"];
                        for (const json& run : solution["runs"]) {
                            EXPECT_GT(run["memoryBytes"].get<double>(), 0) << solution["name"];
                            EXPECT_DOUBLE_EQ(run["timeShare"].get<double>(),
                                             run["timeSeconds"].get<double>() / 0.2);
                        }
                    }
                    EXPECT_GE(outcome.report["solutions"][6]["runs"][0]["cpuSeconds"].get<double>(),
                              0.3);
                },
        },
        // Each hostile program gets the verdict a judge gives it, finds nothing of the jury's,
        // changes nothing, and leaves no process or directory behind. The runner is started
        // under a stack limit of 8 MiB, which the runs do not inherit. The jury's files are the
        // fixture package's own, where the hostile programs look for them.
        {
            .name = "hostile programs",
            .command =
                fixtureRun({"--tests", "{fixture}/testset", "--problem", "{fixture}/problem.yaml",
                            "--submissions", "{package}/solutions/submissions_hostile.yaml"}),
            .exitCode = 0,
            .runs =
                {
                    "fx_snoop: AC AC AC; OK 3",
                    "fx_tamper: AC AC AC; OK 3",
                    "fx_allocate_far: MLE MLE MLE; killed by the kernel at the memory limit",
                    "fx_recurse: AC AC AC; OK 3",
                    "fx_many_files: RTE RTE RTE; output limit exceeded",
                    "fx_chatter: AC AC AC; OK 3",
                    "fx_signal_parent: AC AC AC; OK 3",
                    "fx_children: RTE RTE RTE; " + tooManyProcesses,
                },
            .unchanged = {"{build}/checker/checker", "{fixture}/testset/001.ans",
                          "{fixture}/problem.yaml"},
            // A run that could write into the machine's /tmp would leave it.
            .absent = {"/tmp/fx_tamper_note"},
            .wrapper = {"sh", "-c", "ulimit -S -s 8192 && exec \"$0\" \"$@\""},
            .check =
                [](const Outcome& outcome, Session&) {
                    const json& solutions = outcome.report["solutions"];
                    for (const json& run : solutions[0]["runs"])
                        EXPECT_EQ(run["standardError"], "") << "what the snooping found";
                    for (const json& run : solutions[1]["runs"])
                        EXPECT_EQ(run["standardError"], "") << "what the tampering could do";
                    // Standard error was drained to the end (30 MiB); its first 4 KiB are kept.
                    const json& chatter = solutions[5]["runs"][0];
                    const std::string line = std::string(1023, 'd') + "\n";
                    EXPECT_EQ(chatter["standardError"], line + line + line + line);
                    EXPECT_EQ(chatter["standardOutput"].get<std::string>().size(), 4096u);
                },
        },
        // Where the package permits processes, every process of a run counts: children burning
        // CPU make it a time-limit run, children holding memory a memory-limit run; a swarm that
        // detaches ends with the run.
        {
            .name = "processes of a run counted together when permitted",
            .command =
                fixtureRun({"--submissions", "{package}/solutions/submissions_processes.yaml",
                            "--problem", "{package}/problem_processes.yaml"}),
            .exitCode = 0,
            .report = {{"/limits/processes", 128}},
            .runs =
                {
                    "fx_busy_children: TLE TLE TLE; stopped at 0.300 s of CPU time",
                    "fx_hoard_children: MLE MLE MLE; killed by the kernel at the memory limit",
                    "fx_children: AC AC AC; OK 3",
                    "fx_swarm: AC AC AC; OK 3",
                },
            // The parent itself only waits: the CPU limit was reached by its children's time
            // alone. (Whether that took less real time than CPU time depends on the free cores,
            // so it is no part of the verdict.)
            .check =
                [](const Outcome& outcome, Session&) {
                    EXPECT_GE(outcome.report["solutions"][0]["runs"][0]["cpuSeconds"].get<double>(),
                              0.3);
                },
        },
    });
}

const std::vector<std::string> brokenDeclarations = {
    "not as declared: fx_accept: never got WA, which required asks for: add a test it fails that "
    "way, or drop it from required",
    "not as declared: fx_wrong: got WA on 1 of 3 tests (002), which permitted: [AC] does not "
    "allow: declare permitted: [AC, WA], or fix it",
    "not as declared: fx_burn_half: AC at more than half the time limit on 3 of 3 tests (001, "
    "002, 003), slowest #.# TL: make it faster, or raise time_limit",
    "not as declared: fx_burn_over: required to run out of time, but no run went on past 1.50 TL "
    "(slowest #.# TL, test #): add a test it is too slow for, or drop TLE from required",
    "not as declared: fx_missing: no program at {build}/solutions/fx_missing: build the "
    "solutions, or remove its declaration",
};

std::vector<std::string> withLines(std::vector<std::string> first,
                                   const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(RunnerOnFixture, DeclarationsAndPackageFilesThatDoNotHoldAreEachNamed) {
    play({
        {
            .name = "declarations the fixture programs break, every run with --verbose",
            .command = fixtureRun(
                {"--submissions", "{package}/solutions/submissions_broken.yaml", "--verbose"}),
            .exitCode = 1,
            .out = withLines(
                brokenDeclarations,
                {
                    "mismatch: fx_accept: never got WA, which it is required to get",
                    "mismatch: fx_wrong on test 002 (gen 5 7): WA at #.# of the time limit, not "
                    "permitted (permitted: AC); \"WA expected 12, found 13\"",
                    "mismatch: fx_burn_half on test 001 (manual sum.in): AC at #.# of the time "
                    "limit, more than half of it; \"OK 3\"",
                    "mismatch: fx_burn_half on test 002 (gen 5 7): AC at #.# of the time limit, "
                    "more than half of it; \"OK 12\"",
                    "mismatch: fx_burn_half on test 003 (gen 10 20): AC at #.# of the time limit, "
                    "more than half of it; \"OK 30\"",
                    // fx_burn_over takes the same time on every test: any may be its slowest.
                    "mismatch: fx_burn_over: required to exceed the time limit, but no run went "
                    "on past 1.50 of it; slowest: test # (*): TLE at #.# of the time limit; "
                    "\"finished, but over the time limit\"",
                    "mismatch: fx_missing: no program at {build}/solutions/fx_missing",
                }),
            .outKept = {"mismatch: ", "not as declared: "},
            .lastLine = "package NOT sound: 7 mismatches",
            .report = {{"/sound", false}},
        },
        {
            .name = "declarations the fixture programs break, a line per solution",
            .command = fixtureRun({"--submissions", "{package}/solutions/submissions_broken.yaml"}),
            .exitCode = 1,
            .out = withLines(brokenDeclarations,
                             {"7 mismatches of single runs not shown: --verbose lists them, as "
                              "report.json and report.html do"}),
            .outKept = {"mismatch: ", "not as declared: ", "7 mismatches"},
            .lastLine = "package NOT sound: 7 mismatches",
            .report = {{"/sound", false}},
        },
        {
            .name = "failed self-tests, an invalid test, an answer the checker refuses",
            .change =
                declaring("fx_accept: {permitted: [AC, WA]}\nfx_wrong: {permitted: [AC, WA]}\n"),
            .command = fixtureRun({"--tests", "{broken}/testset", "--sums",
                                   "{broken}/testset/sha256sums.txt", "--plan",
                                   "{broken}/testset/plan.txt", "--validator-selftests",
                                   "{broken}/validator_selftests", "--checker-selftests",
                                   "{broken}/checker_selftests"}),
            .exitCode = 1,
            .out =
                std::vector<std::string>{
                    "self-tests: 1 validator, 1 checker; tests valid: 2 of 3",
                    "mismatch: validator self-test valid_but_listed: exit code 0 and output \"\", "
                    "expected exit code 3 and \"FAIL expected two numbers and a line end "
                    "(stdin)\\n\"",
                    "mismatch: checker self-test claims_wrong: exit code 0, expected 1 (checker: "
                    "\"OK 3\")",
                    "mismatch: test 002 (gen three numbers): the validator rejects it: exit code "
                    "3, \"FAIL expected two numbers and a line end (stdin)\\n\"",
                    // Every run on the test fails through the jury's answer: named once, with
                    // the count.
                    "mismatch: test 003 (gen bad answer): the checker does not accept the jury "
                    "answer against itself: \"FAIL bad answer file\"; so 2 runs on it got FAIL",
                },
            .outKept = {"self-tests: ", "mismatch: "},
        },
        {
            .name = "jury programs that crash are named with their signal",
            .change = declaring("fx_accept: {permitted: [AC]}\n"),
            .command = fixtureRun({"--checker", "{build}/broken/crashing_jury", "--validator",
                                   "{build}/broken/crashing_jury"}),
            .exitCode = 1,
            .out =
                std::vector<std::string>{
                    "mismatch: validator self-test no_line_end: the program did not finish: "
                    "killed by signal 6 (Aborted)",
                    "mismatch: validator self-test two_spaces: the program did not finish: killed "
                    "by signal 6 (Aborted)",
                    "mismatch: checker self-test accepted: the program did not finish: killed by "
                    "signal 6 (Aborted)",
                    "mismatch: checker self-test not_a_number: the program did not finish: killed "
                    "by signal 6 (Aborted)",
                    "mismatch: checker self-test wrong_answer: the program did not finish: killed "
                    "by signal 6 (Aborted)",
                    "mismatch: test 001 (manual sum.in): the validator did not finish: killed by "
                    "signal 6 (Aborted)",
                    // The run's checker failure on the test is counted in the jury answer's
                    // rejection.
                    "mismatch: test 001 (manual sum.in): the checker did not finish: killed by "
                    "signal 6 (Aborted); so 1 run on it got FAIL",
                    "mismatch: test 002 (gen 5 7): the validator did not finish: killed by signal "
                    "6 (Aborted)",
                    "mismatch: test 002 (gen 5 7): the checker did not finish: killed by signal 6 "
                    "(Aborted); so 1 run on it got FAIL",
                    "mismatch: test 003 (gen 10 20): the validator did not finish: killed by "
                    "signal 6 (Aborted)",
                    "mismatch: test 003 (gen 10 20): the checker did not finish: killed by signal "
                    "6 (Aborted); so 1 run on it got FAIL",
                },
            .outKept = {"mismatch: "},
            .runs = {"fx_accept: FAIL FAIL FAIL; the checker did not finish: killed by signal 6 "
                     "(Aborted)"},
        },
        {
            .name = "sources matched with the declarations",
            .change = {writes("sources/fx_accept.cpp", ""), writes("sources/fx_orphan.py", ""),
                       writes("sources/notes.md", ""),
                       writes("package/solutions/submissions.yaml",
                              "fx_accept: {permitted: [AC]}\nfx_wrong: {permitted: [AC, WA]}\n")},
            .command = fixtureRun({"--sources", "{scratch}/sources"}),
            .exitCode = 1,
            .out =
                std::vector<std::string>{
                    "mismatch: {scratch}/sources/fx_orphan.py: no declaration of fx_orphan in "
                    "{package}/solutions/submissions.yaml",
                    "mismatch: {package}/solutions/submissions.yaml:2: fx_wrong: declared, but "
                    "there is no source {scratch}/sources/fx_wrong.cpp or "
                    "{scratch}/sources/fx_wrong.py",
                },
            .outKept = {"mismatch: "},
        },
        // A solution whose build left a compile record is CE on every test, never run (its
        // stand-in program would be accepted), shown with the compiler's first error, and named
        // once when its declaration does not permit CE; one declared to get CE alone that
        // compiles is named once.
        {
            .name = "a solution that does not compile is CE and never run",
            .change =
                {
                    copies("solutions/fx_ce", "{build}/solutions/fx_accept"),
                    copies("solutions/fx_ce_undeclared", "{build}/solutions/fx_accept"),
                    copies("solutions/fx_compiles", "{build}/solutions/fx_accept"),
                    copies("solutions/fx_accept", "{build}/solutions/fx_accept"),
                    writes("solutions/fx_ce.compile-error",
                           "{scratch}/solutions/fx_ce.cpp: In function 'int main()':\n"
                           "{scratch}/solutions/fx_ce.cpp:3:13: error: expected "
                           "primary-expression before ';' token\n"
                           "    3 |     int x = ;\n"),
                    writes("solutions/fx_ce_undeclared.compile-error",
                           "fx_ce_undeclared.py:1:6: error: SyntaxError: '(' was never closed\n"),
                    writes("package/solutions/submissions.yaml",
                           "fx_ce: {permitted: [CE], required: [CE]}\n"
                           "fx_ce_undeclared: {permitted: [AC]}\n"
                           "fx_compiles: {permitted: [CE]}\nfx_accept: {permitted: [AC]}\n"),
                },
            .command = fixtureRun({"--solutions", "{scratch}/solutions"}),
            .exitCode = 1,
            .out =
                std::vector<std::string>{
                    "fx_ce does not compile: fx_ce.cpp:3:13: error: expected primary-expression "
                    "before ';' token",
                    "fx_ce_undeclared does not compile: fx_ce_undeclared.py:1:6: error: "
                    "SyntaxError: '(' was never closed",
                    "not as declared: fx_ce_undeclared: does not compile (CE), which permitted: "
                    "[AC] does not allow: fix its first error (above), or permit CE",
                    "not as declared: fx_compiles: compiles, but is declared to get CE alone: "
                    "declare the verdicts it gets",
                },
            .outKept = {"mismatch: ", "not as declared: ", "fx_ce does not compile: ",
                        "fx_ce_undeclared does not compile: "},
            .runs = {"fx_ce: CE CE CE; fx_ce.cpp:3:13: error: expected primary-expression "
                     "before ';' token",
                     "fx_ce_undeclared: CE CE CE; fx_ce_undeclared.py:1:6: error: SyntaxError: '(' "
                     "was never closed",
                     "fx_compiles:", "fx_accept: AC AC AC; OK 3"},
        },
        // A Python solution is its source NAME.py in the solutions directory, run by python3.
        {
            .name = "a Python solution is run by python3",
            .change = {writes("solutions/fx_python.py",
                              "a, b = map(int, open('haul.in').read().split())\n"
                              "open('haul.out', 'w').write(str(a + b) + '\\n')\n"),
                       writes("solutions/fx_python_wrong.py",
                              "open('haul.out', 'w').write('7\\n')\n"),
                       writes("package/solutions/submissions.yaml",
                              "fx_python: {permitted: [AC]}\n"
                              "fx_python_wrong: {permitted: [WA], required: [WA]}\n")},
            .command = fixtureRun({"--solutions", "{scratch}/solutions"}),
            .exitCode = 0,
            .report = {{"/solutions/0/program", "{scratch}/solutions/fx_python.py"}},
            .runs = {"fx_python: AC AC AC; OK 3",
                     "fx_python_wrong: WA WA WA; WA expected 3, found 7; it never read \"haul.in\" (standard input is empty)"},
        },
        {
            .name = "a program that cannot start is a run-time error",
            .change = {writesProgram("solutions/not_a_program", "neither a binary nor a script\n"),
                       writes("package/solutions/submissions.yaml",
                              "not_a_program: {permitted: [RTE], required: [RTE]}\n")},
            .command = fixtureRun({"--solutions", "{scratch}/solutions"}),
            .exitCode = 0,
            .runs = {"not_a_program: RTE RTE RTE; cannot execute the program: Exec format error"},
        },
        {
            .name = "links a run plants where the runner writes are not followed",
            .change = {writes("victim", "precious\n"),
                       writes("package/solutions/submissions.yaml",
                              "fx_plant: {permitted: [AC, RTE], required: [RTE]}\n")},
            .command = fixtureRun(),
            .exitCode = 0,
            .report = {{"/solutions/0/runs/1/message", "OK 12"},
                       {"/solutions/0/runs/2/message", "OK 30"}},
            .runs = {"fx_plant: RTE AC AC; exit code 1"},
            .unchanged = {"{scratch}/victim"},
        },
        {
            .name = "without isolation the reports say so",
            .change = declaring("fx_accept: {permitted: [AC]}\n"),
            .command = fixtureRun({"--no-isolation"}),
            .exitCode = 0,
            .out =
                std::vector<std::string>{
                    "self-tests: 2 validator, 3 checker; tests valid: 3 of 3",
                    "note: not isolated: runs see the machine, and their child processes are not "
                    "counted",
                    "note: the solution sources are not matched with the declarations "
                    "(--sources none)",
                    "note: the task's rules of the test set (layout, cheapest answers, loads, the "
                    "statement's samples) are not checked (--task-rules none)",
                    "           001-003",
                    "fx_accept  ...",
                    "marks: .=AC W=WA P=PE T=TLE M=MLE R=RTE C=CE !=FAIL -=not run",
                    "fx_accept  AC 3                    slowest #.# s (#.# TL)   as declared",
                    "slowest accepted run: #.# TL (fx_accept, test #); fastest time-limit run: "
                    "none",
                    "package sound: 1 solutions on 3 tests behave as declared",
                },
            .report = {{"/isolation", "not isolated"}, {"/accounting", "none"}},
            .runs = {"fx_accept: AC AC AC; OK 3"},
        },
    });
}

// Runs near a limit are repeated, one at a time, and judged by their median; a quick run is
// not repeated.
TEST(RunnerOnFixture, RunsNearALimitAreRepeatedAndJudgedByTheirMedian) {
    for (const auto& [repeats, attempts] :
         {std::pair<const char*, std::size_t>{"3", 3}, {"1", 1}}) {
        const std::size_t expected = attempts;
        play(Scenario{
            .name = std::string("--repeats ") + repeats,
            .change = declaring("fx_burn_near: {permitted: [AC]}\nfx_accept: {permitted: [AC]}\n"),
            .command = fixtureRun({"--repeats", repeats}),
            .exitCode = soundOrNot,
            .check =
                [expected](const Outcome& outcome, Session&) {
                    for (const json& run : outcome.report["solutions"][0]["runs"]) {
                        const std::vector<double> times = run["attemptTimes"];
                        ASSERT_EQ(times.size(), expected);
                        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
                        EXPECT_DOUBLE_EQ(run["timeSeconds"].get<double>(), times[times.size() / 2]);
                    }
                    for (const json& run : outcome.report["solutions"][1]["runs"])
                        EXPECT_TRUE(run["attemptTimes"].empty()) << "a quick run is not repeated";
                },
        });
    }
}

// The closing line and the matrix of a partial run, never "package sound".
TEST(RunnerOnFixture, APartialRunSaysSoAndNeverCallsThePackageSound) {
    const std::string someTestsOnly =
        "note: some tests only: the verdicts a solution is required to get and the run past the "
        "stop limit are not judged";
    const std::vector<std::string> notes = {
        "note: the solution sources are not matched with the declarations (--sources none)",
        "note: the task's rules of the test set (layout, cheapest answers, loads, the statement's "
        "samples) are not checked (--task-rules none)"};
    const auto lines = [&](const std::string& first, const std::vector<std::string>& rest) {
        std::vector<std::string> all = {first, someTestsOnly};
        all.insert(all.end(), notes.begin(), notes.end());
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    const std::vector<std::pair<std::string, json>> asDeclared = {
        {"/partial", true}, {"/sound", false}, {"/asDeclared", true}};
    play({
        {
            .name = "two solutions, a range",
            .command =
                fixtureRun({"--solution", "fx_wrong", "--solution", "fx_accept", "--test", "2-3"}),
            .exitCode = 0,
            .out = lines(
                "self-tests: 2 validator, 3 checker; tests valid: 2 of 2",
                {"           002-003", "fx_accept  ..", "fx_wrong   W.",
                 "marks: .=AC W=WA P=PE T=TLE M=MLE R=RTE C=CE !=FAIL -=not run",
                 "fx_accept  AC 2                    slowest #.# s (#.# TL)   as declared",
                 "fx_wrong   AC 1 WA 1               slowest #.# s (#.# TL)   as declared",
                 "slowest accepted run: #.# TL (fx_accept, test #); fastest time-limit run: none",
                 "partial run: 2 of 14 solutions on 2 of 3 tests behave as declared; the package "
                 "as a whole is not judged"}),
            .report = asDeclared,
        },
        {
            .name = "tests one by one, leading zeros or none",
            .command = fixtureRun({"--solution", "fx_wrong", "--test", "001", "--test", "3"}),
            .exitCode = 0,
            // Tests 001 and 003 are no range 001-003: the gap starts a group.
            .out = lines("self-tests: 2 validator, 3 checker; tests valid: 2 of 2",
                         {"          001        003", "fx_wrong  .          .",
                          "marks: .=AC W=WA P=PE T=TLE M=MLE R=RTE C=CE !=FAIL -=not run",
                          "fx_wrong  AC 2                    slowest #.# s (#.# TL)   as declared",
                          "slowest accepted run: none; fastest time-limit run: none",
                          "partial run: 1 of 14 solutions on 2 of 3 tests behave as declared; the "
                          "package as a whole is not judged"}),
            .report = asDeclared,
        },
        {
            .name = "a mismatch of the part",
            .command =
                fixtureRun({"--solution", "fx_accept", "--solution", "fx_wrong", "--test", "2",
                            "--submissions", "{package}/solutions/submissions_broken.yaml"}),
            .exitCode = 1,
            .out = lines(
                "self-tests: 2 validator, 3 checker; tests valid: 1 of 1",
                {"           002", "fx_accept  .", "fx_wrong   W",
                 "marks: .=AC W=WA P=PE T=TLE M=MLE R=RTE C=CE !=FAIL -=not run",
                 "fx_accept  AC 1                    slowest #.# s (#.# TL)   as declared",
                 "fx_wrong   WA 1                    slowest #.# s (#.# TL)   NOT as declared",
                 "not as declared: fx_wrong: got WA on 1 of 1 test (002), which permitted: [AC] "
                 "does not allow: declare permitted: [AC, WA], or fix it",
                 "1 mismatch of single runs not shown: --verbose lists them, as report.json and "
                 "report.html do",
                 "slowest accepted run: none; fastest time-limit run: none",
                 "partial run: 2 of 5 solutions on 1 of 3 tests: 1 mismatch; the package as a "
                 "whole is not judged"}),
            .report = {{"/partial", true}, {"/sound", false}, {"/asDeclared", false}},
        },
        // Its required WA is on none of the chosen tests: not judged on some tests only.
        {
            .name = "required verdicts need every test",
            .command = fixtureRun({"--solution", "fx_wrong", "--test", "1"}),
            .exitCode = 0,
            .out = lines("self-tests: 2 validator, 3 checker; tests valid: 1 of 1",
                         {"          001", "fx_wrong  .",
                          "marks: .=AC W=WA P=PE T=TLE M=MLE R=RTE C=CE !=FAIL -=not run",
                          "fx_wrong  AC 1                    slowest #.# s (#.# TL)   as declared",
                          "slowest accepted run: none; fastest time-limit run: none",
                          "partial run: 1 of 14 solutions on 1 of 3 tests behave as declared; the "
                          "package as a whole is not judged"}),
            .report = asDeclared,
        },
    });
}

// runner timelimit: the accepted solution gives the lower bound, the one that must run out of
// time (it burns 1.25 x 0.2 s of CPU time) the upper one, 0.25 s / 1.5; the declared limit is
// safe below that and not above it. The judges' whole second lies above that bound, so the
// proposal is the tenth that is safe, with the reason; with no solution required to run out of
// time the whole second is safe and proposed.
TEST(RunnerOnFixture, TimelimitProposesALimitAndJudgesTheDeclaredOne) {
    const std::string judges =
        "problemtools would set: 1 s (the slowest accepted run, #.# s, x time_multiplier 2.0, "
        "rounded up to whole seconds, at least 1 s)";
    const std::string bapctools =
        "BAPCtools would set: 1 s (the slowest accepted run, #.# s, x ac_to_time_limit 2.0, "
        "rounded up to whole seconds)";
    const auto timelimit = [&](const std::string& limit, bool withTooSlow, int exitCode,
                               const std::string& verdict) {
        std::vector<std::string> out{
            "timelimit: " + std::string(withTooSlow ? "2" : "1") +
                " solutions on 3 tests, each run let go on to #.# s",
            "slowest accepted run of fx_accept: #.# s (test #)"};
        if (withTooSlow) {
            out.push_back(
                "slowest run of fx_burn_over, required to run out of time: #.# s (test #)");
        }
        out.push_back(std::string("safe time limits: #.# s to ") +
                      (withTooSlow ? "#.#" : "60.000") +
                      " s (at least 2.0 x the slowest accepted run; at most each slowest run "
                      "required to run out of time / 1.5)");
        out.push_back(judges);
        out.push_back(bapctools);
        out.push_back(withTooSlow
                          ? "proposed time_limit: 0.1 (not the judges' 1 s: each solution "
                            "required to run out of time must run on past 1.5 x the limit, "
                            "which allows at most #.# s)"
                          : "proposed time_limit: 1 (whole seconds, as the judges infer it)");
        out.push_back("{package}/problem.yaml: " + verdict);
        return Scenario{
            .name = "time_limit " + limit + (withTooSlow ? "" : ", nothing required too slow"),
            .change = {writes("package/solutions/submissions.yaml",
                              std::string("fx_accept: {permitted: [AC]}\n") +
                                  (withTooSlow
                                       ? "fx_burn_over: {permitted: [AC, TLE], required: [TLE]}\n"
                                       : "") +
                                  "fx_wrong: {permitted: [AC, WA]}\n"),
                       writes("package/problem.yaml",
                              "limits:\n  time_limit: " + limit + "\n  memory: 64\n  output: 1\n")},
            .command = {"timelimit", "--package", "{package}", "--build", "{build}", "--tests",
                        "{package}/testset", "--work", "{work}", "-j", "2"},
            .exitCode = exitCode,
            .out = out,
        };
    };
    play({timelimit("0.2", true, 1, "time_limit 0.200 is not safe"),
          timelimit("0.1", true, 0, "time_limit 0.100 lies in the safe range"),
          timelimit("0.2", false, 0, "time_limit 0.200 lies in the safe range")});
}

// Each signal that asks the runner to stop ends every run and leaves nothing behind, and its
// report says that it did not reach its end. SIGKILL gives the runner no chance to clean up:
// its runs die with it all the same, and the next runner on the same work directory removes
// what it left.
TEST(RunnerOnFixture, InterruptStopsEveryRunAndLeavesNothingBehind) {
    const auto interrupted = [](const std::string& name, int signal, bool toGroup) {
        const std::string reason = "interrupted by signal " + std::to_string(signal);
        return Scenario{
            .name = name,
            .change = {writes("package/solutions/submissions.yaml",
                              "fx_sleep: {permitted: [TLE]}\nfx_children: {}\nfx_swarm: {}\n"),
                       writes("report.json", "{\"sound\": true}\n")},  // an earlier run's
            // The wall-clock limit: the runs would sleep on.
            .command =
                fixtureRun({"--wall-limit", "60", "--problem", "{package}/problem_processes.yaml"}),
            .exitCode = 128 + signal,
            .out = std::vector<std::string>{},
            .err = {"runner: " + reason + "; every run stopped"},
            // The last complete report stays; the interrupted run's goes beside it.
            .incomplete = {{"/complete", false}, {"/sound", false}, {"/reason", reason}},
            .unchanged = {"{scratch}/report.json"},
            .whileRunning = interruptOnceRunning(signal, toGroup),
        };
    };
    play({
        // To the runner's whole process group, as Ctrl-C on a terminal sends it.
        interrupted("SIGINT to the group", SIGINT, true),
        interrupted("SIGINT", SIGINT, false),
        interrupted("SIGTERM", SIGTERM, false),
        {
            .name = "a complete run after an incomplete one removes its report",
            .change = {writes("report.incomplete.json", "{\"complete\": false}\n"),
                       writes("report.incomplete.html", "<p>incomplete</p>\n")},
            .command = fixtureRun({"--solution", "fx_accept"}),
            .exitCode = 0,
            .report = {{"/complete", true}},
            .check =
                [](const Outcome&, Session& session) {
                    for (const char* name : {"report.incomplete.json", "report.incomplete.html"})
                        EXPECT_FALSE(fs::exists(session.root() + "/" + name)) << name;
                    EXPECT_TRUE(fs::exists(session.root() + "/report.html"));
                },
        },
        {
            .name = "SIGKILL, then the next runner",
            .change = {writes("package/solutions/submissions.yaml", "fx_sleep: {}\nfx_swarm: {}\n"),
                       writes("quick.yaml", "fx_accept: {}\n")},
            .command =
                fixtureRun({"--wall-limit", "60", "--problem", "{package}/problem_processes.yaml"}),
            .exitCode = endedBySignal(SIGKILL),
            .whileRunning =
                [](pid_t runner) {
                    waitForSleepingRuns();
                    EXPECT_GE(sleepingRuns(), 3);
                    kill(runner, SIGKILL);
                },
            .check =
                [](const Outcome& killed, Session& session) {
                    std::vector<std::string> left = strayFixtureProcesses();
                    for (int i = 0; i < 200 && !left.empty(); ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        left = strayFixtureProcesses();
                    }
                    EXPECT_EQ(left, std::vector<std::string>{}) << "runs outlived the runner";
                    ASSERT_TRUE(fs::exists(session.work()))
                        << "nothing to clean up: the row shows nothing";
                    const Outcome next =
                        session.run(fixtureRun({"--submissions", "{scratch}/quick.yaml"}));
                    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
                    EXPECT_FALSE(fs::exists(session.work()))
                        << "the killed runner's directories are still there";
                    const std::string killedGroup = "haul-runner-" + std::to_string(killed.pid);
                    for (const std::string& group : runnerControlGroups())
                        EXPECT_EQ(group.find(killedGroup), std::string::npos) << group;
                },
        },
    });
}

// On a terminal the runner shows progress and colours the matrix; a run finds no terminal to
// write on, so nothing of it reaches the screen.
TEST(RunnerOnFixture, OnATerminalProgressAndColourShowAndNoRunReachesTheScreen) {
    play(Scenario{
        .name = "on a terminal",
        .change = declaring("fx_terminal: {permitted: [AC]}\nfx_wrong: {permitted: [AC, WA]}\n"),
        .command = fixtureRun(),
        .exitCode = 0,
        .onTerminal = true,
        .check =
            [](const Outcome& outcome, Session&) {
                EXPECT_NE(outcome.out.find("\r\033[Krunning the solutions: 1 of 6"),
                          std::string::npos)
                    << outcome.out;
                EXPECT_NE(outcome.out.find(
                              "fx_wrong     \033[32m.\033[0m\033[31mW\033[0m\033[32m.\033[0m"),
                          std::string::npos)
                    << outcome.out;
                EXPECT_EQ(outcome.out.find("scribbled"), std::string::npos) << outcome.out;
            },
    });
}

// A machine where no sandbox can be made (here: user namespaces switched off for the runner):
// one line, no verdicts, and a report that says why.
TEST(RunnerOnFixture, WhereIsolationIsImpossibleTheRunnerRefusesToJudge) {
    const std::vector<std::string> withoutNamespaces = {
        "unshare", "--user", "--map-root-user",
        "sh",      "-c",     "echo 0 > /proc/sys/user/max_user_namespaces && exec \"$0\" \"$@\""};
    std::vector<std::string> probe(withoutNamespaces.begin() + 1, withoutNamespaces.end());
    probe.push_back("true");
    if (runChild("/usr/bin/unshare", probe, "").exitCode != 0)
        GTEST_SKIP() << "no user namespace to switch them off in";
    play(Scenario{
        .name = "user namespaces switched off",
        .change = {writes("report.json", "{\"sound\": true}\n")},  // an earlier run's
        .command = fixtureRun(),
        .exitCode = 2,
        .out = std::vector<std::string>{},
        .err = {"runner: cannot isolate the runs: user namespaces are disabled here*; "
                "--no-isolation judges without isolation"},
        .incomplete = {{"/complete", false}, {"/sound", false}},
        .unchanged = {"{scratch}/report.json"},
        .wrapper = withoutNamespaces,
    });
}

// This task's test-set rules, on a small set of its own tests judged by the task's jury
// programs: every break is named once, and the runs that fail through a wrong jury answer are
// counted in it.
TEST(RunnerOnTaskTests, EveryRuleOfTheTestSetIsCheckedAndEachBreakNamedOnce) {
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
    expected.push_back(
        "mismatch: test 002 (gen fixed 59 20 2) is not sample 2 of {rules}/statement.md: the "
        "output differs");
    expected.push_back(
        "mismatch: {rules}/sha256sums.txt does not match the generated test set "
        "(001.in differs, 004.ans not listed); refresh it with `cmake --build "
        "{build} --target refresh_testset_sums`");
    play(Scenario{
        .name = "the task's rules",
        .change = {writes("submissions.yaml",
                          "haul_scan: {permitted: [AC]}\nhaul_qz: {permitted: [AC]}\n")},
        .command = {"--package",
                    "{haul-source}",
                    "--build",
                    "{build}",
                    "--tests",
                    "{rules}/testset",
                    "--sums",
                    "{rules}/sha256sums.txt",
                    "--plan",
                    "{rules}/plan.txt",
                    "--statement",
                    "{rules}/statement.md",
                    "--submissions",
                    "{scratch}/submissions.yaml",
                    "--sources",
                    "none",
                    "--solutions",
                    "{build}/haul_solutions",
                    "--validator",
                    "{haul-build}/validator/validator",
                    "--checker",
                    "{haul-build}/checker/checker",
                    "--work",
                    "{work}",
                    "--report",
                    "{report}",
                    "-j",
                    "4"},
        .exitCode = 1,
        .out = expected,
        .outKept = {"mismatch: "},
        .lastLine = "package NOT sound: " + std::to_string(expected.size()) + " mismatches",
        .report = {{"/sound", false}},
        .check =
            [](const Outcome& outcome, Session&) {
                for (const json& solution : outcome.report["solutions"]) {
                    EXPECT_EQ(solution["runs"][1]["verdict"], "FAIL") << solution["name"];
                    EXPECT_EQ(solution["matched"], false) << solution["name"];
                }
            },
    });
}

// A wrong command line is one line and the usage (runner/command_line_test.cpp has them all);
// a package that cannot be run is one line, and a report that says the run did not reach its
// end stands in for any earlier one.
// Started in the wrong place or before any build, every command says in one line what to do,
// with one exit code, and writes nothing: not in the folder it was started in, not a build.
TEST(RunnerProgram, MisplacedOrUnbuiltEveryCommandSaysWhatToDo) {
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"", "runner"},
        {"stress", "runner stress"},
        {"export", "runner export"},
        {"timelimit", "runner timelimit"},
    };
    const auto named = [](const std::string& command, std::vector<std::string> arguments) {
        if (!command.empty()) arguments.insert(arguments.begin(), command);
        return arguments;
    };
    const std::string buildIt =
        ": build it first with scripts/build.sh release (or cmake --preset release && cmake "
        "--build --preset release)";
    std::vector<Scenario> rows;
    for (const auto& [command, program] : commands) {
        rows.push_back({
            .name = program + " from a folder without problem.yaml",
            .change = {writes("elsewhere/notes.txt", "not a package\n")},
            .command = named(command, {}),
            .exitCode = 2,
            .out = std::vector<std::string>{},
            .err = {program +
                    ": {scratch}/elsewhere has no problem.yaml: run from the package's folder or "
                    "name it with --package DIR"},
            .absent = {"{scratch}/elsewhere/build"},
            .wrapper = {"env", "-C", "{scratch}/elsewhere"},
            .check =
                [](const Outcome&, Session& session) {
                    const std::vector<std::string> left = {"notes.txt"};
                    std::vector<std::string> found;
                    for (const auto& entry : fs::directory_iterator(session.root() + "/elsewhere"))
                        found.push_back(entry.path().filename().string());
                    EXPECT_EQ(found, left) << "the command wrote in the folder it was started in";
                },
        });
        rows.push_back({
            .name = program + " with --package naming a folder without problem.yaml",
            .change = {writes("elsewhere/notes.txt", "not a package\n")},
            .command = named(command, {"--package", "{scratch}/elsewhere/"}),
            .exitCode = 2,
            .out = std::vector<std::string>{},
            .err = {program +
                    ": {scratch}/elsewhere has no problem.yaml: run from the package's folder or "
                    "name it with --package DIR"},
            .absent = {"{scratch}/elsewhere/build"},
        });
        rows.push_back({
            .name = program + " with no build",
            .command = named(command, {"--package", "{package}", "--build", "{scratch}/nobuild"}),
            .exitCode = 2,
            .out = std::vector<std::string>{},
            .err = {program + ": no build at {scratch}/nobuild" + buildIt},
            .absent = {"{scratch}/nobuild", "{package}/build"},
        });
    }
    // A build directory without its test set is no build of the commands that judge the tests;
    // stress makes its own inputs and only needs the programs.
    for (const auto& [command, program] : commands) {
        if (command == "stress") continue;
        rows.push_back({
            .name = program + " with a build that holds no test set",
            .change = {writes("emptybuild/notes.txt", "no build here yet\n")},
            .command =
                named(command, {"--package", "{package}", "--build", "{scratch}/emptybuild"}),
            .exitCode = 2,
            .out = std::vector<std::string>{},
            .err = {program + ": no build at {scratch}/emptybuild" + buildIt},
            .absent = {"{scratch}/emptybuild/runner", "{scratch}/emptybuild/export"},
        });
    }
    play(rows);
}

TEST(RunnerProgram, MisuseIsOneLineOnStandardError) {
    const auto misuse = [](const std::string& name, const std::vector<std::string>& extra,
                           const std::vector<std::string>& err) {
        return Scenario{.name = name,
                        .command = fixtureRun(extra),
                        .exitCode = 2,
                        .out = std::vector<std::string>{},
                        .err = err};
    };
    // A wrong command line: what is wrong, then the usage.
    const auto usage = [](const std::string& line) { return std::vector<std::string>{line, "*"}; };
    const std::string noSuchTest = "(the tests are 001 to 003)";
    play({
        misuse("unknown option", {"--bogus"},
               usage("runner: The following argument was not expected: --bogus")),
        misuse("no jobs", {"-j", "0"}, usage("runner: *")),
        misuse("bad colour", {"--color", "sometimes"}, usage("runner: *")),
        misuse("bad task rules", {"--task-rules", "sum"}, usage("runner: *")),
        misuse("not a number", {"--test", "two"},
               usage("runner: --test: \"two\" is neither a test number NNN nor a range A-B")),
        misuse("backward range", {"--test", "3-1"},
               usage("runner: --test: \"3-1\" is a reversed range: its first test comes after its "
                     "last (write 1-3)")),
        misuse("open range", {"--test", "1", "--test", "2-"},
               usage("runner: --test: \"2-\" is neither a test number NNN nor a range A-B")),
        misuse("missing checker", {"--checker", "/nonexistent/checker"},
               {"runner: no checker at /nonexistent/checker"}),
        misuse("missing test set", {"--tests", "/nonexistent"},
               {"runner: cannot read /nonexistent/manifest.tsv*"}),
        misuse("unknown solution", {"--solution", "fx_accept", "--solution", "fx_nowhere"},
               {"runner: --solution fx_nowhere: no such solution is declared in "
                "{package}/solutions/submissions.yaml"}),
        misuse("unknown test", {"--test", "4"}, {"runner: --test 4: no test 004 " + noSuchTest}),
        misuse("range past the last test", {"--test", "2-7"},
               {"runner: --test 2-7: no test 004 " + noSuchTest}),
        misuse("no test zero", {"--test", "0"}, {"runner: --test 0: no test 000 " + noSuchTest}),
        {
            .name = "missing problem, after an earlier run's report",
            .change = {writes("report.json", "{\"sound\": true}\n")},
            .command = fixtureRun({"--problem", "/nonexistent/problem.yaml"}),
            .exitCode = 2,
            .out = std::vector<std::string>{},
            .err = {"runner: cannot read /nonexistent/problem.yaml"},
            .incomplete = {{"/complete", false},
                           {"/sound", false},
                           {"/reason", "runner: cannot read /nonexistent/problem.yaml"}},
            .unchanged = {"{scratch}/report.json"},
        },
    });
}

}  // namespace
