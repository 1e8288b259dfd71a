// Runs in one process: the verdict's end of the run thrown and caught, standard output in an
// anonymous file, standard input handed over as the global `stdin`.
#include "fuzz/in_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "reader/in_stream.h"

namespace fuzz {

namespace {

// Thrown where the program's process would have ended after a verdict.
struct RunEnded {
    int exitCode;
};

// Installed by prepare as the run end handler; the exception unwinds the program's frames back to
// runProgram.
void throwRunEnded(int exitCode) { throw RunEnded{exitCode}; }

constexpr std::size_t kRunLength = 4093;  // odd, so runs straddle blocks
// Across two of the reader's 64 KiB blocks, and no further: an expanded input costs its length
// in time, and the edges of longer tokens are the tables' of the validator's tests.
constexpr std::size_t kLongestExpansion = std::size_t{5} << 15;
constexpr unsigned char kRunMarker = 0xFE;
constexpr std::size_t kPipeRoom = std::size_t{1} << 20;

// Set once by prepare, and put back by runWithInput after each run.
std::FILE* originalStdin = nullptr;

// A write may take only part of the bytes, so it repeats until none are left. Returns false when
// the other end is gone or on any other error except an interruption.
bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// The descriptor is returned at offset 0 and belongs to the caller. It closes on exec, so a child
// sees only the copies made for it by dup2.
int anonymousFile(std::string_view bytes) {
    const int descriptor = ::memfd_create("haul-fuzz", MFD_CLOEXEC);
    if (descriptor < 0 || !writeAll(descriptor, bytes) || ::lseek(descriptor, 0, SEEK_SET) != 0) {
        fail("cannot make an anonymous file");
    }
    return descriptor;
}

// Once per process: the verdict throws, a reader gone away is no signal, and standard output
// goes to an anonymous file that each run empties and reads back.
void prepare() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // With the signal ignored, writing to a pipe whose reader has closed returns an error that
    // ends writeAll, where the default action would kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    setRunEndHandler(throwRunEnded);
    originalStdin = stdin;
    const int capture = anonymousFile("");
    // Text already buffered has to reach the old standard output before the descriptor is
    // replaced.
    std::fflush(stdout);
    if (::dup2(capture, STDOUT_FILENO) < 0) fail("cannot capture standard output");
    ::close(capture);
}

void startCapture() {
    std::fflush(stdout);
    std::clearerr(stdout);
    // Truncating does not move the offset; without the seek, the next output would start after a
    // gap of zero bytes.
    if (::ftruncate(STDOUT_FILENO, 0) != 0 || ::lseek(STDOUT_FILENO, 0, SEEK_SET) != 0) {
        fail("cannot empty the captured standard output");
    }
    // Handles left from an earlier run would be stale, and runWithInput later compares
    // inputStream.handle with its own.
    inputStream.handle = nullptr;
    outputStream.handle = nullptr;
    answerStream.handle = nullptr;
}

std::string captured() {
    std::fflush(stdout);
    // Leaves the offset at the end of the file, which startCapture rewinds before the next run.
    // pread takes its own position and does not depend on it.
    const off_t size = ::lseek(STDOUT_FILENO, 0, SEEK_END);
    std::string output(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::size_t done = 0;
    while (done < output.size()) {
        const ssize_t got = ::pread(STDOUT_FILENO, output.data() + done, output.size() - done,
                                    static_cast<off_t>(done));
        if (got <= 0) fail("cannot read the captured standard output");
        done += static_cast<std::size_t>(got);
    }
    return output;
}

// Runs the program; true when it ended through a verdict, which closed the bound handles.
bool runProgram(const std::function<int()>& program, int& exitCode) {
    try {
        exitCode = program();
        return false;
    } catch (const RunEnded& ended) {
        exitCode = ended.exitCode;
        return true;
    }
}

}  // namespace

const char* nameOf(Source source) {
    switch (source) {
        case Source::File:
            return "file";
        case Source::Pipe:
            return "pipe";
        case Source::MemoryStream:
            break;
    }
    return "memory stream";
}

// Opens the bytes as the chosen kind of stream, makes it the global stdin, runs the program and
// collects its output. Not reentrant: stdin, the stream handles and descriptor 1 are shared by the
// whole process.
Run runWithInput(std::string_view bytes, Source source, const std::function<int()>& program) {
    prepare();
    std::FILE* handle = nullptr;
    std::thread feeder;
    // fmemopen may refuse a size of zero, so an empty memory stream is replaced by a pipe that is
    // at its end at once.
    const bool emptyStream = source == Source::MemoryStream && bytes.empty();
    // fmemopen reads this buffer in place, so it has to live until the handle is closed.
    std::string memory;
    if (source == Source::File) {
        handle = ::fdopen(anonymousFile(bytes), "rb");
    } else if (source == Source::Pipe || emptyStream) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) fail("cannot make a pipe");
        if (bytes.size() > 4096) {
            ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(std::min(bytes.size(), kPipeRoom)));
        }
        // The request for more room may be refused, so the real capacity is read back. Input that
        // fits is written in full before anyone reads, without blocking; longer input needs the
        // thread.
        const int room = ::fcntl(ends[1], F_GETPIPE_SZ);
        if (room >= 0 && bytes.size() <= static_cast<std::size_t>(room)) {
            writeAll(ends[1], bytes);
            ::close(ends[1]);
        } else {
            // Fed while it is read; a reader that stops early closes its end, and the write fails.
            feeder = std::thread([bytes, writeEnd = ends[1]] {
                writeAll(writeEnd, bytes);
                ::close(writeEnd);
            });
        }
        handle = ::fdopen(ends[0], "rb");
    } else {
        memory.assign(bytes);
        handle = fmemopen(memory.data(), memory.size(), "rb");
    }
    if (handle == nullptr) fail(std::string("cannot open a ") + nameOf(source));

    startCapture();
    stdin = handle;
    Run run;
    const bool byVerdict = runProgram(program, run.exitCode);
    // A verdict has already closed the handle if it was bound to inputStream, and closing it again
    // would be an error. In every other case it is closed here, which must happen before the join:
    // a feeder blocked on a full pipe ends only when the read end is gone.
    if (!byVerdict || inputStream.handle != handle) std::fclose(handle);
    stdin = originalStdin;
    inputStream.handle = nullptr;
    if (feeder.joinable()) feeder.join();
    run.output = captured();
    return run;
}

// For programs that open their files by path, such as those of NamedBytes; stdin is left as it is.
Run runCaptured(const std::function<int()>& program) {
    prepare();
    startCapture();
    Run run;
    runProgram(program, run.exitCode);
    run.output = captured();
    return run;
}

// The input and output are anonymous files, not pipes, so neither side can block on the other
// however much is written. arguments needs at least one element, and its first is used as a path
// without a search.
ChildRun runChild(const std::vector<std::string>& arguments, std::string_view bytes) {
    prepare();
    const int input = anonymousFile(bytes);
    const int output = anonymousFile("");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    if (spawned != 0) fail("cannot start " + arguments[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) fail("cannot wait for " + arguments[0]);
    }
    ChildRun result;
    result.signalled = WIFSIGNALED(status);
    // Follows the shell's convention: an abort (signal 6) gives 134. A program can also exit with
    // 134 by itself, so signalled tells the two apart.
    result.run.exitCode = result.signalled ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    const off_t size = ::lseek(output, 0, SEEK_END);
    result.run.output.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!result.run.output.empty() &&
        ::pread(output, result.run.output.data(), result.run.output.size(), 0) != size) {
        fail("cannot read the output of " + arguments[0]);
    }
    ::close(output);
    return result;
}

std::string programFromEnvironment(const char* variable) {
    const char* path = std::getenv(variable);
    if (path == nullptr || *path == '\0' || ::access(path, X_OK) != 0) {
        fail(std::string(variable) + " names no program (scripts/fuzz.sh builds it and sets it)");
    }
    return path;
}

// A carriage return goes before every line feed, even one that already has it: "\r\n" becomes
// "\r\r\n".
std::string withCarriageReturns(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size());
    for (const char byte : bytes) {
        if (byte == '\n') result += '\r';
        result += byte;
    }
    return result;
}

// Members are initialised in the order of their declaration, so descriptor_ has to be declared
// before path_. The path works only while this object lives, and each open of it starts at offset
// 0.
NamedBytes::NamedBytes(std::string_view bytes)
    : descriptor_(anonymousFile(bytes)), path_("/proc/self/fd/" + std::to_string(descriptor_)) {}

NamedBytes::~NamedBytes() { ::close(descriptor_); }

std::string expandRuns(std::string_view input) {
    // An empty result tells the caller that there was nothing to expand.
    if (input.find(static_cast<char>(kRunMarker)) == std::string_view::npos) return {};
    std::string expanded;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(input[i]);
        // A marker with no byte after it, or with nothing before it to repeat, is kept as an
        // ordinary byte.
        if (byte == kRunMarker && i + 1 < input.size() && !expanded.empty()) {
            // The byte after the marker picks 1 to 16 units of kRunLength: 0x12 is 18, 18 % 16 + 1
            // is 3, so the previous byte is repeated 12279 times.
            const std::size_t length =
                kRunLength * (static_cast<unsigned char>(input[++i]) % 16u + 1u);
            // A run that would pass the limit is dropped together with its length byte; later,
            // shorter runs may still fit.
            if (expanded.size() + length > kLongestExpansion) continue;
            expanded.append(length, expanded.back());
            continue;
        }
        expanded += static_cast<char>(byte);
    }
    return expanded;
}

std::string shown(std::string_view bytes, std::size_t limit) {
    std::string text = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        // Quotes and backslashes are escaped too, so the shown text can be read back without
        // doubt: a line feed appears as \x0a. The limit counts input bytes, not characters shown.
        if (byte >= 32 && byte < 127 && byte != '"' && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    text += "\"";
    if (bytes.size() > limit) text += "... (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

// Never returns, so callers may go on as if the checked condition held. It writes to stderr
// because standard output may be the capture file.
void fail(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
