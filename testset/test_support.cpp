// Implementation of the test-set test helpers (POSIX shell for running programs).
#include "testset/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace haul_testset {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<GeneratedTest> loadGeneratedTests(const fs::path& directory) {
    std::vector<GeneratedTest> tests;
    std::istringstream manifest(readBytes(directory / "manifest.tsv"));
    for (std::string line; std::getline(manifest, line);) {
        const std::size_t tab = line.find('\t');
        GeneratedTest test;
        test.name = line.substr(0, tab);
        test.planLine = tab == std::string::npos ? "" : line.substr(tab + 1);
        test.input = readBytes(directory / (test.name + ".in"));
        test.answer = readBytes(directory / (test.name + ".ans"));
        tests.push_back(test);
    }
    return tests;
}

TaskValues parseTaskValues(const std::string& input) {
    std::istringstream in(input);
    TaskValues values;
    in >> values.load >> values.largePrice >> values.smallPrice;
    return values;
}

long long leastPrice(const TaskValues& values) {
    long long best = -1;
    for (long long large = 0; 50 * (large - 1) < values.load; ++large) {
        const long long rest = values.load - 50 * large;
        const long long small = rest > 0 ? (rest + 3) / 4 : 0;
        const long long price = large * values.largePrice + small * values.smallPrice;
        if (best < 0 || price < best) best = price;
    }
    return best;
}

ScratchDirectory::ScratchDirectory(const std::string& label) {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("haul_" + label + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& commandLine, const fs::path& workingDirectory,
                      const fs::path& standardInput) {
    const fs::path out = workingDirectory / ".run_stdout";
    const fs::path err = workingDirectory / ".run_stderr";
    std::string command = "cd " + quoted(workingDirectory.string()) + " &&";
    for (const std::string& word : commandLine) command += " " + quoted(word);
    command +=
        " <" + (standardInput.empty() ? std::string("/dev/null") : quoted(standardInput.string()));
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(command.c_str());
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

}  // namespace haul_testset
