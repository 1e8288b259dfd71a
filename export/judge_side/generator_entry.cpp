// The test generator as a judge's tool runs it, from a generator description that names it
// "haul_generator": our generator (generator/main.cpp, its main renamed haulGeneratorMain in
// the one source file, and its libraries), unchanged, behind this entry.
//
//   haul_generator fixed N B T
//   haul_generator random FAMILY NMIN NMAX TOOL_SEED OUR_SEED
//   haul_generator residue FAMILY MODULUS REMAINDER NMIN NMAX TOOL_SEED OUR_SEED
//
// Output: the test in the judge's text form, each CR LF of ours written as LF (every fwrite of
// our sources goes through haulGeneratorFwrite below); our usage and messages as they are.
// Seeds: a tool that regenerates a test substitutes TOOL_SEED for "{seed}" in the description,
// as the number it derives from the description itself (the low 31 bits of the SHA-512 of
// "haul_generator ARGUMENTS" with "{seed}" as written); a tool that searches for new tests puts
// a random number there instead. So a TOOL_SEED equal to that number is the regeneration of
// the planned test and draws with OUR_SEED, the plan's seed, and any other TOOL_SEED draws with
// itself: a new test of the same family and range.
// Exit codes: our generator's (0 written, 1 output failed, 2 bad arguments).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/judge_side/sha512.h"

// Our generator's main, renamed in the one source file.
int haulGeneratorMain(int argc, char* argv[]);

// What our sources' fwrite calls are in the one source file.
std::size_t haulGeneratorFwrite(const void* data, std::size_t size, std::size_t count,
                                std::FILE* stream);

namespace {

// The name a generator description gives the program, the first word of its command.
const char* const programName = "haul_generator";
const char* const seedField = "{seed}";
// The modes that draw at random, and the count of their arguments before the seed.
struct SeededMode {
    const char* name;
    std::size_t argumentsBeforeSeed;
};
const SeededMode seededModes[] = {{"random", 4}, {"residue", 6}};

// The seed a tool derives from a description: its SHA-512 as a number, modulo 2^31.
std::uint64_t toolSeed(const std::string& description) {
    const std::string hex = judge_side::sha512Hex(description);
    return std::strtoull(hex.substr(hex.size() - 8).c_str(), nullptr, 16) & 0x7fffffffULL;
}

// Our generator's arguments for the tool's: the two seeds become the one to draw with.
std::vector<std::string> ourArguments(const std::vector<std::string>& arguments) {
    for (const SeededMode& mode : seededModes) {
        if (arguments.empty() || arguments[0] != mode.name ||
            arguments.size() != mode.argumentsBeforeSeed + 2) {
            continue;
        }
        const std::size_t seedAt = mode.argumentsBeforeSeed;
        std::string description = programName;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            description += " " + (i == seedAt ? std::string(seedField) : arguments[i]);
        }
        std::vector<std::string> ours(arguments.begin(), arguments.end() - 1);
        if (arguments[seedAt] == std::to_string(toolSeed(description))) {
            ours[seedAt] = arguments[seedAt + 1];
        }
        return ours;
    }
    return arguments;  // fixed, --help, or a misuse that our generator names
}

}  // namespace

std::size_t haulGeneratorFwrite(const void* data, std::size_t size, std::size_t count,
                                std::FILE* stream) {
    if (stream != stdout || size == 0) return std::fwrite(data, size, count, stream);
    const std::string ours(static_cast<const char*>(data), size * count);
    std::string judgeForm;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == '\r' && i + 1 < ours.size() && ours[i + 1] == '\n') continue;
        judgeForm += ours[i];
    }
    const bool whole = std::fwrite(judgeForm.data(), 1, judgeForm.size(), stream) ==
                       judgeForm.size();
    return whole ? count : 0;
}

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> ours = ourArguments(arguments);
    std::vector<char*> ourArgv{argc > 0 ? argv[0] : const_cast<char*>(programName)};
    for (std::string& argument : ours) ourArgv.push_back(&argument[0]);
    ourArgv.push_back(nullptr);
    return haulGeneratorMain(static_cast<int>(ourArgv.size() - 1), ourArgv.data());
}
