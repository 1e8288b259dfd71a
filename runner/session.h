// What every runner command does around its own work, done once: the command line parsed (--help,
// a misuse), the build brought up to date, the sandbox made, progress shown on a terminal, and
// every way the work can end mapped to one exit code of one table. A command is its options and
// a short body over a Session; the body returns its answer or throws, and Session::run says what
// the throw means.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/interrupts.h"
#include "isolation/sandbox.h"
#include "package/package_layout.h"
#include "runner/build_first.h"

namespace runner {

// The exit codes of every runner command, the one table of them:
//   0   Success        the command's answer is yes: run, the package (or the part run) behaves as
//                      declared; stress, every solution behaved as declared; export, every export
//                      is written; timelimit, problem.yaml's time limit lies in the safe range
//   1   NotAsDeclared  the answer is no, by the package's fault: run, a mismatch; stress, a verdict
//                      a declaration does not permit; export, the package cannot be exported as it
//                      is; timelimit, the declared limit is not safe, or none is
//   2   CannotRun      the command could not do its work: a wrong command line (bad options), no
//                      problem.yaml where it was started, no build, a failed or stale build,
//                      unreadable declarations or test set, a missing program, runs that cannot
//                      be isolated, a report that cannot be written
//   3   SetupFailed    setting up the machine or building failed before the runner ran: the main
//                      job's (scripts/run_package.sh); no runner command returns it
//   70  InternalError  a bug of the runner (a logic error): "internal error" and what failed
//   128 + signal       interrupted by SIGINT, SIGTERM or SIGHUP; every run stopped
enum class ExitCode : int {
    Success = 0,
    NotAsDeclared = 1,
    CannotRun = 2,
    SetupFailed = 3,
    InternalError = 70,
    InterruptedBase = 128,
};

// The process's exit code: `code`, or 128 + `signal` for an interruption.
int exitCodeOf(ExitCode code, int signal = 0);

// What a command is called and how it speaks, for the lines the session writes for it.
struct CommandTraits {
    // "runner", "runner stress": the help's name and the start of every line on standard error.
    std::string program;
    // The usage line written after a misuse.
    std::string usage;
    // What an error of the command's own work means (an exception that is no logic error).
    ExitCode failureCode = ExitCode::CannotRun;
    // After "cannot isolate the runs: WHY": what --no-isolation would do.
    std::string withoutIsolation = "judges without isolation";
    // What an interruption is called, after "PROGRAM: ".
    std::function<std::string(int signal)> interrupted;
};

// A command's end that it chose: the exit code and what to say on standard error (after
// "PROGRAM: "). Thrown by a body, or by the session on its behalf.
class CommandFailure : public std::runtime_error {
  public:
    CommandFailure(ExitCode code, const std::string& what)
        : std::runtime_error(what), code_(code) {}
    ExitCode code() const { return code_; }

  private:
    ExitCode code_;
};

// How a command ended when it did not answer: told to the command's own clean-up (the package
// run writes a report that says why it is incomplete).
struct SessionFailure {
    ExitCode code = ExitCode::CannotRun;
    std::string line;  // the whole line written on standard error
    int signal = 0;    // the interrupting signal, 0 when none
};

// Seconds since some fixed point, on a clock that never goes back.
double steadySeconds();

// Off a terminal, the seconds between progress lines (and before the first).
constexpr double progressLineInterval = 5.0;

// What a session reaches outside the process; the unit tests replace each part.
struct SessionServices {
    std::function<BuildFirstResult(const package::PackageLayout&, int jobs, Judged)> build =
        buildFirst;
    // Why there is no build to judge at all (runner/build_first.h), nothing when there is one.
    std::function<std::optional<std::string>(const package::PackageLayout&, Judged)>
        missingBuild = runner::missingBuild;
    std::function<std::unique_ptr<isolation::Sandbox>(bool isolate, isolation::AccountingChoice)>
        makeSandbox = isolation::Sandbox::make;
    // The signal that interrupted the runner, 0 when none did.
    std::function<int()> interruptSignal = host::interruptSignal;
    std::ostream* out = nullptr;  // standard output when null
    std::ostream* err = nullptr;  // standard error when null
    // Whether standard output is a terminal (progress is shown only there); found when not set.
    std::optional<bool> terminal;
    // Seconds on a clock that never goes back: when a progress line is due off a terminal.
    std::function<double()> clock = steadySeconds;
};

class Session {
  public:
    explicit Session(CommandTraits traits, SessionServices services = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Parses the command line, then runs `body`: its exit code, or the one its failure maps to.
    // --help is answered with exit code 0, a misuse with one line and the usage (CannotRun).
    // A CommandFailure ends with its code and line, an exception that is a logic error (or of no
    // standard type) is a bug (InternalError), any other one is the command's failureCode; any
    // end while an interrupt is pending is the interruption. The failure hook, if set, is called
    // once with what was written.
    int run(CLI::App& app, int argc, char** argv, const std::function<ExitCode()>& body);

    // Called with every failure after its line is written, once the body has ended: the hook
    // holds copies of what it needs, not references into the body.
    void onFailure(std::function<void(const SessionFailure&)> hook);

    // Brings the build up to date (runner/build_first.h); its notes are written on standard
    // error, and no build at all (requireBuild) or one that cannot be judged ends the command
    // (CannotRun).
    void buildFirst(const package::PackageLayout& layout, int jobs,
                    Judged judged = Judged::Everything);

    // Ends the command when there is no build to judge at all, naming the command that makes one
    // (CannotRun): for a command that must know so before it writes anything in the build.
    void requireBuild(const package::PackageLayout& layout, Judged judged = Judged::Everything);

    // Makes the sandbox every run of the command is made in (before any other thread starts);
    // one that cannot be made ends the command (CannotRun, naming --no-isolation).
    const isolation::Sandbox& makeSandbox(
        bool isolate, isolation::AccountingChoice choice = isolation::AccountingChoice::Best);
    // The sandbox made, or null before makeSandbox.
    const isolation::Sandbox* sandbox() const { return sandbox_.get(); }

    // Ends the command with the interruption when the runner was interrupted.
    void stopIfInterrupted() const;

    bool terminal() const { return terminal_; }
    // Replaces the progress line on a terminal (nothing elsewhere).
    void showProgress(const std::string& line);
    // Removes the progress line, if one is shown.
    void clearProgress();
    // Off a terminal, where no line can be replaced: a line "progress: PHASE: ..." on standard
    // output once progressLineInterval has passed since the last one (or the session's start),
    // with what is done, what is left and, once the phase has done some of its work, an estimate
    // of the time left at the phase's pace so far. Nothing on a terminal. `total` 0: a phase not
    // counted in steps.
    void logProgress(const std::string& phase, std::size_t done, std::size_t total);

    std::ostream& out() const { return *out_; }
    // Writes "PROGRAM: what" on standard error.
    void error(const std::string& what) const;
    const CommandTraits& traits() const { return traits_; }

  private:
    SessionFailure failureOf(std::exception_ptr thrown) const;

    CommandTraits traits_;
    SessionServices services_;
    std::ostream* out_;
    std::ostream* err_;
    bool terminal_;
    bool progressShown_ = false;
    // The progress lines off a terminal: when the last was written, and where the phase began.
    double lastProgressLine_ = 0;
    std::string progressPhase_;
    double phaseStart_ = 0;
    std::size_t phaseStartDone_ = 0;
    std::unique_ptr<isolation::Sandbox> sandbox_;
    std::function<void(const SessionFailure&)> onFailure_;
};

// Ends a command started where there is no package, before it writes or builds anything: the
// package's folder (--package, else the working directory) holds no problem.yaml, and none is
// named with --problem (CannotRun, naming --package).
void requirePackageFolder(const package::LayoutOptions& paths);

// A directory of one command's runs below the work root, made at once; when it goes, every
// process the runs left behind is killed and the directory removed (the work root too, when no
// other session is in it).
class RunsDirectory {
  public:
    RunsDirectory(const isolation::Sandbox& sandbox, const std::string& workRoot,
                  const std::string& prefix);
    ~RunsDirectory();
    RunsDirectory(const RunsDirectory&) = delete;
    RunsDirectory& operator=(const RunsDirectory&) = delete;
    const std::string& path() const { return path_; }

  private:
    const isolation::Sandbox& sandbox_;
    std::string workRoot_;
    std::string path_;
};

}  // namespace runner
