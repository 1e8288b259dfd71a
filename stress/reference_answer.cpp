// Running the reference solution.
#include "stress/reference_answer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "judging/judging.h"
#include "stress/messages.h"

namespace stress {

namespace fs = std::filesystem;

ReferenceAnswer referenceAnswer(const isolation::Sandbox& sandbox, const std::string& referencePath,
                                const std::string& inputPath, const std::string& directory) {
    // Overwriting lets the same directory serve several runs; without that option copy_file fails
    // when "haul.in" already exists.
    fs::copy_file(inputPath, fs::path(directory) / "haul.in", fs::copy_options::overwrite_existing);
    judging::LaunchRequest request;
    request.program = referencePath;
    request.workingDirectory = directory;
    // The reference runs in the sandbox under the limits for jury programs, taken from judging.
    const judging::ProcessResult process = sandbox.run(request, judging::juryProgramLimits());
    ReferenceAnswer result;
    const bool finished = process.termination == judging::Termination::Exited;
    // Both conditions are needed: a process stopped from outside has no exit code to go by, and
    // one that exited with a nonzero code has failed, so its output is not read.
    if (!finished || process.exitCode != 0) {
        result.why = messages::referenceRunEnd(process.exitCode, finished);
        return result;
    }
    std::ifstream output(fs::path(directory) / "haul.out", std::ios::binary);
    std::ostringstream bytes;
    bytes << output.rdbuf();
    result.answer = bytes.str();
    result.answered = true;
    return result;
}

}  // namespace stress
