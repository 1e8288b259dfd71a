// Solution runs in a directory of their own, and the reading of how they ended and what they
// answered.
#include "solutions/tests/solution_process.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "package/declarations.h"
#include "package/solution_sources.h"

namespace solutions {
namespace {

// Joins the names only; whether the file exists shows when it is run.
std::string builtPath(const std::string& file) {
    return std::string(SOLUTIONS_BUILD_DIR) + "/" + file;
}

// What loading the declarations gave. `error` stays empty on success; otherwise it holds the
// exception's text.
struct Declared {
    std::vector<DeclaredSolution> solutions;
    std::string error;
};

// Loads on the first call and keeps the result for the life of the process, so references into it
// stay valid. Failures become text instead of an exception, so an empty list alone does not tell
// whether loading worked; a caller has to look at declarationError() as well.
const Declared& declared() {
    static const Declared result = [] {
        Declared loaded;
        try {
            const std::string folder = SOLUTIONS_SOURCE_DIR;
            std::vector<package::SolutionDeclaration> declarations =
                package::loadSubmissions(folder + "/submissions.yaml");
            std::vector<package::SolutionSource> sources = package::listSolutionSources(folder);
            for (const package::SolutionDeclaration& declaration : declarations) {
                // One that may not compile is judged by the runner alone.
                if (declaration.permitted.count(package::Verdict::CompileError)) continue;
                // Joins declarations and sources by name. A declaration without a source of that
                // name adds no entry and no error.
                for (const package::SolutionSource& source : sources) {
                    if (source.name != declaration.name) continue;
                    DeclaredSolution solution;
                    solution.sourceFile = std::filesystem::path(source.path).filename().string();
                    solution.isCpp = std::filesystem::path(source.path).extension() == ".cpp";
                    // A C++ solution runs as the executable named after its declaration, any other
                    // under its file name with the extension, both in the build directory.
                    solution.program = {
                        declaration.name,
                        builtPath(solution.isCpp ? declaration.name : solution.sourceFile)};
                    // One verdict besides these two is enough to turn this false: Accepted with
                    // TimeLimit stays true, Accepted with a third kind does not.
                    bool onlyAcceptedOrTooSlow = true;
                    for (package::Verdict verdict : declaration.permitted) {
                        onlyAcceptedOrTooSlow =
                            onlyAcceptedOrTooSlow && (verdict == package::Verdict::Accepted ||
                                                      verdict == package::Verdict::TimeLimit);
                    }
                    solution.declaredCorrect = onlyAcceptedOrTooSlow;
                    loaded.solutions.push_back(solution);
                }
            }
        } catch (const std::exception& error) {
            loaded.error = error.what();
        }
        return loaded;
    }();
    return result;
}

}  // namespace

// A fixed list that does not depend on submissions.yaml, so tests of these programs run even when
// the declarations cannot be loaded.
const std::vector<SolutionProgram>& allSolutionPrograms() {
    static const std::vector<SolutionProgram> programs = [] {
        std::vector<SolutionProgram> eight;
        for (const char* name :
             {"haul_qz_ok", "haul_qz", "haul_brute_swapped", "haul_scan", "haul_scan_floor",
              "haul_scan_trunc", "haul_greedy_roundup", "haul_greedy"}) {
            eight.push_back({name, builtPath(name)});
        }
        return eight;
    }();
    return programs;
}

const std::vector<DeclaredSolution>& declaredSolutions() { return declared().solutions; }
const std::string& declarationError() { return declared().error; }

std::vector<DeclaredSolution> declaredCppSolutions() {
    std::vector<DeclaredSolution> cpp;
    for (const DeclaredSolution& solution : declaredSolutions()) {
        if (solution.isCpp) cpp.push_back(solution);
    }
    return cpp;
}

// Filters the C++ list, so a correct solution in another language is left out.
std::vector<DeclaredSolution> declaredCorrectCppSolutions() {
    std::vector<DeclaredSolution> correct;
    for (const DeclaredSolution& solution : declaredCppSolutions()) {
        if (solution.declaredCorrect) correct.push_back(solution);
    }
    return correct;
}

// Knows the eight fixed programs, not the other declared ones. Throwing makes a misspelt name fail
// the test, and the returned reference stays valid because the list is static.
const SolutionProgram& solutionProgram(const std::string& name) {
    for (const SolutionProgram& program : allSolutionPrograms()) {
        if (program.name == name) return program;
    }
    throw std::invalid_argument("no solution program named " + name);
}

// The signal is looked at first, so an aborted run gets its signal number and no exit code. With
// neither a signal nor an exit code of 0 or more, `exited` is not set, and a test that expects a
// normal end fails.
ProcessEnd processEnd(const ChildResult& result) {
    ProcessEnd end;
    end.errorText = result.errors;
    if (result.signalNumber != 0) {
        end.signalNumber = result.signalNumber;
    } else if (result.exitCode >= 0) {
        end.exited = true;
        end.exitCode = result.exitCode;
    }
    return end;
}

// The programs name "haul.in" and "haul.out" without a folder, so the working directory decides
// which files they use.
ProcessEnd runProcess(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory) {
    ChildOptions options;
    options.workingDirectory = directory;
    return processEnd(runChild(program, arguments, "", options));
}

std::optional<std::string> readFileIfPresent(const std::string& path) {
    std::error_code error;
    // The error_code overload returns false for an absent path instead of throwing. Directories
    // and devices also give nullopt, while an empty regular file gives an empty string.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return readWholeFile(path);
}

SolutionRun runSolution(const std::string& programPath, const std::string& testBytes) {
    TemporaryDirectory directory;
    directory.write("haul.in", testBytes);
    SolutionRun run;
    run.end = runProcess(programPath, {}, directory.path());
    // Read however the run ended, since the limit check tests need the empty file an aborted run
    // leaves, and while the temporary directory is still in scope.
    run.answer = readFileIfPresent(directory.file("haul.out"));
    return run;
}

std::optional<CarrierPair> parseAnswerLine(const std::string& answer) {
    // Exactly "<integer> <integer>\n": no other blank, no sign but a leading minus.
    std::size_t at = 0;
    // Reads from `at` and moves it past the digits, so the calls below continue where the last one
    // stopped.
    auto readInteger = [&](long long& value) {
        const std::size_t start = at;
        if (at < answer.size() && answer[at] == '-') ++at;
        const std::size_t digitsStart = at;
        while (at < answer.size() && answer[at] >= '0' && answer[at] <= '9') ++at;
        // Refuses a lone minus and more than 18 digits. Any 18-digit number fits in a long long,
        // so stoll cannot throw for its range.
        if (at == digitsStart || at - digitsStart > 18) return false;
        value = std::stoll(answer.substr(start, at - start));
        return true;
    };
    CarrierPair pair;
    if (!readInteger(pair.large) || at >= answer.size() || answer[at] != ' ') return std::nullopt;
    ++at;
    // The line end must be the last byte. For "0 2\n" `at` is 3 here and the size 4, so it passes;
    // "0 2\r\n" has size 5 and is refused. Testing the size first also keeps answer[at] in range.
    if (!readInteger(pair.small) || at + 1 != answer.size() || answer[at] != '\n') {
        return std::nullopt;
    }
    return pair;
}

}  // namespace solutions
