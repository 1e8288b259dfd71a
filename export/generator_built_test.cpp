// The 2025-09 export's generator and its description as a judge's tool uses them: the
// description has a rule for every exported test and none more, its answer writer is a
// submission of the tree; the generator, compiled alone from its one source file with no
// warning, remakes every exported test from its rule, the tool's seed derived as the tool
// derives it (SHA-512 by the machine's sha512sum, not by the entry's own code), and draws a
// new test of the rule's family from any other seed, as our generator does with that seed.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "testing/child_process.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

const char* const seedField = "{seed}";

std::vector<std::string> words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

std::string lineFeedForm(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i];
    }
    return result;
}

// The low 31 bits of the command's SHA-512: the seed the tool puts in for "{seed}".
std::string toolSeed(const std::string& command) {
    const ChildResult sum = runChild("/usr/bin/sha512sum", {}, command);
    EXPECT_EQ(sum.exitCode, 0) << sum.errors;
    const std::string hex = sum.output.substr(0, 128);
    return std::to_string(std::stoull(hex.substr(120), nullptr, 16) & 0x7fffffffULL);
}

class GeneratorBuilt : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new TemporaryDirectory;
        const fs::path scratch = scratch_->path();
        // A sound run's report for the package as it is now (that run began in 2999).
        fs::copy_file(fs::path(PACKAGE_ROOT) / "export/testdata/proven_report.json",
                      scratch / "report.json");
        const ChildResult exported =
            runChild(RUNNER_PATH,
                     {"export", "--package", PACKAGE_ROOT, "--build", BUILD_DIR, "--output",
                      (scratch / "exports").string(), "--format", "icpc-2025-09", "--report",
                      (scratch / "report.json").string()},
                     "");
        ASSERT_EQ(exported.exitCode, 0) << exported.errors;
        package_ = scratch / "exports" / "haul-icpc-2025-09" / "haul";
        const fs::path directory = package_ / "generators" / "haul_generator";
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry);
        ASSERT_EQ(files.size(), 1u) << "one source file in " << directory;
        for (const char* standard : {"-std=c++17", "-std=gnu++20"}) {
            const std::string program = (scratch / (std::string("generator") + standard)).string();
            const ChildResult built = runChild(
                JUDGE_COMPILER,
                {"-Wall", "-Wextra", "-O2", standard, files[0].string(), "-o", program}, "");
            ASSERT_EQ(built.exitCode, 0) << built.errors;
            EXPECT_EQ(built.errors, "") << standard << ": no warning";
            generators_.push_back(program);
        }
    }
    static void TearDownTestSuite() { delete scratch_; }

    static TemporaryDirectory* scratch_;
    static fs::path package_;
    static std::vector<std::string> generators_;
};

TemporaryDirectory* GeneratorBuilt::scratch_ = nullptr;
fs::path GeneratorBuilt::package_;
std::vector<std::string> GeneratorBuilt::generators_;

TEST_F(GeneratorBuilt, DescriptionHasARuleForEveryExportedTestAndNoOther) {
    const YAML::Node description = YAML::LoadFile((package_ / "generators" / "generators.yaml").string());
    std::set<std::string> ruled;
    for (const char* group : {"sample", "secret"}) {
        for (const auto& rule : description["data"][group]["data"]) {
            ruled.insert(std::string(group) + "/" + rule.first.as<std::string>());
        }
    }
    std::set<std::string> exported;
    for (const auto& entry : fs::recursive_directory_iterator(package_ / "data")) {
        if (entry.path().extension() != ".in") continue;
        exported.insert(entry.path().parent_path().filename().string() + "/" +
                        entry.path().stem().string());
    }
    EXPECT_EQ(ruled, exported);
    const std::string writer = description["solution"].as<std::string>();
    EXPECT_TRUE(fs::is_regular_file(package_ / writer.substr(1))) << writer;
    EXPECT_EQ(writer.rfind("/submissions/accepted/", 0), 0u) << writer;
}

TEST_F(GeneratorBuilt, EveryRuleRemakesItsTestAndAnyOtherSeedDrawsAfresh) {
    const YAML::Node description = YAML::LoadFile((package_ / "generators" / "generators.yaml").string());
    int remade = 0, seeded = 0;
    for (const char* group : {"sample", "secret"}) {
        for (const auto& rule : description["data"][group]["data"]) {
            const std::string id = rule.first.as<std::string>();
            const std::string test = readWholeFile((package_ / "data" / group / (id + ".in")).string());
            if (rule.second["in"]) {
                EXPECT_EQ(rule.second["in"].as<std::string>(), test) << id;
                continue;
            }
            const std::string command = rule.second["generate"].as<std::string>();
            std::vector<std::string> arguments = words(command);
            ASSERT_EQ(arguments.front(), "haul_generator") << id;
            arguments.erase(arguments.begin());
            std::size_t seedAt = arguments.size();
            for (std::size_t i = 0; i < arguments.size(); ++i) {
                if (arguments[i] == seedField) seedAt = i;
            }
            if (seedAt < arguments.size()) arguments[seedAt] = toolSeed(command);
            for (const std::string& generator : generators_) {
                const ChildResult run = runChild(generator, arguments, "");
                EXPECT_EQ(run.exitCode, 0) << id << run.errors;
                EXPECT_EQ(run.output, test) << id << ": " << command;
            }
            ++remade;
            if (seedAt == arguments.size()) continue;
            // A fuzzing tool's seed: our generator's own draw with that seed, in LF form.
            ++seeded;
            const std::string other = std::to_string(std::stoull(arguments[seedAt]) ^ 0x5a5a5a5);
            std::vector<std::string> fuzzed = arguments;
            fuzzed[seedAt] = other;
            std::vector<std::string> ours(arguments.begin(), arguments.end() - 1);
            ours[seedAt] = other;
            const ChildResult expected = runChild(GENERATOR_PATH, ours, "");
            ASSERT_EQ(expected.exitCode, 0) << expected.errors;
            EXPECT_EQ(runChild(generators_.front(), fuzzed, "").output,
                      lineFeedForm(expected.output))
                << id;
        }
    }
    std::printf("generator rules: %d remade (%d seeded, each also drawn afresh)\n", remade,
                seeded);
    EXPECT_GT(seeded, 0);
}

// A misuse gets our generator's own line and exit code; the tool's seed is dropped for ours
// only where it stands as the tool puts it.
TEST_F(GeneratorBuilt, OurGeneratorsMessagesAndExitCodesStay) {
    const struct {
        std::vector<std::string> judges;
        std::vector<std::string> ours;
    } rows[] = {
        {{}, {}},
        {{"fixed", "5", "10"}, {"fixed", "5", "10"}},
        {{"fixed", "5", "1", "1"}, {"fixed", "5", "1", "1"}},
        {{"random", "nofamily", "1", "10", "3", "4"}, {"random", "nofamily", "1", "10", "3"}},
        {{"random", "any", "1", "10", "3"}, {"random", "any", "1", "10", "3"}},
        {{"residue", "any", "50", "50", "1", "10", "3", "4"},
         {"residue", "any", "50", "50", "1", "10", "3"}},
        {{"--help"}, {"--help"}},
    };
    for (const auto& row : rows) {
        const ChildResult ours = runChild(GENERATOR_PATH, row.ours, "");
        const ChildResult judges = runChild(generators_.front(), row.judges, "");
        const std::string name = testing::PrintToString(row.judges);
        EXPECT_EQ(judges.exitCode, ours.exitCode) << name;
        EXPECT_EQ(judges.errors, ours.errors) << name;
        EXPECT_EQ(judges.output, lineFeedForm(ours.output)) << name;
    }
}

}  // namespace
}  // namespace haul_export
