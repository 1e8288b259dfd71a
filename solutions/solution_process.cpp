// Process and scratch-directory plumbing for running solution programs in tests.
#include "solutions/solution_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace solutions {

const std::vector<SolutionProgram>& allSolutionPrograms() {
    static const std::vector<SolutionProgram> programs = {
        {"haul_qz_ok", HAUL_QZ_OK_PATH},
        {"haul_qz", HAUL_QZ_PATH},
        {"haul_brute_swapped", HAUL_BRUTE_SWAPPED_PATH},
        {"haul_scan", HAUL_SCAN_PATH},
        {"haul_scan_floor", HAUL_SCAN_FLOOR_PATH},
        {"haul_scan_trunc", HAUL_SCAN_TRUNC_PATH},
        {"haul_greedy_roundup", HAUL_GREEDY_ROUNDUP_PATH},
        {"haul_greedy", HAUL_GREEDY_PATH},
    };
    return programs;
}

const SolutionProgram& solutionProgram(const std::string& name) {
    for (const SolutionProgram& program : allSolutionPrograms()) {
        if (program.name == name) return program;
    }
    throw std::invalid_argument("no solution program named " + name);
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "haul-solution-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory: " +
                                 std::string(std::strerror(errno)));
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream file(pathOf(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) throw std::runtime_error("cannot write " + pathOf(name));
}

std::optional<std::string> ScratchDirectory::readFile(const std::string& name) const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(pathOf(name), error)) return std::nullopt;
    std::ifstream file(pathOf(name), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

ProcessEnd runProcess(const std::vector<std::string>& arguments, const std::string& directory) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int errorPipe[2];
    if (pipe(errorPipe) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull < 0 || chdir(directory.c_str()) != 0) _exit(127);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(errorPipe[1], STDERR_FILENO);
        close(errorPipe[0]);
        close(errorPipe[1]);
        close(devNull);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(errorPipe[1]);

    ProcessEnd end;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(errorPipe[0], buffer, sizeof buffer);
        if (got > 0) {
            end.errorText.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(errorPipe[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signalNumber = WTERMSIG(status);
    }
    return end;
}

SolutionRun runSolution(const std::string& programPath, const std::string& testBytes) {
    ScratchDirectory directory;
    directory.writeFile("haul.in", testBytes);
    SolutionRun run;
    run.end = runProcess({programPath}, directory.path());
    run.answer = directory.readFile("haul.out");
    return run;
}

std::optional<CarrierPair> parseAnswerLine(const std::string& answer) {
    // Exactly "<integer> <integer>\n": no other blank, no sign but a leading minus.
    std::size_t at = 0;
    auto readInteger = [&](long long& value) {
        const std::size_t start = at;
        if (at < answer.size() && answer[at] == '-') ++at;
        const std::size_t digitsStart = at;
        while (at < answer.size() && answer[at] >= '0' && answer[at] <= '9') ++at;
        if (at == digitsStart || at - digitsStart > 18) return false;
        value = std::stoll(answer.substr(start, at - start));
        return true;
    };
    CarrierPair pair;
    if (!readInteger(pair.large) || at >= answer.size() || answer[at] != ' ') return std::nullopt;
    ++at;
    if (!readInteger(pair.small) || at + 1 != answer.size() || answer[at] != '\n') {
        return std::nullopt;
    }
    return pair;
}

}  // namespace solutions
