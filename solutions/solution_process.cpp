// Solution runs in a directory of their own, and the reading of how they ended and what they
// answered.
#include "solutions/solution_process.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace solutions {

const std::vector<SolutionProgram>& allSolutionPrograms() {
    // Built on the first call and not changed afterwards, so references into it stay valid for
    // later callers.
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
    // An unknown name throws, which GoogleTest reports as a failure of the running test.
    throw std::invalid_argument("no solution program named " + name);
}

ProcessEnd processEnd(const ChildResult& result) {
    ProcessEnd end;
    end.errorText = result.errors;
    // A signal takes precedence over an exit code. With neither, the defaults stand: exited false,
    // exitCode -1, signalNumber 0.
    if (result.signalNumber != 0) {
        end.signalNumber = result.signalNumber;
    } else if (result.exitCode >= 0) {
        end.exited = true;
        end.exitCode = result.exitCode;
    }
    return end;
}

ProcessEnd runProcess(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory) {
    ChildOptions options;
    options.workingDirectory = directory;
    return processEnd(runChild(program, arguments, "", options));
}

std::optional<std::string> readFileIfPresent(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw: a missing path, a directory or a failed query all
    // count as no file.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return readWholeFile(path);
}

SolutionRun runSolution(const std::string& programPath, const std::string& testBytes) {
    TemporaryDirectory directory;
    directory.write("haul.in", testBytes);
    SolutionRun run;
    // The answer must be read after this call and while directory is alive. A new directory per
    // run keeps an earlier "haul.out" from passing as this one.
    run.end = runProcess(programPath, {}, directory.path());
    run.answer = readFileIfPresent(directory.file("haul.out"));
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
        // A lone minus fails here. At most 18 digits, leading zeros included, keep the value
        // within long long, so stoll cannot throw.
        if (at == digitsStart || at - digitsStart > 18) return false;
        value = std::stoll(answer.substr(start, at - start));
        return true;
    };
    CarrierPair pair;
    if (!readInteger(pair.large) || at >= answer.size() || answer[at] != ' ') return std::nullopt;
    ++at;
    // Testing the length first keeps answer[at] in range. For "0 13\n" at is 4 and the size 5; "0
    // 13\r\n" has size 6 and is refused.
    if (!readInteger(pair.small) || at + 1 != answer.size() || answer[at] != '\n') {
        return std::nullopt;
    }
    return pair;
}

}  // namespace solutions
