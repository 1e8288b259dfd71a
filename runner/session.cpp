// The command session: one way to parse, build, isolate, show progress and end for every command.
#include "runner/session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>

#include "host/directories.h"
#include "judging/judging.h"
#include "runner/messages.h"

// The texts only the session writes.
namespace runner::messages {
namespace {

// `withoutIsolation`: what --no-isolation would do instead.
std::string cannotIsolate(const std::string& why, const std::string& withoutIsolation) {
    // `withoutIsolation` follows the option's name directly, so it has to be a verb phrase:
    // "judges without isolation" gives "...; --no-isolation judges without isolation".
    return "cannot isolate the runs: " + why + "; --no-isolation " + withoutIsolation;
}
// A bug of the runner, not a fault of the package or the machine.
std::string internalError(const std::string& what) { return "internal error: " + what; }
const char* unknownException() { return "an exception of no standard type"; }
std::string noteText(const std::string& what) { return "note: " + what; }

// "about 2 min 5 s", "about 40 s": whole seconds, rounded up.
std::string durationText(double seconds) {
    // Rounding up comes before the split into minutes, so 59.2 becomes 60 and reads "about 1 min 0
    // s", and 0.47 reads "about 1 s". A negative time counts as 0.
    const long whole = static_cast<long>(std::ceil(std::max(seconds, 0.0)));
    if (whole < 60) return "about " + std::to_string(whole) + " s";
    return "about " + std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}
// "progress: running the solutions: 120 of 3280 done, 3160 left, about 2 min 5 s more".
std::string progressLine(const std::string& phase, std::size_t done, std::size_t total,
                         const std::optional<double>& secondsLeft) {
    std::string line = "progress: " + phase;
    if (total == 0) return line + ": still at it";
    // The counts are unsigned: without the min, a `done` above `total` would wrap to a huge number
    // left. 5 of 3 gives "0 left".
    line += ": " + std::to_string(done) + " of " + std::to_string(total) + " done, " +
            std::to_string(total - std::min(done, total)) + " left";
    return line + (secondsLeft ? ", " + durationText(*secondsLeft) + " more" : "");
}

std::string noProblemYaml(const std::string& folder) {
    return folder + " has no problem.yaml: run from the package's folder or name it with "
                    "--package DIR";
}

}  // namespace
}  // namespace runner::messages

namespace runner {

namespace fs = std::filesystem;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int exitCodeOf(ExitCode code, int signal) {
    // Signal 2 gives 130 and signal 15 gives 143; with any other code `signal` is ignored.
    if (code == ExitCode::InterruptedBase) return static_cast<int>(code) + signal;
    return static_cast<int>(code);
}

// The initializers read the member `services_`, as the parameter has been moved from by then.
// `services_` is declared before the members that use it and must stay so. Reading the clock here
// makes the first progress line wait a whole interval.
Session::Session(CommandTraits traits, SessionServices services)
    : traits_(std::move(traits)),
      services_(std::move(services)),
      out_(services_.out ? services_.out : &std::cout),
      err_(services_.err ? services_.err : &std::cerr),
      terminal_(services_.terminal ? *services_.terminal : isatty(STDOUT_FILENO) == 1),
      lastProgressLine_(services_.clock()) {}

Session::~Session() = default;

void Session::onFailure(std::function<void(const SessionFailure&)> hook) {
    onFailure_ = std::move(hook);
}

int Session::run(CLI::App& app, int argc, char** argv, const std::function<ExitCode()>& body) {
    try {
        // CLI11's CallForHelp derives from ParseError, so it has to be caught first, or --help
        // would be answered as a misuse. Neither answer reaches the failure hook.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        *out_ << app.help() << std::flush;
        return exitCodeOf(ExitCode::Success);
    } catch (const CLI::ParseError& misuse) {
        *err_ << traits_.program << ": " << misuse.what() << "\n" << traits_.usage << "\n";
        return exitCodeOf(ExitCode::CannotRun);
    }
    // A second try block, so that what the body throws goes through failureOf and is not taken for
    // a misuse of the command line.
    try {
        return exitCodeOf(body());
    } catch (...) {
        const SessionFailure failure = failureOf(std::current_exception());
        // The progress line goes first, or the error would be written onto the same terminal row.
        clearProgress();
        *err_ << failure.line << "\n" << std::flush;
        if (onFailure_) onFailure_(failure);
        return exitCodeOf(failure.code, failure.signal);
    }
}

// Turns the caught exception into an exit code and a full line. Rethrowing it here lets the catch
// clauses choose by type, from the most specific to the most general.
SessionFailure Session::failureOf(std::exception_ptr thrown) const {
    const auto lineOf = [this](const std::string& what) { return traits_.program + ": " + what; };
    // Whatever broke while an interrupt was pending is the interruption's doing.
    if (const int signal = services_.interruptSignal()) {
        return {ExitCode::InterruptedBase, lineOf(traits_.interrupted(signal)), signal};
    }
    try {
        // CommandFailure is a runtime_error, so its clause must stand before the one for
        // std::exception, or its own code would be lost to `failureCode`. The same order keeps a
        // logic_error, such as out_of_range, apart from ordinary errors.
        std::rethrow_exception(thrown);
    } catch (const CommandFailure& failure) {
        return {failure.code(), lineOf(failure.what()), 0};
    } catch (const std::logic_error& bug) {
        return {ExitCode::InternalError, lineOf(messages::internalError(bug.what())), 0};
    } catch (const std::exception& error) {
        return {traits_.failureCode, lineOf(error.what()), 0};
    } catch (...) {
        return {ExitCode::InternalError,
                lineOf(messages::internalError(messages::unknownException())), 0};
    }
}

void Session::buildFirst(const package::PackageLayout& layout, int jobs, Judged judged) {
    // Throws before the build service is called when there is nothing to judge.
    requireBuild(layout, judged);
    const BuildFirstResult built = services_.build(layout, jobs, judged);
    // Notes are written before the problem is thrown, so they are seen even when the build failed.
    for (const std::string& note : built.notes) error(messages::noteText(note));
    if (!built.problem.empty()) throw CommandFailure(ExitCode::CannotRun, built.problem);
}

void Session::requireBuild(const package::PackageLayout& layout, Judged judged) {
    if (std::optional<std::string> missing = services_.missingBuild(layout, judged))
        throw CommandFailure(ExitCode::CannotRun, *missing);
}

const isolation::Sandbox& Session::makeSandbox(bool isolate, isolation::AccountingChoice choice) {
    try {
        // The session owns the sandbox; the returned reference lasts until the session ends or
        // makes another. An exception other than SandboxError passes through to run.
        sandbox_ = services_.makeSandbox(isolate, choice);
    } catch (const isolation::SandboxError& why) {
        throw CommandFailure(ExitCode::CannotRun,
                             messages::cannotIsolate(why.what(), traits_.withoutIsolation));
    }
    if (!sandbox_) throw std::logic_error("the sandbox maker returned no sandbox");
    return *sandbox_;
}

void Session::stopIfInterrupted() const {
    // The throw unwinds the body. The exception carries no signal number: failureOf asks for the
    // signal again and adds it to the exit code.
    if (const int signal = services_.interruptSignal()) {
        throw CommandFailure(ExitCode::InterruptedBase, traits_.interrupted(signal));
    }
}

void Session::showProgress(const std::string& line) {
    if (!terminal_) return;
    *out_ << "\r\033[K" << line << std::flush;
    progressShown_ = true;
}

void Session::logProgress(const std::string& phase, std::size_t done, std::size_t total) {
    if (terminal_) return;
    const double now = services_.clock();
    // A new phase is noted before the interval check, so its pace counts from its real start even
    // when no line is due then.
    if (phase != progressPhase_) {
        progressPhase_ = phase;
        phaseStart_ = now;
        phaseStartDone_ = done;
    }
    // The interval runs across phases: a new phase does not bring the next line forward.
    if (now - lastProgressLine_ < progressLineInterval) return;
    lastProgressLine_ = now;
    std::optional<double> secondsLeft;
    // These conditions keep the pace above zero, the division defined and the unsigned subtraction
    // from wrapping. Without them there is no estimate.
    if (total > 0 && done > phaseStartDone_ && done <= total && now > phaseStart_) {
        // Work done before the phase was first seen is left out: 50 steps in 5 s is a pace of 10,
        // so 150 left take 15 s.
        const double pace = static_cast<double>(done - phaseStartDone_) / (now - phaseStart_);
        secondsLeft = static_cast<double>(total - done) / pace;
    }
    *out_ << messages::progressLine(phase, done, total, secondsLeft) << "\n" << std::flush;
}

void Session::clearProgress() {
    if (!progressShown_) return;
    *out_ << "\r\033[K" << std::flush;
    progressShown_ = false;
}

void Session::error(const std::string& what) const {
    *err_ << traits_.program << ": " << what << "\n" << std::flush;
}

void requirePackageFolder(const package::LayoutOptions& paths) {
    if (!paths.problem.empty()) return;  // named on its own: its reader says what is wrong
    std::error_code error;
    const fs::path folder = fs::absolute(paths.packageRoot, error).lexically_normal();
    // A path that cannot be examined counts as having no problem.yaml, since the error_code
    // overload returns false.
    if (fs::is_regular_file(folder / "problem.yaml", error)) return;
    std::string shown = folder.string();
    // Normalizing "/a/." leaves "/a/"; the slash is dropped for the message, but a bare "/" is
    // kept.
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    throw CommandFailure(ExitCode::CannotRun, messages::noProblemYaml(shown));
}

RunsDirectory::RunsDirectory(const isolation::Sandbox& sandbox, const std::string& workRoot,
                             const std::string& prefix)
    : sandbox_(sandbox), workRoot_(workRoot) {
    // A work root that already exists is no error, so several sessions can share one.
    fs::create_directories(workRoot_);
    path_ = host::makeTemporaryDirectory(workRoot_, prefix);
}

RunsDirectory::~RunsDirectory() {
    // Processes are killed before the tree is removed, so they cannot go on writing into it.
    // `sandbox_` is a reference: the sandbox must outlive this object.
    sandbox_.killStrayDescendants();
    host::removeDirectoryTree(path_);
    std::error_code error;
    // The error_code overload does not throw when the directory is not empty, which matters in a
    // destructor.
    fs::remove(workRoot_, error);  // only when no one else's session is in it
}

}  // namespace runner
