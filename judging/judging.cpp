// Judging one run.
#include "judging/judging.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "judging/messages.h"

namespace judging {

using isolation::interruptRequested;
using isolation::runProcess;
namespace {

namespace fs = std::filesystem;

constexpr std::size_t messageLimit = 300;

}  // namespace

ProcessLimits juryProgramLimits() {
    ProcessLimits limits;
    limits.cpuSeconds = 20;
    limits.wallSeconds = 40;
    limits.fileSizeBytes = std::uint64_t{16} << 20;
    return limits;
}

namespace {

ProcessLimits solutionLimits(const JudgeSettings& settings, std::uint64_t addressSpaceBytes) {
    ProcessLimits limits;
    limits.cpuSeconds = settings.timeLimitSeconds * settings.stopFactor;
    limits.wallSeconds = settings.wallLimitSeconds;
    limits.addressSpaceBytes = addressSpaceBytes;
    limits.fileSizeBytes = settings.outputLimitBytes;
    limits.forbidNewProcesses = settings.forbidNewProcesses;
    return limits;
}

struct Attempt {
    ProcessResult process;
    std::string errorText;  // the first line the run wrote on standard error
};

Attempt runSolution(const std::string& solutionPath, const TestCase& test,
                    const std::string& runDirectory, const ProcessLimits& limits) {
    fs::path box = fs::path(runDirectory) / "box";
    fs::remove_all(box);
    fs::create_directory(box);
    fs::copy_file(test.inputPath, box / "haul.in");
    std::string errorPath = (fs::path(runDirectory) / "solution.err").string();
    // An earlier attempt can write beside its box; what it left there is not the runner's file.
    std::error_code ignored;
    fs::remove(errorPath, ignored);

    LaunchRequest request;
    request.program = solutionPath;
    // A Python solution is its source, run by the system's interpreter.
    if (fs::path(solutionPath).extension() == ".py") {
        request.program = "/usr/bin/python3";
        request.arguments = {solutionPath};
    }
    request.workingDirectory = box.string();
    request.standardError = errorPath;
    Attempt attempt;
    attempt.process = runProcess(request, limits);
    if (!fs::is_symlink(errorPath, ignored))
        attempt.errorText = firstLineOf(errorPath, messageLimit);
    return attempt;
}

std::string endText(const Attempt& attempt) {
    const ProcessResult& process = attempt.process;
    std::string text;
    if (process.termination == Termination::Exited) {
        text = messages::exitedWith(process.exitCode);
    } else if (process.signal == SIGXFSZ) {
        text = messages::outputLimitExceeded();
    } else {
        const char* name = sigdescr_np(process.signal);  // unlike strsignal, safe on many threads
        text = messages::killedBySignal(process.signal, name ? name : "");
    }
    if (!attempt.errorText.empty()) text += ": " + attempt.errorText;
    return text;
}

// A failed run is a memory-limit run when the limit is what failed it: run again with twice the
// address space; if that run ends normally, or still fails after holding more than the limit
// in memory, the limit was the cause.
bool failedForMemory(const std::string& solutionPath, const TestCase& test,
                     const std::string& runDirectory, const JudgeSettings& settings) {
    Attempt probe = runSolution(solutionPath, test, runDirectory,
                                solutionLimits(settings, 2 * settings.memoryLimitBytes));
    const ProcessResult& process = probe.process;
    if (process.termination == Termination::Exited && process.exitCode == 0) return true;
    return process.peakMemoryBytes > settings.memoryLimitBytes;
}

// A "haul.out" that is a link, a pipe or a device is no output of the run's own: the checker
// would read whatever it points to, or block on a pipe until its own limit.
bool isOwnPlainFile(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return true;  // missing: the checker's to judge
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

void judgeOutput(RunRecord& record, const TestCase& test, const std::string& runDirectory,
                 const JudgeSettings& settings) {
    std::string outputPath = (fs::path(runDirectory) / "box" / "haul.out").string();
    if (!isOwnPlainFile(outputPath)) {
        record.verdict = Verdict::PresentationError;
        record.message = messages::outputNotPlainFile();
        return;
    }
    fs::path verdictPath = fs::path(runDirectory) / "checker.out";
    std::error_code ignored;
    fs::remove(verdictPath, ignored);  // the run may have put something there
    LaunchRequest request;
    request.program = settings.checkerPath;
    request.arguments = {test.inputPath, outputPath, test.answerPath};
    request.workingDirectory = runDirectory;
    request.standardOutput = verdictPath.string();
    ProcessResult checker = runProcess(request, juryProgramLimits());
    record.message = firstLineOf(verdictPath.string(), messageLimit);

    enum CheckerExit { Accepted = 0, WrongAnswer = 1, WrongFormat = 2 };
    if (checker.termination == Termination::Interrupted) {
        record.interrupted = true;
    } else if (checker.termination != Termination::Exited) {
        record.verdict = Verdict::CheckerFailure;
        record.message = messages::checkerDidNotFinish(record.message);
    } else if (checker.exitCode == Accepted) {
        record.verdict = Verdict::Accepted;
    } else if (checker.exitCode == WrongAnswer) {
        record.verdict = Verdict::WrongAnswer;
    } else if (checker.exitCode == WrongFormat) {
        record.verdict = Verdict::PresentationError;
    } else {
        record.verdict = Verdict::CheckerFailure;
    }
}

}  // namespace

std::string makeTemporaryDirectory(const std::string& parent, const std::string& prefix) {
    std::string pattern = (fs::path(parent) / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error(messages::cannotMakeDirectory(parent, strerror(errno)));
    }
    return pattern;
}

void removeDirectoryTree(const std::string& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (!error) return;
    // A run may have taken the write or search permission from its own folders.
    for (auto entry = fs::recursive_directory_iterator(
             path, fs::directory_options::skip_permission_denied, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_directory(error))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path, error);
}

std::string firstLineOf(const std::string& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    char c;
    while (line.size() < limit && file.get(c) && c != '\n') line.push_back(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

RunRecord judgeRun(const std::string& solutionPath, const TestCase& test,
                   const JudgeSettings& settings) {
    RunRecord record;
    std::string runDirectory = makeTemporaryDirectory(settings.workRoot, "run-");
    struct Cleanup {
        std::string path;
        ~Cleanup() { removeDirectoryTree(path); }
    } cleanup{runDirectory};

    Attempt attempt = runSolution(solutionPath, test, runDirectory,
                                  solutionLimits(settings, settings.memoryLimitBytes));
    const ProcessResult& process = attempt.process;
    record.cpuSeconds = process.cpuSeconds;
    record.wallSeconds = process.wallSeconds;
    record.memoryBytes = process.peakMemoryBytes;
    record.exitCode = process.exitCode;
    record.signal = process.signal;
    record.stoppedAtLimit = process.termination == Termination::CpuLimit ||
                            process.termination == Termination::WallLimit;
    record.timeSeconds =
        process.termination == Termination::WallLimit ? process.wallSeconds : process.cpuSeconds;

    switch (process.termination) {
        case Termination::Interrupted:
            record.interrupted = true;
            return record;
        case Termination::StartFailed:
            record.verdict = Verdict::RuntimeError;
            record.message = process.startError;
            return record;
        case Termination::CpuLimit:
            record.verdict = Verdict::TimeLimit;
            record.message =
                messages::stoppedAtCpuLimit(settings.timeLimitSeconds * settings.stopFactor);
            return record;
        case Termination::WallLimit:
            record.verdict = Verdict::TimeLimit;
            record.message = messages::stoppedAtWallLimit(settings.wallLimitSeconds);
            return record;
        case Termination::Exited:
        case Termination::Signaled:
            break;
    }
    if (record.cpuSeconds > settings.timeLimitSeconds) {
        record.verdict = Verdict::TimeLimit;
        record.message = messages::overTimeLimit();
        return record;
    }
    bool failed = process.termination == Termination::Signaled || process.exitCode != 0;
    if (failed) {
        record.message = endText(attempt);
        bool memory = process.peakMemoryBytes > settings.memoryLimitBytes ||
                      (process.signal != SIGXFSZ &&
                       failedForMemory(solutionPath, test, runDirectory, settings));
        record.verdict = memory ? Verdict::MemoryLimit : Verdict::RuntimeError;
        if (interruptRequested()) record.interrupted = true;
        return record;
    }
    judgeOutput(record, test, runDirectory, settings);
    return record;
}

}  // namespace judging
