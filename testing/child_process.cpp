// Child processes for the tests of every folder, through fork and exec.
#include "testing/child_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "package/file_bytes.h"

namespace {

// Starts programs with fork and execv and collects how they ended and what they wrote. The parent
// prepares paths, input and arguments before the fork, the child redirects its standard streams
// and execs, and the parent then gathers the result. runChild reads the output from files once the
// child has ended, while runChildOnTerminal reads it from a pseudo-terminal as it arrives. A
// failed open, chdir, setrlimit or exec in the child shows up as this exit code, not as an
// exception, and looks the same as a program that itself exits with 127.
constexpr int kExecFailed = 127;

// The pointers lead into the caller's strings, so program and arguments must stay alive and
// unchanged until the exec. The casts are there because execv takes pointers to non-const
// characters, though it does not write through them.
std::vector<char*> argumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> vector;
    vector.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the arguments by this null pointer.
    vector.push_back(nullptr);
    return vector;
}

// For use in the child after the fork. It leaves through _exit, which skips the exit handlers and
// stdio buffers copied from the parent; exit would run and flush them a second time.
int openOrDie(const std::string& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags, 0644);
    if (descriptor < 0) _exit(kExecFailed);
    return descriptor;
}

// Waits for the child and records how it ended in the result.
void waitForEnd(pid_t child, ChildResult& result) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signalNumber = WTERMSIG(status);
        // The shell's convention: a child ended by SIGKILL, signal 9, gives 137. A program that
        // exits with 137 by itself leaves signalNumber at 0.
        result.exitCode = 128 + result.signalNumber;
    }
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
    // mkdtemp overwrites the six X characters in place, so it needs a string of its own that it
    // may change.
    std::string pattern = (std::filesystem::temp_directory_path() / "haul-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // With an error code a failed removal is dropped; an exception leaving a destructor would end
    // the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TemporaryDirectory::write(const std::string& name, const std::string& bytes) const {
    std::ofstream file(this->file(name), std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + this->file(name));
}

std::string readWholeFile(const std::string& path) { return package::readWholeFile(path); }

ChildResult runChild(const std::string& givenProgram, const std::vector<std::string>& arguments,
                     const std::string& input, const ChildOptions& options) {
    // The child starts in the temporary directory, so a relative path would no longer resolve.
    const std::string program = std::filesystem::absolute(givenProgram).string();
    TemporaryDirectory directory;
    const std::string inputPath = directory.file("stdin");
    const std::string outputPath = directory.file("stdout");
    const std::string errorPath = directory.file("stderr");
    std::vector<char*> argv = argumentVector(program, arguments);
    int toChild[2] = {-1, -1};
    if (options.inputThroughPipe) {
        if (::pipe(toChild) != 0) throw std::runtime_error("pipe failed");
    } else {
        directory.write("stdin", input);
    }

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const std::string& workingDirectory =
            options.workingDirectory.empty() ? directory.path() : options.workingDirectory;
        if (::chdir(workingDirectory.c_str()) != 0) _exit(kExecFailed);
        if (options.inputThroughPipe) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::close(toChild[0]);
            ::close(toChild[1]);
        } else {
            ::dup2(openOrDie(inputPath, O_RDONLY), STDIN_FILENO);
        }
        ::dup2(openOrDie(outputPath, O_WRONLY | O_CREAT | O_TRUNC), STDOUT_FILENO);
        ::dup2(openOrDie(errorPath, O_WRONLY | O_CREAT | O_TRUNC), STDERR_FILENO);
        // The limit outlasts the exec. Setting the soft and the hard value alike keeps an
        // unprivileged program from raising it again.
        if (options.addressSpaceLimit != 0) {
            const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(kExecFailed);
        }
        ::execv(program.c_str(), argv.data());
        _exit(kExecFailed);
    }
    // The parent closes its read end first: if it stayed open, a child that left early would not
    // break the pipe, and a write to the full pipe would block for good. Closing the write end
    // afterwards gives the child its end of file.
    if (options.inputThroughPipe) {
        ::close(toChild[0]);
        // The child may stop reading early; its leaving must not end this process.
        const auto previous = ::signal(SIGPIPE, SIG_IGN);
        std::size_t written = 0;
        while (written < input.size()) {
            const ssize_t put = ::write(toChild[1], input.data() + written, input.size() - written);
            // A write may take only part of the bytes, so the loop goes on from where it stopped.
            // An interrupted write is repeated; another error, such as EPIPE, drops the rest of
            // the input without failing the run.
            if (put > 0) {
                written += static_cast<std::size_t>(put);
            } else if (put < 0 && errno != EINTR) {
                break;
            }
        }
        ::close(toChild[1]);
        ::signal(SIGPIPE, previous);
    }
    ChildResult result;
    waitForEnd(child, result);
    result.output = readWholeFile(outputPath);
    result.errors = readWholeFile(errorPath);
    return result;
}

bool terminalsAvailable() {
    int master = -1;
    int terminal = -1;
    if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) return false;
    ::close(master);
    ::close(terminal);
    return true;
}

// Unlike runChild, this leaves the child in the caller's working directory, so a relative program
// path still resolves.
ChildResult runChildOnTerminal(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& input) {
    TemporaryDirectory directory;
    directory.write("stdin", input);
    const std::string inputPath = directory.file("stdin");
    std::vector<char*> argv = argumentVector(program, arguments);

    int master = -1;
    int terminal = -1;
    if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // Raw mode is set before the fork so that it covers the first byte; otherwise the terminal
    // could turn LF into CR LF.
    termios raw{};
    ::tcgetattr(terminal, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(terminal, TCSANOW, &raw);

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(master);
        ::dup2(openOrDie(inputPath, O_RDONLY), STDIN_FILENO);
        ::dup2(terminal, STDOUT_FILENO);
        ::dup2(openOrDie("/dev/null", O_WRONLY), STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        _exit(kExecFailed);
    }
    ::close(terminal);
    ChildResult result;
    char block[4096];
    // Reading comes before waiting, since a child that fills the terminal's buffer would block and
    // never end. The loop can finish because the parent has closed its own copy of the terminal.
    for (;;) {
        const ssize_t got = ::read(master, block, sizeof block);
        if (got > 0) {
            result.output.append(block, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the child has closed the terminal
        }
    }
    ::close(master);
    waitForEnd(child, result);
    return result;
}
