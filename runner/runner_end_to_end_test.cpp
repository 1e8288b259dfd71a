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
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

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

Started startRunner(const std::vector<std::string>& arguments, const Scratch& scratch) {
    Started started{0, scratch.root / "stdout", scratch.root / "stderr"};
    std::vector<std::string> texts{RUNNER_PATH};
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
    EXPECT_EQ(posix_spawn(&started.pid, RUNNER_PATH, &actions, &attributes, argv.data(), environ),
              0);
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

Finished runRunner(const std::vector<std::string>& arguments, const Scratch& scratch) {
    Started started = startRunner(arguments, scratch);
    int exitCode = exitCodeOf(started.pid);
    return {exitCode, readFile(started.out), readFile(started.err)};
}

std::vector<std::string> fixtureArguments(const Scratch& scratch) {
    return {"--package",    fixturePackage,
            "--build",      fixtureBuild,
            "--tests",      fixturePackage + "/testset",
            "--work",       scratch.work().string(),
            "--report",     scratch.report().string(),
            "--wall-limit", "2",
            "-j",           "4"};
}

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Processes still alive that run a fixture program.
std::vector<std::string> strayFixtureProcesses() {
    std::vector<std::string> strays;
    DIR* processes = opendir("/proc");
    while (dirent* entry = readdir(processes)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::error_code error;
        fs::path program = fs::read_symlink(fs::path("/proc") / entry->d_name / "exe", error);
        if (!error && program.string().rfind(fixtureBuild, 0) == 0) {
            strays.push_back(std::string(entry->d_name) + " " + program.string());
        }
    }
    closedir(processes);
    return strays;
}

std::vector<std::string> mismatchLines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(out)) {
        if (line.rfind("mismatch: ", 0) == 0) lines.push_back(withDigitsMasked(line));
    }
    return lines;
}

TEST(RunnerOnFixture, EveryProgramReachesItsVerdictAndTheDeclarationsHold) {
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
    std::size_t matrix = lines[1].rfind("note: ", 0) == 0 ? 2 : 1;
    const std::vector<std::string> expectedMatrix = {
        "              001-003", "fx_accept     ...", "fx_wrong      .W.", "fx_format     PPP",
        "fx_not_plain  PPP",     "fx_crash      RRR", "fx_exit_code  RRR", "fx_hang       TTT",
        "fx_sleep      TTT",     "fx_children   ...", "fx_swarm      ...", "fx_allocate   MMM",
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
        "fx_children   AC #                    slowest #.# s (#.# TL)   as declared",
        "fx_swarm      AC #                    slowest #.# s (#.# TL)   as declared",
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
    // The quick must-accept programs take about the same time; any of them may be the slowest.
    std::string timing = withDigitsMasked(lines[lines.size() - 2]);
    bool timingAsExpected = false;
    for (const char* slowest : {"fx_accept", "fx_children", "fx_swarm"}) {
        timingAsExpected =
            timingAsExpected || timing == std::string("slowest accepted run: #.# TL (") + slowest +
                                              ", test #); fastest time-limit run: #.# TL (fx_hang, "
                                              "test #)";
    }
    EXPECT_TRUE(timingAsExpected) << timing;
    EXPECT_EQ(lines.back(), "package sound: 14 solutions on 3 tests behave as declared");

    EXPECT_FALSE(fs::exists(scratch.work())) << "temporary directories left";
    EXPECT_EQ(strayFixtureProcesses(), std::vector<std::string>{});

    nlohmann::json report = nlohmann::json::parse(readFile(scratch.report()));
    EXPECT_EQ(report["sound"], true);
    EXPECT_EQ(report["limits"]["timeLimitSeconds"], 0.2);
    EXPECT_EQ(report["limits"]["memoryLimitBytes"], 64 << 20);
    struct Row {
        const char* solution;
        std::vector<std::string> verdicts;
        std::string firstMessage;
    };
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
        {"fx_sleep", {"TLE", "TLE", "TLE"}, "stopped at 2.000 s of real time"},
        {"fx_children", {"AC", "AC", "AC"}, "OK 3"},
        {"fx_swarm", {"AC", "AC", "AC"}, "OK 3"},
        {"fx_allocate",
         {"MLE", "MLE", "MLE"},
         "killed by signal 6 (Aborted): terminate called after throwing an instance of "
         "'std::bad_alloc'"},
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
    writeFile(scratch.root / "submissions.yaml", "fx_accept: {permitted: [AC, WA]}\n");
    Finished run = runRunner(with(fixtureArguments(scratch),
                                  {"--submissions", (scratch.root / "submissions.yaml").string(),
                                   "--tests", fixtureBroken + "/testset", "--validator-selftests",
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
            "mismatch: test # (gen bad answer): the checker does not accept the jury answer "
            "against itself: "
            "\"FAIL bad answer file\"",
            "mismatch: fx_accept on test # (gen bad answer): FAIL at #.# of the time limit, not "
            "permitted "
            "(permitted: AC WA); \"FAIL bad answer file\"",
        }))
        << run.out;
    EXPECT_EQ(linesOf(run.out)[0], "self-tests: 1 validator, 1 checker; tests valid: 2 of 3");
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
        std::vector<std::string> arguments = fixtureArguments(scratch);
        arguments[arguments.size() - 3] = "60";  // the wall-clock limit: the runs would sleep on
        Started started = startRunner(
            with(arguments, {"--submissions", (scratch.root / "submissions.yaml").string()}),
            scratch);
        // Wait until the solutions run, then interrupt.
        for (int i = 0; i < 1000 && strayFixtureProcesses().size() < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(row.toGroup ? -started.pid : started.pid, row.signal);
        EXPECT_EQ(exitCodeOf(started.pid), row.exitCode) << row.signal;
        EXPECT_EQ(readFile(started.err), "runner: interrupted by signal " +
                                             std::to_string(row.signal) + "; every run stopped\n");
        EXPECT_EQ(readFile(started.out), "");
        EXPECT_FALSE(fs::exists(scratch.work())) << "temporary directories left";
        EXPECT_FALSE(fs::exists(scratch.report()));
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

TEST(RunnerOnFixture, ProgramThatCannotStartIsARuntimeError) {
    Scratch scratch;
    fs::create_directory(scratch.root / "solutions");
    writeFile(scratch.root / "solutions" / "not_a_program", "neither a binary nor a script\n");
    fs::permissions(scratch.root / "solutions" / "not_a_program", fs::perms::owner_all);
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
        {"unknown option", {"--bogus"}, "runner: The following argument was not expected: --bogus",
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
