// Plan lines: every line of the plan that makes a test is made again here, by the task's own
// generator, to see whether the test is already in the plan.
#include "stress/plan_line.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "package/file_bytes.h"
#include "stress/messages.h"

namespace stress {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    // Extraction skips every kind of white space, '\r' too, so a plan with CRLF line ends splits
    // into the same words, and a blank line gives no words.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The bytes a plan line makes, or nothing for a comment, an empty or a broken line.
std::string testOfLine(const StressInputs& inputs, const std::string& line,
                       const fs::path& manualDirectory) {
    const std::vector<std::string> words = wordsOf(line);
    // The emptiness test must come first, since words[0] needs a word; an extracted word is never
    // empty, so its first character exists.
    if (words.empty() || words[0][0] == '#') return "";
    // A "manual" line with any other number of words falls through to the next test and makes
    // nothing.
    if (words[0] == "manual" && words.size() == 2)
        return package::readWholeFile((manualDirectory / words[1]).string());
    if (words[0] != "gen") return "";
    return inputs.generatedTest(std::vector<std::string>(words.begin() + 1, words.end()))
        .value_or("");
}

}  // namespace

std::string planLine(const StressInputs& inputs, const StressInput& input) {
    return inputs.planLine(input);
}

std::string planComment(const std::string& text) {
    std::string comment = "# ";
    // Each forbidden byte becomes one space. A line end left in would close the comment, and the
    // rest would be read as a plan line of its own.
    for (char c : text) {
        const bool forbidden =
            c == ';' || c == '[' || c == ']' || c == '\\' || c == '\n' || c == '\r';
        comment += forbidden ? ' ' : c;
    }
    return comment;
}

PlanAdditionResult addToPlan(const StressInputs& inputs, const std::string& planPath,
                             const StressInput& input, const std::string& comment) {
    // Binary mode keeps the line ends as stored, so the later look at the last byte sees what the
    // file really holds.
    std::ifstream plan(planPath, std::ios::binary);
    if (!plan) throw std::runtime_error(messages::cannotReadPlan(planPath));
    std::string text;
    {
        std::ostringstream all;
        all << plan.rdbuf();
        text = all.str();
    }
    PlanAdditionResult result;
    // This stands after the reading, so a plan that cannot be read throws even for an input no
    // test may hold. The line number stays 0.
    if (!inputs.mayBeATest(input)) {
        result.outcome = PlanAddition::InBand;
        return result;
    }
    // A bare "plan.txt" has an empty parent, which makes this "manual" in the working directory.
    const fs::path manualDirectory = fs::path(planPath).parent_path() / "manual";
    const std::string wanted = inputs.testBytes(input);
    std::istringstream lines(text);
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        // Bytes are compared, not the wording of lines, so a manual file or another generator
        // command that makes the same test counts as present. The first such line is the one
        // reported.
        if (testOfLine(inputs, line, manualDirectory) == wanted) {
            result.outcome = PlanAddition::AlreadyPresent;
            result.lineNumber = lineNumber;
            return result;
        }
    }
    std::string addition;
    // Without this an unfinished last line would swallow the empty line meant to set the addition
    // apart.
    if (!text.empty() && text.back() != '\n') addition += "\n";
    addition += "\n" + planComment(comment) + "\n" + inputs.planLine(input) + "\n";
    std::ofstream out(planPath, std::ios::binary | std::ios::app);
    out << addition;
    out.close();
    // Closing flushes the buffer, so only now does the stream's state tell whether the bytes were
    // written.
    if (!out) throw std::runtime_error(messages::cannotWritePlan(planPath));
    result.outcome = PlanAddition::Added;
    // The line end added to an unfinished line starts no new line, as getline has counted that
    // line already, so the offset is 3 either way; an empty plan gives 0 + 3 = 3.
    result.lineNumber = lineNumber + 3;  // after an empty line and the comment
    return result;
}

}  // namespace stress
