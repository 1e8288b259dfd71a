// generator: writes one valid test of the task to standard output.
//
// Usage: generator fixed N B T
//        generator random FAMILY NMIN NMAX SEED
//        generator residue FAMILY MODULUS REMAINDER NMIN NMAX SEED
//        generator --help
// Output: the bytes "n B T" CR LF on standard output; nothing else (--help: the usage).
// Exit codes: 0 test written (or help shown); 1 standard output could not be written; 2 bad
// arguments (one line "generator: <what is wrong>" and the usage line on standard error).
#include <cstdio>
#include <string>
#include <vector>

#include "generator/generator_messages.h"
#include "generator/make_case.h"
#include "generator/recipe.h"

namespace {

enum ExitCode : int { testWritten = 0, writeFailed = 1, badArguments = 2 };

void reportError(const std::string& text) {
    std::fprintf(stderr, "%s%s\n", haul_generator::messages::programPrefix.c_str(), text.c_str());
}

// Writes `bytes` whole to standard output; false when that failed.
bool writeOut(const std::string& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    return std::fflush(stdout) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    namespace messages = haul_generator::messages;
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (arguments.size() == 1 && arguments[0] == messages::helpOption) {
        if (writeOut(messages::help)) return testWritten;
        reportError(messages::writeFailed);
        return writeFailed;
    }
    const haul_generator::RecipeParse parse = haul_generator::parseRecipe(arguments);
    if (!parse.ok) {
        reportError(parse.error);
        std::fprintf(stderr, "%s\n", messages::usage.c_str());
        return badArguments;
    }
    const std::string bytes = haul_generator::formatTest(haul_generator::makeTest(parse.recipe));
    if (!writeOut(bytes)) {
        reportError(messages::writeFailed);
        return writeFailed;
    }
    return testWritten;
}
