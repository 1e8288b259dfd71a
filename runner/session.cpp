// The command session: one way to parse, build, isolate, show progress and end for every command.
#include "host/directories.h"
#include "runner/session.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "judging/judging.h"
#include "runner/messages.h"

// The texts only the session writes.
namespace runner::messages {
namespace {

// `withoutIsolation`: what --no-isolation would do instead.
std::string cannotIsolate(const std::string& why, const std::string& withoutIsolation) {
    return "cannot isolate the runs: " + why + "; --no-isolation " + withoutIsolation;
}
// A bug of the runner, not a fault of the package or the machine.
std::string internalError(const std::string& what) { return "internal error: " + what; }
const char* unknownException() { return "an exception of no standard type"; }
std::string noteText(const std::string& what) { return "note: " + what; }

}  // namespace
}  // namespace runner::messages

namespace runner {

namespace fs = std::filesystem;

int exitCodeOf(ExitCode code, int signal) {
    if (code == ExitCode::InterruptedBase) return static_cast<int>(code) + signal;
    return static_cast<int>(code);
}

Session::Session(CommandSpec spec, SessionServices services)
    : spec_(std::move(spec)),
      services_(std::move(services)),
      out_(services_.out ? services_.out : &std::cout),
      err_(services_.err ? services_.err : &std::cerr),
      terminal_(services_.terminal ? *services_.terminal : isatty(STDOUT_FILENO) == 1) {}

Session::~Session() = default;

void Session::onFailure(std::function<void(const SessionFailure&)> hook) {
    onFailure_ = std::move(hook);
}

int Session::run(CLI::App& app, int argc, char** argv, const std::function<ExitCode()>& body) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        *out_ << app.help() << std::flush;
        return exitCodeOf(ExitCode::Success);
    } catch (const CLI::ParseError& misuse) {
        *err_ << spec_.program << ": " << misuse.what() << "\n" << spec_.usage << "\n";
        return exitCodeOf(ExitCode::CannotRun);
    }
    try {
        return exitCodeOf(body());
    } catch (...) {
        const SessionFailure failure = failureOf(std::current_exception());
        clearProgress();
        *err_ << failure.line << "\n" << std::flush;
        if (onFailure_) onFailure_(failure);
        return exitCodeOf(failure.code, failure.signal);
    }
}

SessionFailure Session::failureOf(std::exception_ptr thrown) const {
    const auto lineOf = [this](const std::string& what) { return spec_.program + ": " + what; };
    // Whatever broke while an interrupt was pending is the interruption's doing.
    if (const int signal = services_.interruptSignal()) {
        return {ExitCode::InterruptedBase, lineOf(spec_.interrupted(signal)), signal};
    }
    try {
        std::rethrow_exception(thrown);
    } catch (const CommandFailure& failure) {
        return {failure.code(), lineOf(failure.what()), 0};
    } catch (const std::logic_error& bug) {
        return {ExitCode::InternalError, lineOf(messages::internalError(bug.what())), 0};
    } catch (const std::exception& error) {
        return {spec_.failureCode, lineOf(error.what()), 0};
    } catch (...) {
        return {ExitCode::InternalError,
                lineOf(messages::internalError(messages::unknownException())), 0};
    }
}

void Session::buildFirst(const package::PackageLayout& layout, int jobs, Judged judged) {
    const BuildFirstResult built = services_.build(layout, jobs, judged);
    for (const std::string& note : built.notes) error(messages::noteText(note));
    if (!built.problem.empty()) throw CommandFailure(ExitCode::CannotRun, built.problem);
}

const isolation::Sandbox& Session::makeSandbox(bool isolate, isolation::AccountingChoice choice) {
    try {
        sandbox_ = services_.makeSandbox(isolate, choice);
    } catch (const isolation::SandboxError& why) {
        throw CommandFailure(ExitCode::CannotRun,
                             messages::cannotIsolate(why.what(), spec_.withoutIsolation));
    }
    if (!sandbox_) throw std::logic_error("the sandbox maker returned no sandbox");
    return *sandbox_;
}

void Session::stopIfInterrupted() const {
    if (const int signal = services_.interruptSignal()) {
        throw CommandFailure(ExitCode::InterruptedBase, spec_.interrupted(signal));
    }
}

void Session::showProgress(const std::string& line) {
    if (!terminal_) return;
    *out_ << "\r\033[K" << line << std::flush;
    progressShown_ = true;
}

void Session::clearProgress() {
    if (!progressShown_) return;
    *out_ << "\r\033[K" << std::flush;
    progressShown_ = false;
}

void Session::error(const std::string& what) const {
    *err_ << spec_.program << ": " << what << "\n" << std::flush;
}

RunsDirectory::RunsDirectory(const isolation::Sandbox& sandbox, const std::string& workRoot,
                             const std::string& prefix)
    : sandbox_(sandbox), workRoot_(workRoot) {
    fs::create_directories(workRoot_);
    path_ = host::makeTemporaryDirectory(workRoot_, prefix);
}

RunsDirectory::~RunsDirectory() {
    sandbox_.killStrayDescendants();
    host::removeDirectoryTree(path_);
    std::error_code error;
    fs::remove(workRoot_, error);  // only when no one else's session is in it
}

}  // namespace runner
