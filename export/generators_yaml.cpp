// The generator description of the test set.
#include "export/generators_yaml.h"

#include <yaml-cpp/yaml.h>

#include <sstream>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

// Where each seeded mode of the generator takes its seed: the last of its arguments.
struct SeededMode {
    const char* name;
    std::size_t arguments;  // after the mode, the seed included
};
const SeededMode seededModes[] = {{"random", 4}, {"residue", 6}};
const char* const fixedMode = "fixed";
const std::size_t fixedArguments = 3;

// Runs of white space count as one separator, so "manual  sample2.in" still gives two words. An
// empty line gives none, which is why testRule checks the size before it looks at a word.
std::vector<std::string> words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

// The rule of one test: the key and its value.
std::pair<std::string, std::string> testRule(const OriginalTest& test) {
    const std::vector<std::string> plan = words(test.planLine);
    // The file name is not used: the bytes come from the test's input, with CR LF turned into LF.
    if (plan.size() == 2 && plan[0] == "manual") return {"in", lineFeedForm(test.input)};
    if (plan.size() >= 2 && plan[0] == "gen") {
        std::string command = generatorProgramName;
        if (plan[1] == fixedMode && plan.size() == 2 + fixedArguments) {
            for (std::size_t i = 1; i < plan.size(); ++i) command += " " + plan[i];
            return {"generate", command};
        }
        for (const SeededMode& mode : seededModes) {
            // Mode and word count must both match: "gen random above12 1 1000 3" has 6 words, 2 +
            // 4. A known mode with a wrong count falls through to the error below.
            if (plan[1] != mode.name || plan.size() != 2 + mode.arguments) continue;
            // The loop stops before the last word, the plan's seed, which is put back after
            // "{seed}". The line above becomes "haul_generator random above12 1 1000 {seed} 3";
            // the generator program takes both seeds.
            for (std::size_t i = 1; i + 1 < plan.size(); ++i) command += " " + plan[i];
            return {"generate", command + " {seed} " + plan.back()};
        }
    }
    throw ExportError(messages::planLineWithoutRule(test.id, test.planLine));
}

// Writes the tests of the half-open range [first, end) as one group. The group and its "data" key
// are written for an empty range too.
void testGroup(YAML::Emitter& yaml, const char* name, const std::vector<OriginalTest>& tests,
               std::size_t first, std::size_t end) {
    yaml << YAML::Key << name << YAML::Value << YAML::BeginMap;
    yaml << YAML::Key << "data" << YAML::Value << YAML::BeginMap;
    for (std::size_t i = first; i < end; ++i) {
        const auto [key, value] = testRule(tests[i]);
        // The quotes keep an id such as "003" a string; a YAML reader could take it for a number
        // and lose the zeros.
        yaml << YAML::Key << YAML::DoubleQuoted << tests[i].id << YAML::Value << YAML::BeginMap;
        yaml << YAML::Key << key << YAML::Value;
        // A test's bytes exactly, escapes and all.
        if (key == "in") yaml << YAML::DoubleQuoted;
        yaml << value << YAML::EndMap;
    }
    yaml << YAML::EndMap << YAML::EndMap;
}

}  // namespace

std::string generatorsYaml(const std::vector<OriginalTest>& tests, std::size_t sampleCount,
                           const std::string& answerWriter) {
    YAML::Emitter yaml;
    yaml << YAML::BeginMap;
    yaml << YAML::Key << "solution" << YAML::Value << answerWriter;
    yaml << YAML::Key << "data" << YAML::Value << YAML::BeginMap;
    // A sample count above the number of tests would index past the end. With 5 samples asked of 3
    // tests, all 3 are samples and the secret range is the empty [3, 3).
    const std::size_t samples = std::min(sampleCount, tests.size());
    testGroup(yaml, "sample", tests, 0, samples);
    testGroup(yaml, "secret", tests, samples, tests.size());
    yaml << YAML::EndMap << YAML::EndMap;
    return std::string(yaml.c_str()) + "\n";
}

}  // namespace haul_export
