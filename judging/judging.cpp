// Judging one run.
#include "judging/judging.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/directories.h"
#include "host/interrupts.h"
#include "judging/decision.h"
#include "judging/messages.h"

namespace judging {

using isolation::Accounting;
using isolation::Binding;
using host::interruptRequested;
using host::makeTemporaryDirectory;
using host::removeDirectoryTree;
namespace {

namespace fs = std::filesystem;

// In bytes; it caps the line taken from the checker's output, which may be long or have no line
// break.
constexpr std::size_t messageLimit = 300;
// The run's space holds "haul.in" beside what it writes; a few pages more for its directories.
constexpr std::uint64_t spaceSlackBytes = 64u << 10;

// Both figures are used twice, as the limits set by juryProgramLimits and in the texts of
// juryProgramEnd, so a message names the limit that was really in force.
constexpr double juryCpuSeconds = 20;
constexpr double juryWallSeconds = 40;

// Without a line break find returns npos, the largest size, so the minimum picks the 300-byte cap.
// "ok\r\nmore" is cut at index 3 to "ok\r", and the carriage return is then dropped, leaving "ok".
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, std::min(text.find('\n'), messageLimit));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

ProcessLimits juryProgramLimits() {
    ProcessLimits limits;
    limits.cpuSeconds = juryCpuSeconds;
    limits.wallSeconds = juryWallSeconds;
    // The 64-bit operand matters: 2 shifted by 30 is 2147483648, one more than a 32-bit int can
    // hold.
    limits.memoryBytes = std::uint64_t{2} << 30;
    limits.fileSizeBytes = std::uint64_t{16} << 20;
    limits.processes = 16;
    return limits;
}

// The limits named in the texts are the jury's constants, so this suits only a process run under
// juryProgramLimits. An interrupted process gives an empty text; judgeOutput deals with that case
// before it calls here.
std::string juryProgramEnd(const ProcessResult& process) {
    switch (process.termination) {
        case Termination::Exited:
            return messages::exitedWith(process.exitCode);
        case Termination::Signaled:
            // A kill at the memory limit also ends as a signal, so the flag is asked first;
            // otherwise the message would name the signal and hide the cause.
            return process.memoryLimitKilled ? messages::killedAtMemoryLimit()
                                             : signalText(process.signal);
        case Termination::CpuLimit:
            return messages::stoppedAtCpuLimit(juryCpuSeconds);
        case Termination::WallLimit:
            return messages::stoppedAtWallLimit(juryWallSeconds);
        case Termination::StartFailed:
            return process.startError;
        case Termination::Interrupted:
            break;
    }
    return "";
}

namespace {

// The address space is a parameter because it is the one limit that differs between runs: 0 with
// control groups, the memory limit without them, and twice the memory limit in the probe of
// failedForMemory.
ProcessLimits solutionLimits(const JudgeSettings& settings, std::uint64_t addressSpaceBytes) {
    ProcessLimits limits;
    // The run may pass the time limit before it is stopped: with a limit of 2 s and a factor of
    // 1.5 it is stopped at 3 s, and one that ends at 2.4 s is judged by decideRun as finished too
    // late.
    limits.cpuSeconds = settings.timeLimitSeconds * settings.stopFactor;
    limits.wallSeconds = settings.wallLimitSeconds;
    limits.memoryBytes = settings.memoryLimitBytes;
    // Deep recursion is bounded by the memory limit only, whoever started the runner.
    limits.stackBytes = settings.memoryLimitBytes;
    limits.addressSpaceBytes = addressSpaceBytes;
    limits.fileSizeBytes = settings.outputLimitBytes;
    limits.processes = settings.processes;
    return limits;
}

struct Attempt {
    ProcessResult process;
    bool outputLimit = false;  // it filled its space, or a file reached the output limit
    bool inputUnread = false;  // "haul.in" is provably unread: its access time never moved
};

// Whether a run reads its input is seen in the access time of its own copy: set to the epoch
// before the run, any read moves it to now (a relatime or strictatime mount does so when the
// access time is older than the last change). A mount that keeps no access times is found by a
// read of the runner's own, and then nothing is claimed.
constexpr timespec epochAccessTime[2] = {{0, 0}, {0, UTIME_OMIT}};

bool accessTimeIsEpoch(const struct stat& status) {
    return status.st_atim.tv_sec == 0 && status.st_atim.tv_nsec == 0;
}

// Sets the copy's access time to the epoch; false when a read would not move it.
bool markUnread(const std::string& path) {
    if (utimensat(AT_FDCWD, path.c_str(), epochAccessTime, AT_SYMLINK_NOFOLLOW) != 0) return false;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    char byte;
    const bool readable = read(file, &byte, 1) >= 0;
    close(file);
    struct stat status {};
    if (!readable || stat(path.c_str(), &status) != 0 || accessTimeIsEpoch(status)) return false;
    return utimensat(AT_FDCWD, path.c_str(), epochAccessTime, AT_SYMLINK_NOFOLLOW) == 0;
}

// Still the same file, and never read since it was marked. A copy the run removed or replaced
// tells nothing.
bool stillUnread(const std::string& path, ino_t marked) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && status.st_ino == marked &&
           accessTimeIsEpoch(status);
}

// The run's space: a directory holding "box" (its working directory, with "haul.in") and "tmp";
// isolated, a tmpfs of its own.
struct RunSpace {
    // Constructing this only works out paths and touches no file, so judgeOutput can build it
    // again from the run directory to find the output.
    fs::path root, box, temporary;
    explicit RunSpace(const std::string& runDirectory) : root(fs::path(runDirectory) / "space") {
        box = root / "box";
        temporary = root / "tmp";
    }
};

Attempt runSolution(const std::string& solutionPath, const TestCase& test,
                    const std::string& runDirectory, const ProcessLimits& limits,
                    const JudgeSettings& settings) {
    const isolation::Sandbox& sandbox = *settings.sandbox;
    RunSpace space(runDirectory);
    sandbox.removeRunSpace(space.root.string());
    removeDirectoryTree(space.root.string());
    fs::create_directory(space.root);
    std::error_code error;
    std::uint64_t inputBytes = fs::file_size(test.inputPath, error);
    if (error) inputBytes = 0;
    sandbox.makeRunSpace(space.root.string(),
                         settings.outputLimitBytes + inputBytes + spaceSlackBytes);
    fs::create_directory(space.box);
    fs::create_directory(space.temporary);
    fs::permissions(space.temporary, fs::perms::all | fs::perms::sticky_bit);
    const std::string input = (space.box / "haul.in").string();
    fs::copy_file(test.inputPath, input);
    struct stat inputStatus {};
    const bool tracked = markUnread(input) && stat(input.c_str(), &inputStatus) == 0;

    LaunchRequest request;
    request.program = solutionPath;
    request.workingDirectory = space.box.string();
    request.temporaryDirectory = space.temporary.string();
    request.forbidTracing = true;
    Attempt attempt;
    attempt.process = sandbox.run(request, limits);
    attempt.outputLimit = (attempt.process.termination == Termination::Signaled &&
                           attempt.process.signal == SIGXFSZ) ||
                          sandbox.runSpaceFull(space.root.string());
    attempt.inputUnread = tracked && stillUnread(input, inputStatus.st_ino);
    return attempt;
}

// The address space of a memory probe: the machine's memory (at least twice the limit), so that
// only the watch's sampled memory bounds the run.
std::uint64_t probeAddressSpaceBytes(std::uint64_t memoryLimitBytes) {
    long pages = sysconf(_SC_PHYS_PAGES), pageBytes = sysconf(_SC_PAGESIZE);
    std::uint64_t machine =
        pages > 0 && pageBytes > 0 ? static_cast<std::uint64_t>(pages) * pageBytes : 0;
    return std::max(machine, 2 * memoryLimitBytes);
}

// A "haul.out" that is a link, a pipe or a device is no output of the run's own: the checker
// would read whatever it points to, or block on a pipe until its own limit.
bool isOwnPlainFile(const std::string& path, bool& exists) {
    struct stat status {};
    // lstat looks at the name itself and doesn't follow a symbolic link; stat would report on the
    // link's target, and a link to a plain file would pass.
    exists = lstat(path.c_str(), &status) == 0;
    if (!exists) return true;  // missing: the checker's to judge
    // A hard link is a regular file too, so the link count is needed as well: 2 or more means the
    // same file has another name somewhere.
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// Fills in the verdict and message of a record whose run exited cleanly. It relies on the space of
// the last attempt still being there.
void judgeOutput(RunRecord& record, const TestCase& test, const std::string& runDirectory,
                 const JudgeSettings& settings) {
    std::string outputPath = (RunSpace(runDirectory).box / "haul.out").string();
    bool exists = false;
    if (!isOwnPlainFile(outputPath, exists)) {
        record.verdict = Verdict::PresentationError;
        record.message = messages::outputNotPlainFile();
        return;
    }
    // The checker runs as a user of its own: the output is made readable to it, whatever mode
    // the run gave it.
    if (exists) chmod(outputPath.c_str(), 0644);
    // The checker sees exactly its three files, read-only; a missing output stays missing.
    Binding input{test.inputPath, "/judge/input"};
    // Built even when the file is missing, since the checker still gets its path as an argument;
    // only the list of files leaves it out, so the checker finds nothing at that path.
    Binding output{outputPath, "/judge/output"};
    Binding answer{test.answerPath, "/judge/answer"};
    LaunchRequest request;
    request.program = settings.checkerPath;
    const isolation::Sandbox& sandbox = *settings.sandbox;
    // The order of input, output, answer is what a checker relies on. The sandbox turns each
    // binding into the path under which the checker will see that file.
    request.arguments = {sandbox.visiblePath(input), sandbox.visiblePath(output),
                         sandbox.visiblePath(answer)};
    request.files = {input, answer};
    if (exists) request.files.push_back(output);
    request.keepSanitizerOptions = true;
    ProcessResult checker = sandbox.run(request, juryProgramLimits());
    // Taken before the way the checker ended is looked at, so its line is kept with each exit
    // code, including an unexpected one.
    record.message = firstLine(checker.standardOutput);

    // The exit codes a checker answers with. Any other code, such as 3, falls to the last branch
    // as a checker failure. The enum is unscoped so that its values compare directly with the int
    // exit code.
    enum CheckerExit { Accepted = 0, WrongAnswer = 1, WrongFormat = 2 };
    // No verdict is set here: the record keeps the provisional one from judgeRun, so a caller has
    // to look at the interrupted flag before the verdict.
    if (checker.termination == Termination::Interrupted) {
        record.interrupted = true;
    } else if (checker.termination != Termination::Exited) {
        record.verdict = Verdict::CheckerFailure;
        // The old message, the checker's own line, is read as an argument before it is replaced. A
        // checker stopped for CPU time after printing "reading" gives "the checker did not finish:
        // stopped at 20.000 s of CPU time; reading".
        record.message = messages::checkerDidNotFinish(juryProgramEnd(checker), record.message);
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

// Stops reading at the limit, so a huge file without line breaks costs no more than that. A file
// that can't be opened gives an empty string, the same as an empty first line.
std::string firstLineOf(const std::string& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    char c;
    while (line.size() < limit && file.get(c) && c != '\n') line.push_back(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

JudgeSettings judgeSettingsFor(const package::ProblemLimits& limits, const std::string& checkerPath,
                               double wallLimitSeconds) {
    // The stop factor keeps its default, and the wall limit below is worked out from it. The
    // sandbox is still null on return, and judgeRun refuses such settings.
    JudgeSettings settings;
    settings.timeLimitSeconds = limits.timeLimitSeconds;
    // Zero or a negative value asks for the default: a time limit of 2 s and a factor of 1.5 give
    // 2 * 1.5 * 2 = 6 s of real time.
    settings.wallLimitSeconds =
        wallLimitSeconds > 0 ? wallLimitSeconds : 2 * settings.stopFactor * limits.timeLimitSeconds;
    settings.memoryLimitBytes = limits.memoryLimitBytes;
    settings.outputLimitBytes = limits.outputLimitBytes;
    settings.processes = limits.processes;
    settings.checkerPath = checkerPath;
    return settings;
}

RunRecord judgeRun(const std::string& solutionPath, const TestCase& test,
                   const JudgeSettings& settings) {
    if (!settings.sandbox) throw std::logic_error("judgeRun: no sandbox in the judge settings");
    const isolation::Sandbox& sandbox = *settings.sandbox;
    RunRecord record;
    std::string runDirectory = makeTemporaryDirectory(settings.workRoot, "run-");
    struct Cleanup {
        const isolation::Sandbox& sandbox;
        std::string path;
        ~Cleanup() {
            sandbox.removeRunSpace((fs::path(path) / "space").string());
            removeDirectoryTree(path);
        }
    } cleanup{sandbox, runDirectory};

    bool controlGroups = sandbox.accounting() == Accounting::ControlGroups;
    DecisionLimits limits;
    limits.timeLimitSeconds = settings.timeLimitSeconds;
    limits.stopSeconds = settings.timeLimitSeconds * settings.stopFactor;
    limits.wallLimitSeconds = settings.wallLimitSeconds;
    limits.processes = settings.processes;
    limits.controlGroups = controlGroups;
    ProcessLimits processLimits =
        solutionLimits(settings, controlGroups ? 0 : settings.memoryLimitBytes);

    Attempt attempt = runSolution(solutionPath, test, runDirectory, processLimits, settings);
    if (attempt.process.termination == Termination::Interrupted) {
        record.interrupted = true;
        return record;
    }
    Decision decision = decideRun(attempt.process, attempt.outputLimit, limits);
    if (decision.next == NextStep::RunAgainIdle) {
        // Stopped at real time with little CPU time: waiting, or starved by a busy machine. Run
        // again; only a run stopped again is over the limit.
        record.attemptTimes.push_back(attempt.process.wallSeconds);
        Attempt first = attempt;
        attempt = runSolution(solutionPath, test, runDirectory, processLimits, settings);
        if (attempt.process.termination == Termination::Interrupted) {
            record.interrupted = true;
            return record;
        }
        decision = decideRun(attempt.process, attempt.outputLimit, limits, true);
        record.attemptTimes.push_back(attempt.process.termination == Termination::WallLimit
                                          ? attempt.process.wallSeconds
                                          : attempt.process.cpuSeconds);
        // A run again that does far more or far less than the first may have found what the
        // first left: the first, stopped at the limit, counts.
        if (decision.verdict != Verdict::TimeLimit &&
            attemptsDisagree({first.process.cpuSeconds, attempt.process.cpuSeconds})) {
            attempt = first;
            // The message says that the attempts disagree once the run's own notes are in.
            decision = {NextStep::Verdict, Verdict::TimeLimit,
                        messages::stoppedAtWallLimit(limits.wallLimitSeconds)};
            record.attemptsDisagree = true;
        }
    }
    auto recordProcess = [&](const ProcessResult& process) {
        record.cpuSeconds = process.cpuSeconds;
        record.wallSeconds = process.wallSeconds;
        record.memoryBytes = process.peakMemoryBytes;
        record.exitCode = process.exitCode;
        record.signal = process.signal;
        record.standardOutput = process.standardOutput;
        record.standardError = process.standardError;
        record.stoppedAtLimit = process.termination == Termination::CpuLimit ||
                                process.termination == Termination::WallLimit;
        record.timeSeconds = process.termination == Termination::WallLimit ? process.wallSeconds
                                                                           : process.cpuSeconds;
    };
    recordProcess(attempt.process);
    record.verdict = decision.verdict;
    record.message = decision.message;
    switch (decision.next) {
        case NextStep::Verdict:
        case NextStep::RunAgainIdle:
            break;
        case NextStep::ProbeMemory: {
            // Without a control group the address space stands in for the memory limit, so a run
            // that failed may have failed at it: the run is made again where only the watch's
            // sampled memory bounds it, and judged by what that run did (a run killed at the
            // memory limit is a memory-limit run). The record is that run's.
            Attempt probe =
                runSolution(solutionPath, test, runDirectory,
                            solutionLimits(settings, probeAddressSpaceBytes(settings.memoryLimitBytes)),
                            settings);
            if (probe.process.termination == Termination::Interrupted || interruptRequested()) {
                record.interrupted = true;
                break;
            }
            Decision probed = decideRun(probe.process, probe.outputLimit, limits, true);
            recordProcess(probe.process);
            record.verdict = probed.verdict;
            record.message = probed.message;
            if (probed.next == NextStep::CheckOutput)
                judgeOutput(record, test, runDirectory, settings);
            break;
        }
        case NextStep::CheckOutput:
            judgeOutput(record, test, runDirectory, settings);
            break;
    }
    // Only where the missing input may be the cause: an output judged wrong, or a run that
    // went on too long (a program that ended otherwise tells its own cause).
    const bool inputMayExplain = record.verdict == Verdict::WrongAnswer ||
                                 record.verdict == Verdict::PresentationError ||
                                 record.verdict == Verdict::TimeLimit;
    if (attempt.inputUnread && inputMayExplain && !record.interrupted)
        record.message = messages::withInputUnread(record.message);
    if (record.attemptsDisagree) record.message = messages::withAttemptsDisagreeing(record.message);
    return record;
}

}  // namespace judging
