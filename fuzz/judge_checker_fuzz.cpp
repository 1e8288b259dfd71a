// Fuzz target: the judge-side output validator against our checker, which it wraps. The input is
// a team output; it is judged on one test of the test set (chosen by the input's bytes) by the
// exported program, compiled alone as a judge compiles it (its path in HAUL_JUDGE_CHECKER, set by
// scripts/fuzz.sh), run as a child on the judge's LF form of the test, and by our checker in
// process on our form. The judge's 42 must stand for our OK, 43 for WA and PE, 1 for FAIL, and
// judgemessage.txt must hold our verdict line; no signal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/in_process.h"

// Our checker's main, compiled into this target under this name.
int haulCheckerMain(int argc, char* argv[]);

namespace {

namespace fs = std::filesystem;

constexpr int kJudgeAccepts = 42;
constexpr int kJudgeRejects = 43;
constexpr int kJudgingError = 1;

struct JuryCase {
    std::string inputPath;  // our form, CR LF
    std::string answerPath;
    std::string judgeInputPath;  // the judge's form, LF, a file the child can open
};

// A directory of this process's own: the judge's forms of the tests and the feedback directory.
const fs::path& scratch() {
    static const fs::path directory = [] {
        const fs::path made =
            fs::temp_directory_path() / ("haul-fuzz-judge-checker-" + std::to_string(::getpid()));
        fs::create_directories(made / "feedback");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(scratch(), ignored);
        });
        return made;
    }();
    return directory;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string withoutCarriageReturns(const std::string& bytes) {
    std::string result;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) result += bytes[i];
    }
    return result;
}

std::vector<JuryCase> loadTestSet() {
    const char* chosen = std::getenv("HAUL_FUZZ_TESTSET");
    const fs::path directory = chosen != nullptr ? chosen : TESTSET_DIR;
    std::vector<JuryCase> cases;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        if (entry.path().extension() != ".in") continue;
        fs::path answer = entry.path();
        answer.replace_extension(".ans");
        const fs::path judgeInput = scratch() / entry.path().filename();
        std::ofstream(judgeInput, std::ios::binary)
            << withoutCarriageReturns(readFile(entry.path()));
        cases.push_back({entry.path().string(), answer.string(), judgeInput.string()});
    }
    if (cases.empty()) fuzz::fail("no test set in " + directory.string());
    return cases;
}

int judgeCode(int ours) {
    if (ours == 0) return kJudgeAccepts;
    if (ours == 1 || ours == 2) return kJudgeRejects;
    return kJudgingError;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string entry = fuzz::programFromEnvironment("HAUL_JUDGE_CHECKER");
    static const std::vector<JuryCase> cases = loadTestSet();
    static const fs::path feedback = scratch() / "feedback";
    const std::string output(reinterpret_cast<const char*>(data), size);
    std::size_t chosen = 0;
    for (const unsigned char byte : output) chosen = chosen * 31 + byte;
    const JuryCase& jury = cases[chosen % cases.size()];

    const fuzz::NamedBytes outputFile(output);
    const fuzz::Run ours = fuzz::runCaptured([&] {
        std::string program = "checker";
        std::string paths[] = {jury.inputPath, outputFile.path(), jury.answerPath};
        char* arguments[] = {program.data(), paths[0].data(), paths[1].data(), paths[2].data(),
                             nullptr};
        return haulCheckerMain(4, arguments);
    });
    const fs::path message = feedback / "judgemessage.txt";
    fs::remove(message);
    const fuzz::ChildRun judge =
        fuzz::runChild({entry, jury.judgeInputPath, jury.answerPath, feedback.string()}, output);
    const std::string judged = readFile(message);
    if (judge.signalled || judge.run.exitCode != judgeCode(ours.exitCode) ||
        judged != ours.output) {
        fuzz::fail("judge-side checker on " + jury.inputPath + " and output " +
                   fuzz::shown(output) + ": exit " + std::to_string(judge.run.exitCode) +
                   ", judgemessage " + fuzz::shown(judged) + "; ours: exit " +
                   std::to_string(ours.exitCode) + ", " + fuzz::shown(ours.output));
    }
    return 0;
}
