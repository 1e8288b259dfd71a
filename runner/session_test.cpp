// The command session in-process: what each way a command ends writes and which exit code it
// gives, the command line's --help and misuse, the build and the sandbox failing, progress on a
// terminal, the runs' directory; and the commands' own option parsing.
#include "runner/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runner/command_options.h"
#include "testing/child_process.h"

namespace runner {
namespace {

namespace fs = std::filesystem;

CommandTraits testTraits(ExitCode failureCode = ExitCode::CannotRun) {
    // The fields are given by position, in the order CommandTraits declares them. The program name
    // "runner probe" starts each expected line on standard error below.
    return {"runner probe", "usage: runner probe [OPTIONS]", failureCode,
            "judges without isolation",
            [](int signal) { return "interrupted by signal " + std::to_string(signal); }};
}

// A session over string streams, a build that succeeds with nothing to say, and no interrupt.
struct Harness {
    // What the session writes, held apart so that a test can compare each stream as a whole.
    std::ostringstream out, err;
    // The pending interrupt. The session's service reads it at each call, so a test sets it before
    // the body runs; 0 means none.
    int signal = 0;
    // Handed out by the build service. Left as it is, it has no notes and an empty problem, which
    // buildFirst takes as success.
    BuildFirstResult built;
    // What the failure hook was told, in order; stays empty when the body answers.
    std::vector<SessionFailure> failures;
    // The functions made here hold `this`, and the streams are passed by address, so the harness
    // must outlive the session and stay where it is. A test may replace single services in the
    // returned copy before it makes its session.
    SessionServices services() {
        SessionServices services;
        services.build = [this](const package::PackageLayout&, int, Judged) { return built; };
        // An empty optional means there is a build, so requireBuild lets the command go on to the
        // build service.
        services.missingBuild = [](const package::PackageLayout&, Judged) {
            return std::optional<std::string>();
        };
        // The return type is spelled out because a lambda that just throws would be deduced to
        // return void, which does not fit the service's type. Throwing is the default here, so a
        // test that needs another maker sets its own.
        services.makeSandbox = [](bool, isolation::AccountingChoice) -> std::unique_ptr<isolation::Sandbox> {
            throw isolation::SandboxError("no sandbox in this test");
        };
        services.interruptSignal = [this] { return signal; };
        services.out = &out;
        services.err = &err;
        // Set explicitly, so the result does not depend on whether the tests themselves run on a
        // terminal.
        services.terminal = false;
        return services;
    }
    // Runs `body` through Session::run as a real command line would, with one known flag.
    // `arguments` is a copy, since the program name is put in front of it and CLI11 is given
    // pointers to its characters.
    int run(Session& session, const std::function<ExitCode()>& body,
            std::vector<std::string> arguments = {}) {
        session.onFailure([this](const SessionFailure& failure) { failures.push_back(failure); });
        CLI::App app{"A probe.", "runner probe"};
        app.add_flag("--flag", "a flag");
        // Takes the place of argv[0], which CLI11 reads as the program's name and not as an
        // argument.
        arguments.insert(arguments.begin(), "probe");
        std::vector<char*> argv;
        // The pointers are collected after the insertion, because inserting may move the strings
        // and leave earlier pointers dangling.
        for (std::string& argument : arguments) argv.push_back(argument.data());
        return session.run(app, static_cast<int>(argv.size()), argv.data(), body);
    }
};

TEST(ExitCodeTable, EveryCodeIsTheDocumentedNumber) {
    // The numbers are written out and not computed from the enum, so changing a code by accident
    // fails here. The two interruptions check the sum: 128 + 2 is 130 and 128 + 15 is 143.
    const struct {
        ExitCode code;
        int signal;
        int expected;
    } rows[] = {
        {ExitCode::Success, 0, 0},
        {ExitCode::NotAsDeclared, 0, 1},
        {ExitCode::CannotRun, 0, 2},
        {ExitCode::SetupFailed, 0, 3},
        {ExitCode::InternalError, 0, 70},
        {ExitCode::InterruptedBase, 2, 130},
        {ExitCode::InterruptedBase, 15, 143},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(exitCodeOf(row.code, row.signal), row.expected) << static_cast<int>(row.code);
    }
}

// Each row is one way for a body to end. Together they walk through the catch clauses of
// failureOf, and the last two show that a pending signal wins over both an ordinary error and a
// bug.
TEST(SessionRun, EachEndMapsToOneExitCodeAndOneLine) {
    const struct {
        const char* name;
        // The code for ordinary errors. The out-of-range row sets it to NotAsDeclared and still
        // expects 70, which shows that a logic error does not use it.
        ExitCode failureCode;
        int signal;  // pending while the body runs
        std::function<ExitCode()> body;
        int exitCode;
        // Everything expected on standard error; empty also means that the hook must not be
        // called.
        std::string err;
    } rows[] = {
        {"an answer of yes", ExitCode::CannotRun, 0, [] { return ExitCode::Success; }, 0, ""},
        {"an answer of no", ExitCode::CannotRun, 0, [] { return ExitCode::NotAsDeclared; }, 1, ""},
        {"a failure the command chose", ExitCode::CannotRun, 0,
         []() -> ExitCode { throw CommandFailure(ExitCode::NotAsDeclared, "cannot list it"); }, 1,
         "runner probe: cannot list it\n"},
        {"an error of the work", ExitCode::CannotRun, 0,
         []() -> ExitCode { throw std::runtime_error("problem.yaml:3: time_limit: missing"); }, 2,
         "runner probe: problem.yaml:3: time_limit: missing\n"},
        {"an error of the work where it is the package's fault", ExitCode::NotAsDeclared, 0,
         []() -> ExitCode { throw std::runtime_error("no statement"); }, 1,
         "runner probe: no statement\n"},
        {"a file system error", ExitCode::CannotRun, 0,
         []() -> ExitCode {
             // The expected line holds the exception's whole what(), with the error's text and the
             // path, behind the program's name. It ends with 2 because a filesystem_error is no
             // logic error and takes `failureCode`.
             throw fs::filesystem_error("cannot create", "/work",
                                        std::make_error_code(std::errc::permission_denied));
         },
         2, "runner probe: filesystem error: cannot create: Permission denied [/work]\n"},
        {"a logic error is a bug, not a setup error", ExitCode::CannotRun, 0,
         []() -> ExitCode { throw std::logic_error("judgeRun: no sandbox in the judge settings"); },
         70, "runner probe: internal error: judgeRun: no sandbox in the judge settings\n"},
        {"an index out of range is a bug", ExitCode::NotAsDeclared, 0,
         []() -> ExitCode { throw std::out_of_range("vector::_M_range_check"); }, 70,
         "runner probe: internal error: vector::_M_range_check\n"},
        {"an exception of no standard type is a bug", ExitCode::CannotRun, 0,
         []() -> ExitCode { throw 42; }, 70,
         "runner probe: internal error: an exception of no standard type\n"},
        {"an error while interrupted is the interruption", ExitCode::CannotRun, 15,
         []() -> ExitCode { throw std::runtime_error("a run was killed"); }, 143,
         "runner probe: interrupted by signal 15\n"},
        {"a bug while interrupted is the interruption too", ExitCode::CannotRun, 2,
         []() -> ExitCode { throw std::logic_error("half a result"); }, 130,
         "runner probe: interrupted by signal 2\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Harness harness;
        harness.signal = row.signal;
        // A new harness and session for each row, so no output or recorded failure carries over.
        Session session(testTraits(row.failureCode), harness.services());
        EXPECT_EQ(harness.run(session, row.body), row.exitCode);
        EXPECT_EQ(harness.err.str(), row.err);
        EXPECT_EQ(harness.out.str(), "");
        // The command's clean-up hears of every failure once, with the line written.
        if (row.err.empty()) {
            EXPECT_TRUE(harness.failures.empty());
        } else {
            // An assertion that stops the test, because the lines after it index the first
            // failure.
            ASSERT_EQ(harness.failures.size(), 1u);
            // The hook gets the line without its newline; run adds that when it writes.
            EXPECT_EQ(harness.failures[0].line + "\n", row.err);
            EXPECT_EQ(harness.failures[0].signal, row.signal);
            // Code and signal given to the hook must be enough to work out the process's exit
            // code: InterruptedBase with signal 15 gives 143.
            EXPECT_EQ(exitCodeOf(harness.failures[0].code, harness.failures[0].signal),
                      row.exitCode);
        }
    }
}

// Signal 0 stands for no interrupt: the call returns and the body's own answer counts. The others
// must end the body inside the call.
TEST(SessionRun, StopIfInterruptedEndsOnlyWhenAnInterruptIsPending) {
    for (const int signal : {0, 1, 2, 15}) {
        Harness harness;
        harness.signal = signal;
        Session session(testTraits(), harness.services());
        const int exitCode = harness.run(session, [&] {
            session.stopIfInterrupted();
            // Answers 1 and not 0, so that the result can be told from a plain success. It is
            // reached with signal 0 alone.
            return ExitCode::NotAsDeclared;
        });
        // Signal 1 gives 129, 2 gives 130 and 15 gives 143. The number comes from the session's
        // interrupt service, as the thrown CommandFailure does not carry it.
        EXPECT_EQ(exitCode, signal == 0 ? 1 : 128 + signal);
        EXPECT_EQ(harness.err.str(), signal == 0 ? ""
                                                 : "runner probe: interrupted by signal " +
                                                       std::to_string(signal) + "\n");
    }
}

TEST(SessionRun, HelpAndMisuseAreAnsweredBeforeTheBody) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        // Whether parsing lets the command start. Both --help and a misuse must keep the body from
        // running, though they end with different codes.
        bool bodyRuns;
    } rows[] = {
        {"no options", {}, 0, true},           {"a known flag", {"--flag"}, 0, true},
        {"--help", {"--help"}, 0, false},      {"an unknown option", {"--bogus"}, 2, false},
        {"a stray word", {"stray"}, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Harness harness;
        Session session(testTraits(), harness.services());
        // Set by the body itself, since exit code 0 alone cannot tell a body that ran from --help.
        bool ran = false;
        EXPECT_EQ(harness.run(
                      session,
                      [&] {
                          ran = true;
                          return ExitCode::Success;
                      },
                      row.arguments),
                  row.exitCode);
        EXPECT_EQ(ran, row.bodyRuns);
        // Holds for the misuse rows too: the hook is for failures of the body, and here the body
        // has not started.
        EXPECT_TRUE(harness.failures.empty());
        const std::string err = harness.err.str();
        if (row.exitCode == 2) {
            // One line naming the program and what is wrong, then the usage.
            EXPECT_EQ(err.rfind("runner probe: ", 0), 0u) << err;
            // The leading newline makes sure that the usage starts on a line of its own.
            const std::string usage = "\nusage: runner probe [OPTIONS]\n";
            // Stops here when the text is too short; otherwise the unsigned subtraction below
            // would wrap and substr would throw.
            ASSERT_GE(err.size(), usage.size());
            EXPECT_EQ(err.substr(err.size() - usage.size()), usage);
            // One newline ends the message and one ends the usage, so the message itself takes a
            // single line.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2);
        } else {
            EXPECT_EQ(err, "");
        }
        // True for the --help row alone: the flag rows run the body, and the misuse rows end with
        // 2.
        const bool help = !row.bodyRuns && row.exitCode == 0;
        // "A probe." is the description the harness gives the app, so finding it means that the
        // help was printed. The other rows must not print it.
        EXPECT_EQ(harness.out.str().find("A probe.") != std::string::npos, help);
    }
}

TEST(SessionBuildFirst, NotesAreWrittenAndAFailedBuildEndsTheCommand) {
    Harness harness;
    // A note and a problem together: the note must still be written, and before the problem that
    // ends the command.
    harness.built.notes = {"testset/005.in was edited after the test set was made"};
    harness.built.problem = "building build/release failed: solutions/a.cpp:1: error";
    Session session(testTraits(), harness.services());
    // Stays false when buildFirst throws, which shows that the body was left at that call and did
    // not go on to judge.
    bool pastTheBuild = false;
    EXPECT_EQ(harness.run(session,
                          [&] {
                              session.buildFirst(package::PackageLayout{}, 4);
                              pastTheBuild = true;
                              return ExitCode::Success;
                          }),
              2);
    EXPECT_FALSE(pastTheBuild);
    // Both lines carry the program's name, but only the first has "note: ", as it comes from
    // error() and the second from the thrown CommandFailure.
    EXPECT_EQ(harness.err.str(),
              "runner probe: note: testset/005.in was edited after the test set was made\n"
              "runner probe: building build/release failed: solutions/a.cpp:1: error\n");
}

TEST(SessionBuildFirst, TheBuildIsAskedForWhatTheCommandJudges) {
    Harness harness;
    SessionServices services = harness.services();
    // Records each request in order, so that the arguments and the number of calls are compared at
    // once.
    std::vector<std::pair<int, Judged>> asked;
    services.build = [&](const package::PackageLayout&, int jobs, Judged judged) {
        asked.push_back({jobs, judged});
        // A result with no problem lets the body go on to its second request.
        return BuildFirstResult{};
    };
    Session session(testTraits(), services);
    EXPECT_EQ(harness.run(session,
                          [&] {
                              // Leaves out the last argument on purpose: the default must reach
                              // the build service as Judged::Everything.
                              session.buildFirst(package::PackageLayout{}, 3);
                              session.buildFirst(package::PackageLayout{}, 1,
                                                 Judged::NotTheTestSet);
                              return ExitCode::Success;
                          }),
              0);
    // Job counts and choices must arrive unchanged, with one call of the service for each call of
    // buildFirst.
    EXPECT_EQ(asked, (std::vector<std::pair<int, Judged>>{{3, Judged::Everything},
                                                          {1, Judged::NotTheTestSet}}));
    EXPECT_EQ(harness.err.str(), "");
}

// The harness's maker throws a SandboxError. Its text becomes the reason in the line, and the end
// of the line comes from the command's traits, so two commands can describe --no-isolation
// differently.
TEST(SessionSandbox, ASandboxThatCannotBeMadeNamesTheWayOut) {
    const struct {
        const char* withoutIsolation;
        std::string err;
    } rows[] = {
        {"judges without isolation",
         "runner probe: cannot isolate the runs: no sandbox in this test; --no-isolation judges "
         "without isolation\n"},
        {"runs them without",
         "runner probe: cannot isolate the runs: no sandbox in this test; --no-isolation runs them "
         "without\n"},
    };
    for (const auto& row : rows) {
        Harness harness;
        CommandTraits traits = testTraits();
        // Replaces just this text; the rest of the traits stays the same, so the two expected
        // lines differ only in their ends.
        traits.withoutIsolation = row.withoutIsolation;
        Session session(traits, harness.services());
        EXPECT_EQ(harness.run(session,
                              [&] {
                                  // Throws a CommandFailure out of the body, so the return after
                                  // it is not reached and the code is 2.
                                  session.makeSandbox(true);
                                  return ExitCode::Success;
                              }),
                  2);
        EXPECT_EQ(harness.err.str(), row.err);
        // The maker threw before anything was assigned, so the session still holds no sandbox.
        EXPECT_EQ(session.sandbox(), nullptr);
    }
}

TEST(SessionSandbox, AMakerThatGivesNothingIsABug) {
    Harness harness;
    SessionServices services = harness.services();
    // Returns an empty pointer where the harness's maker throws. That breaks what makeSandbox
    // expects of its service, so it ends as a logic error with 70 and not as a CannotRun with 2.
    services.makeSandbox = [](bool, isolation::AccountingChoice) {
        return std::unique_ptr<isolation::Sandbox>();
    };
    Session session(testTraits(), services);
    EXPECT_EQ(harness.run(session,
                          [&] {
                              session.makeSandbox(false);
                              return ExitCode::Success;
                          }),
              70);
    EXPECT_EQ(harness.err.str(),
              "runner probe: internal error: the sandbox maker returned no sandbox\n");
}

TEST(SessionProgress, ShownOnATerminalOnlyAndClearedBeforeAnError) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "no terminal");
        Harness harness;
        SessionServices services = harness.services();
        services.terminal = terminal;
        Session session(testTraits(), services);
        EXPECT_EQ(session.terminal(), terminal);
        EXPECT_EQ(harness.run(session,
                              [&]() -> ExitCode {
                                  // Nothing is written by these calls off a terminal, and then
                                  // clearProgress has nothing to remove either.
                                  session.showProgress("running the solutions: 1 of 4");
                                  session.showProgress("running the solutions: 2 of 4");
                                  // Leaves the second progress line on the screen, so that run has
                                  // to clear it before it reports the error.
                                  throw std::runtime_error("no checker at /b/checker");
                              }),
                  2);
        // Each shown line starts by erasing the row, and the last erase comes from run's
        // clearProgress. The error goes to the other stream and is the same in both cases.
        EXPECT_EQ(harness.out.str(), terminal ? "\r\033[Krunning the solutions: 1 of 4"
                                                "\r\033[Krunning the solutions: 2 of 4\r\033[K"
                                              : "");
        EXPECT_EQ(harness.err.str(), "runner probe: no checker at /b/checker\n");
    }
}

// Off a terminal a line every progressLineInterval seconds, never more often, with an estimate at
// the phase's own pace; on a terminal none of these lines.
TEST(SessionProgress, OffATerminalALineEveryFewSecondsWithWhatIsLeftAndAnEstimate) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "no terminal");
        Harness harness;
        SessionServices services = harness.services();
        services.terminal = terminal;
        // A clock moved by hand. The session reads it as it is made, so the first interval counts
        // from 100.
        double now = 100;
        services.clock = [&now] { return now; };
        Session session(testTraits(), services);
        const std::string selfTests = "running the self-tests";
        const std::string solutions = "running the solutions";
        // No time has passed since the start, so no line is due, but the phase is noted as begun
        // at 100.
        session.logProgress(selfTests, 0, 0);
        now = 106;
        session.logProgress(selfTests, 0, 0);    // due: 6 s since the start
        // Starts the phase at 106 with 0 done. The estimate at 111 is counted from here, although
        // this call writes nothing.
        session.logProgress(solutions, 0, 200);  // the phase starts; not due
        now = 110;
        session.logProgress(solutions, 40, 200);  // 4 s since the last: not due
        // Exactly 5 s after the line at 106: a line is due once the interval is reached, not just
        // when it is exceeded.
        now = 111;
        session.logProgress(solutions, 50, 200);  // 50 in 5 s: 150 left take 15 s
        // 1 s after the last line, so the 60 done do not appear in the output.
        now = 112;
        session.logProgress(solutions, 60, 200);
        now = 200;
        session.logProgress(solutions, 199, 200);  // 199 in 94 s: 1 left takes 0.47 s, shown as 1
        // Long after the last line, so one is due at once. The new phase starts with 3 already
        // done, which leaves no progress to measure a pace by, and the line ends after "0 left".
        now = 900;
        session.logProgress("repeating", 3, 3);  // a new phase: nothing done in it yet
        // Four lines from seven calls off a terminal. On one, the same calls write nothing.
        EXPECT_EQ(harness.out.str(),
                  terminal ? ""
                           : "progress: running the self-tests: still at it\n"
                             "progress: running the solutions: 50 of 200 done, 150 left, about "
                             "15 s more\n"
                             "progress: running the solutions: 199 of 200 done, 1 left, about 1 s "
                             "more\n"
                             "progress: repeating: 3 of 3 done, 0 left\n");
    }
}

TEST(SessionProgress, ClearedOnceAndOnlyWhenShown) {
    Harness harness;
    SessionServices services = harness.services();
    services.terminal = true;
    Session session(testTraits(), services);
    // Nothing has been shown yet, so this writes nothing.
    session.clearProgress();
    session.showProgress("validating");
    session.clearProgress();
    // The line is already gone: clearProgress resets its mark, so a second call does not erase
    // whatever was written since.
    session.clearProgress();
    EXPECT_EQ(harness.out.str(), "\r\033[Kvalidating\r\033[K");
}

TEST(RunsDirectory, MadeBelowTheWorkRootAndRemovedWithItWhenNoOtherSessionIsThere) {
    // Asked for without isolation. It is declared outside the loop because each RunsDirectory
    // keeps a reference to it and uses it in its destructor.
    const std::unique_ptr<isolation::Sandbox> sandbox = isolation::Sandbox::make(false);
    for (const bool otherSession : {false, true}) {
        SCOPED_TRACE(otherSession ? "another session's directory beside it" : "alone");
        ::TemporaryDirectory temporary;
        const std::string workRoot = temporary.file("work");
        // Keeps the work root from being empty. In the other case the work root does not exist
        // yet, and RunsDirectory has to make it.
        if (otherSession) fs::create_directories(workRoot + "/stress-other");
        // Lives outside the block below, so that the path can still be checked after the
        // directory's owner is gone.
        std::string path;
        {
            const RunsDirectory runs(*sandbox, workRoot, "timelimit-");
            path = runs.path();
            EXPECT_EQ(fs::path(path).parent_path(), fs::path(workRoot));
            // The name must begin with the prefix; what follows it is left open.
            EXPECT_EQ(fs::path(path).filename().string().rfind("timelimit-", 0), 0u);
            ASSERT_TRUE(fs::is_directory(path));
            // A file in the directory means that a plain remove would not do: the whole tree must
            // go. The temporary stream is closed at the end of this statement, before the
            // directory is removed.
            std::ofstream(path + "/left-behind") << "bytes";
        }
        EXPECT_FALSE(fs::exists(path));
        // The work root stays exactly when the other session's directory is in it, and goes when
        // this session was alone.
        EXPECT_EQ(fs::exists(workRoot), otherSession);
    }
}

TEST(CommandOptions, TestSelections) {
    // Accepted are a single number or "first-last" in rising or equal order. Signs, spaces, open
    // ends and a third number are refused. Nine digits are still read, ten are not.
    const struct {
        const char* text;
        long first, last;  // 0, 0: refused
    } rows[] = {
        {"7", 7, 7},          {"007", 7, 7},
        {"3-10", 3, 10},      {"5-5", 5, 5},
        {"10-3", 0, 0},       {"", 0, 0},
        {"-3", 0, 0},         {"3-", 0, 0},
        {"3--4", 0, 0},       {"+3", 0, 0},
        {" 3", 0, 0},         {"3-4-5", 0, 0},
        {"1234567890", 0, 0}, {"999999999", 999999999, 999999999},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto range = parseTestRange(row.text);
        // 0 marks a refusal in the table, so no accepted row may start at 0. The test stops on a
        // mismatch, before an empty range could be read.
        ASSERT_EQ(range.has_value(), row.first != 0);
        if (!range) continue;
        EXPECT_EQ(range->first, row.first);
        EXPECT_EQ(range->last, row.last);
        // The text is kept as typed: "007" gives test 7 but is still shown as "007".
        EXPECT_EQ(range->text, row.text);
    }
}

// Parses `arguments` with the command's definition: the misuse's text, empty when accepted.
template <typename Options>
std::string parseInto(Options& options, std::vector<std::string> arguments) {
    CLI::App app;
    // The type of `options` picks the command's definition, so one helper serves them all. The
    // values are written into the caller's object and outlive the app made here.
    defineOptions(app, options);
    arguments.insert(arguments.begin(), "runner");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        // The bare message, without the program's name and usage that Session::run would add
        // around it.
        return error.what();
    }
    return "";
}

TEST(CommandOptions, TheLastOfARepeatedOptionCountsExceptForTheRepeatableOnes) {
    RunOptions run;
    EXPECT_EQ(parseInto(run, {"--jobs", "2", "--jobs", "5", "--solution", "a", "--solution", "b",
                              "--test", "3", "--test", "8-9", "--task-rules", "none"}),
              "");
    // The second --jobs replaces the first, while --solution and --test below collect their values
    // in the order given.
    EXPECT_EQ(run.jobs, 5);
    EXPECT_EQ(run.solutionNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(run.testSelections, (std::vector<std::string>{"3", "8-9"}));
    EXPECT_EQ(run.taskRules, "none");
    // Looks at a fresh object, as `run` has been given "none" above.
    EXPECT_EQ(RunOptions{}.taskRules, "") << "by default, the task rules problem.yaml names";

    StressOptions stress;
    EXPECT_EQ(parseInto(stress, {"--seed", "4294967295", "--seed", "9", "--solution", "x",
                                 "--solution", "y", "--add"}),
              "");
    // The later 9 replaces the first seed; the two names of --solution are both kept.
    EXPECT_EQ(stress.seed, 9u);
    EXPECT_EQ(stress.solutionNames, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(stress.add);

    ExportOptions exported;
    EXPECT_EQ(parseInto(exported, {"--format", "cms", "--format", "domjudge", "--output", "o"}),
              "");
    // --format is repeatable like --solution, so one command line can ask for several formats.
    EXPECT_EQ(exported.formats, (std::vector<std::string>{"cms", "domjudge"}));
    EXPECT_EQ(exported.paths.exportOutput, "o");
}

TEST(CommandOptions, RangesAreCheckedInPlainNumbers) {
    const struct {
        const char* name;
        // A function for each row, because each command has its own type of options and the table
        // needs one common type.
        std::function<std::string()> parse;
        std::string misuse;
    } rows[] = {
        {"run --test reversed",
         [] {
             // A new object for each parse, so no value is left over from another row.
             RunOptions options;
             return parseInto(options, {"--test", "10-3"});
         },
         "--test: \"10-3\" is a reversed range: its first test comes after its last (write 3-10)"},
        {"run --jobs 0",
         [] {
             RunOptions options;
             return parseInto(options, {"--jobs", "0"});
         },
         "--jobs: \"0\" is not a whole number in [1, 1024]"},
        {"timelimit --ceiling 0.05",
         [] {
             TimelimitOptions options;
             return parseInto(options, {"--ceiling", "0.05"});
         },
         "--ceiling: \"0.05\" is not a number of seconds in [0.1, 600]"},
        {"stress --slow-load 100001",
         [] {
             StressOptions options;
             return parseInto(options, {"--slow-load", "100001"});
         },
         "--slow-load: \"100001\" is not a whole number in [1, 100000]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each value but the reversed range lies just outside its limits: 0 below 1, 0.05 below
        // 0.1 and 100001 above 100000. The message must name the option, quote the value as typed
        // and give the range in plain digits. An accepted value would give an empty text and fail
        // here.
        EXPECT_EQ(row.parse(), row.misuse);
    }
}

}  // namespace
}  // namespace runner
