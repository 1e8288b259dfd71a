// `runner export` end to end on the real package and its build: what each format's tree and
// zip hold, that two exports give the same bytes, and the one-line errors for a package that a
// format cannot hold (with small fixture declarations and test sets beside the real sources).
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "export/material.h"
#include "export/zip_archive.h"
#include "package/declarations.h"
#include "package/manifest.h"
#include "testing/child_process.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

const char* const formats[] = {"icpc-legacy", "icpc-2023-07", "icpc-2025-09", "domjudge", "cms"};
// The formats of the ICPC package and DOMjudge's, which hold the tests in their LF form.
const char* const icpcFormats[] = {"icpc-legacy", "icpc-2023-07", "icpc-2025-09", "domjudge"};
// The formats whose submissions.yaml states each solution's rule.
const char* const ruleFormats[] = {"icpc-2023-07", "icpc-2025-09"};

std::string readFile(const fs::path& path) { return readWholeFile(path.string()); }

// Every file under `directory`, by its path inside it.
std::map<std::string, std::string> filesUnder(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), directory).generic_string()] = readFile(entry.path());
        }
    }
    return files;
}

std::set<std::string> keysOf(const YAML::Node& map) {
    std::set<std::string> keys;
    for (const auto& entry : map) keys.insert(entry.first.as<std::string>());
    return keys;
}

ChildResult runExport(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"export", "--package", PACKAGE_ROOT, "--build", BUILD_DIR};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return runChild(RUNNER_PATH, arguments, "");
}

class ExportCommand : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new TemporaryDirectory;
        for (const char* run : {"first", "second"}) {
            const ChildResult result = runExport({"--output", scratch_->file(run)});
            ASSERT_EQ(result.exitCode, 0) << result.errors;
            ASSERT_EQ(result.errors, "");
            outputs_.push_back(result.output);
        }
        problem_ = package::loadProblem(std::string(PACKAGE_ROOT) + "/problem.yaml");
        tests_ = package::loadTestSet(std::string(BUILD_DIR) + "/testset");
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }

    static fs::path packageOf(const std::string& format) {
        return fs::path(scratch_->file("first")) / ("haul-" + format) / "haul";
    }

    static TemporaryDirectory* scratch_;
    static std::vector<std::string> outputs_;
    static package::ProblemDeclaration problem_;
    static std::vector<package::TestCase> tests_;
};

TemporaryDirectory* ExportCommand::scratch_ = nullptr;
std::vector<std::string> ExportCommand::outputs_;
package::ProblemDeclaration ExportCommand::problem_;
std::vector<package::TestCase> ExportCommand::tests_;

const std::string legacyLeftOut =
    " left out: it is permitted more than one failing verdict, or not required its one, and a "
    "folder of this format names the one verdict of every failing test";

TEST_F(ExportCommand, WritesEveryFormatAsADirectoryAndAZip) {
    std::istringstream lines(outputs_.front());
    std::string line;
    // The solutions a format has no folder for, each named in a line under the format's.
    const std::map<std::string, std::vector<std::string>> leftOut = {
        {"icpc-legacy", {"  haul_brute_swapped" + legacyLeftOut}},
        {"domjudge", {"  haul_brute_swapped" + legacyLeftOut}},
    };
    for (const char* format : formats) {
        ASSERT_TRUE(std::getline(lines, line)) << format;
        const fs::path base = fs::path(scratch_->file("first")) / (std::string("haul-") + format);
        const std::string start = std::string(format) + ": " + (base / "haul").string() + " and " +
                                  base.string() + ".zip (";
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        EXPECT_TRUE(fs::is_directory(base / "haul")) << format;
        EXPECT_TRUE(fs::is_regular_file(base.string() + ".zip")) << format;
        const auto known = leftOut.find(format);
        for (const std::string& expected :
             known == leftOut.end() ? std::vector<std::string>{} : known->second) {
            ASSERT_TRUE(std::getline(lines, line)) << format;
            EXPECT_EQ(line, expected) << format;
        }
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST_F(ExportCommand, ZipHoldsTheDirectoryAtItsRoot) {
    for (const char* format : formats) {
        const fs::path directory = packageOf(format);
        const std::vector<ZipEntry> entries =
            readZip(scratch_->file("first") + "/haul-" + format + ".zip");
        std::map<std::string, std::string> zipped;
        std::string previous;
        for (const ZipEntry& entry : entries) {
            EXPECT_LT(previous, entry.name) << format << ": entries in path order";
            previous = entry.name;
            EXPECT_NE(entry.name.rfind("haul/", 0), 0u) << format << ": " << entry.name;
            if (entry.name.back() == '/') {
                EXPECT_EQ(entry.mode, 040755u) << entry.name;
                EXPECT_TRUE(fs::is_directory(directory / entry.name)) << entry.name;
                continue;
            }
            const bool program = entry.name == "check/checker";
            EXPECT_EQ(entry.mode, program ? 0100755u : 0100644u) << format << ": " << entry.name;
            const fs::perms onDisk = fs::status(directory / entry.name).permissions();
            EXPECT_EQ(onDisk, program ? fs::perms(0755) : fs::perms(0644)) << entry.name;
            zipped[entry.name] = entry.bytes;
        }
        EXPECT_EQ(zipped, filesUnder(directory)) << format;
    }
}

TEST_F(ExportCommand, TwoExportsGiveIdenticalZips) {
    for (const char* format : formats) {
        const std::string name = std::string("/haul-") + format + ".zip";
        const std::string first = readFile(scratch_->file("first") + name);
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(first == readFile(scratch_->file("second") + name)) << format;
    }
}

TEST_F(ExportCommand, ProblemYamlHoldsWhatItsVersionDefines) {
    const package::ProblemMetadata& metadata = problem_.metadata;
    const double mebibyte = 1024.0 * 1024.0;
    const double memory = static_cast<double>(problem_.limits.memoryLimitBytes) / mebibyte;
    const double output = static_cast<double>(problem_.limits.outputLimitBytes) / mebibyte;

    const YAML::Node legacy = YAML::LoadFile((packageOf("icpc-legacy") / "problem.yaml").string());
    EXPECT_EQ(keysOf(legacy),
              (std::set<std::string>{"problem_format_version", "name", "uuid", "author", "source",
                                     "license", "rights_owner", "validation", "limits"}));
    EXPECT_EQ(keysOf(legacy["limits"]),
              (std::set<std::string>{"time_multiplier", "time_safety_margin", "memory", "output"}));
    EXPECT_EQ(legacy["problem_format_version"].as<std::string>(), "legacy");
    EXPECT_EQ(legacy["validation"].as<std::string>(), "custom");
    EXPECT_EQ(legacy["name"].as<std::string>(), metadata.name);
    EXPECT_EQ(legacy["author"].as<std::string>(), metadata.author);
    EXPECT_EQ(legacy["limits"]["time_multiplier"].as<double>(), 2.0);
    EXPECT_EQ(legacy["limits"]["time_safety_margin"].as<double>(), 1.5);
    EXPECT_EQ(legacy["limits"]["memory"].as<double>(), memory);
    EXPECT_EQ(legacy["limits"]["output"].as<double>(), output);

    for (const auto& [format, version] :
         {std::pair<std::string, std::string>{"icpc-2023-07", "2023-07-draft"},
          {"icpc-2025-09", "2025-09"}}) {
        const YAML::Node draft = YAML::LoadFile((packageOf(format) / "problem.yaml").string());
        EXPECT_EQ(keysOf(draft), (std::set<std::string>{"problem_format_version", "type", "name",
                                                        "uuid", "credits", "source", "license",
                                                        "rights_owner", "limits"}));
        EXPECT_EQ(keysOf(draft["limits"]),
                  (std::set<std::string>{"time_limit", "time_multipliers", "memory", "output"}));
        EXPECT_EQ(keysOf(draft["limits"]["time_multipliers"]),
                  (std::set<std::string>{"ac_to_time_limit", "time_limit_to_tle"}));
        EXPECT_EQ(draft["problem_format_version"].as<std::string>(), version);
        EXPECT_EQ(draft["type"].as<std::string>(), "pass-fail");
        EXPECT_EQ(draft["name"]["en"].as<std::string>(), metadata.name);
        EXPECT_EQ(draft["credits"]["authors"].as<std::string>(), metadata.author);
        EXPECT_EQ(draft["limits"]["time_limit"].as<double>(), problem_.limits.timeLimitSeconds);
        EXPECT_EQ(draft["limits"]["time_multipliers"]["ac_to_time_limit"].as<double>(), 2.0);
        EXPECT_EQ(draft["limits"]["time_multipliers"]["time_limit_to_tle"].as<double>(), 1.5);
        EXPECT_EQ(draft["limits"]["memory"].as<double>(), memory);
        EXPECT_EQ(draft["limits"]["output"].as<double>(), output);
        for (const YAML::Node& node : {legacy, draft}) {
            EXPECT_EQ(node["uuid"].as<std::string>(), metadata.uuid);
            EXPECT_EQ(node["source"].as<std::string>(), metadata.source);
            EXPECT_EQ(node["license"].as<std::string>(), metadata.license);
            EXPECT_EQ(node["rights_owner"].as<std::string>(), metadata.rightsOwner);
        }
    }
    EXPECT_EQ(readFile(packageOf("domjudge") / "problem.yaml"),
              readFile(packageOf("icpc-legacy") / "problem.yaml"));
}

TEST_F(ExportCommand, EachFormatHasItsOwnFilesAtTheRoot) {
    const std::map<std::string, std::set<std::string>> roots = {
        {"icpc-legacy",
         {"problem.yaml", "problem_statement", "data", "input_validators", "output_validators",
          "submissions"}},
        {"icpc-2023-07",
         {"problem.yaml", "statement", "data", "input_validators", "output_validator",
          "submissions"}},
        {"icpc-2025-09",
         {"problem.yaml", "statement", "data", "input_validators", "output_validator",
          "submissions", "solution", "generators"}},
        {"cms", {"task.yaml", "input", "output", "check", "statement"}},
        {"domjudge",
         {"problem.yaml", "problem_statement", "data", "input_validators", "output_validators",
          "submissions", ".timelimit", "domjudge-problem.ini", "problem.html"}},
    };
    for (const auto& [format, expected] : roots) {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(packageOf(format))) {
            found.insert(entry.path().filename().string());
        }
        EXPECT_EQ(found, expected) << format;
    }
    for (const char* format : {"icpc-legacy", "domjudge"}) {
        const fs::path statements = packageOf(format) / "problem_statement";
        EXPECT_EQ(filesUnder(statements).size(), 1u) << format << ": only problem.en.tex";
        EXPECT_EQ(readFile(statements / "problem.en.tex").rfind("\\problemname{Haul}\n", 0), 0u);
    }
    // One statement file per language, in LaTeX, which every tool of these versions reads.
    for (const char* format : ruleFormats) {
        EXPECT_EQ(filesUnder(packageOf(format) / "statement"),
                  (std::map<std::string, std::string>{
                      {"problem.en.tex", readFile(packageOf("icpc-legacy") / "problem_statement" /
                                                  "problem.en.tex")}}))
            << format;
    }
    EXPECT_EQ(readFile(packageOf("domjudge") / ".timelimit"), "1\n");
    // Without externalid and short-name DOMjudge would name the problem after the zip.
    EXPECT_EQ(readFile(packageOf("domjudge") / "domjudge-problem.ini"),
              "name = \"Haul\"\ntimelimit = 1\nexternalid = haul\nshort-name = haul\n");
    EXPECT_EQ(readFile(packageOf("domjudge") / "problem.html").rfind("<!DOCTYPE html>\n", 0), 0u);
}

TEST_F(ExportCommand, TestDataIsTheSamplesAndTheSecretTestsInTheirLineFeedForm) {
    for (const char* format : icpcFormats) {
        const auto samples = filesUnder(packageOf(format) / "data" / "sample");
        const auto secret = filesUnder(packageOf(format) / "data" / "secret");
        EXPECT_EQ(filesUnder(packageOf(format) / "data").size(), samples.size() + secret.size());
        EXPECT_EQ(samples.size(), 4u) << format << ": tests 001 and 002 with their answers";
        EXPECT_EQ(samples.size() + secret.size(), 2 * tests_.size()) << format;
        for (const package::TestCase& test : tests_) {
            const bool sample = test.id == "001" || test.id == "002";
            const auto& part = sample ? samples : secret;
            const auto& other = sample ? secret : samples;
            ASSERT_TRUE(part.count(test.id + ".in") && part.count(test.id + ".ans")) << test.id;
            EXPECT_FALSE(other.count(test.id + ".in")) << test.id << " in both";
            std::string expected = readFile(test.inputPath);
            ASSERT_GE(expected.size(), 2u);
            ASSERT_EQ(expected.substr(expected.size() - 2), "\r\n") << test.id;
            expected.erase(expected.size() - 2, 1);  // the CR of the one line end
            EXPECT_EQ(part.at(test.id + ".in"), expected) << format << " " << test.id;
            EXPECT_EQ(part.at(test.id + ".ans"), readFile(test.answerPath)) << test.id;
        }
    }
}

// The verdict codes of a list in submissions.yaml, or of our declaration's list.
std::set<std::string> codesOf(const YAML::Node& list) {
    std::set<std::string> result;
    for (const YAML::Node& item : list) result.insert(item.as<std::string>());
    return result;
}
std::set<std::string> codesOf(const std::set<package::Verdict>& verdicts) {
    std::set<std::string> result;
    for (package::Verdict verdict : verdicts)
        result.insert(judgeVerdictCode(judgeVerdict(verdict)));
    return result;
}

// Every solution of a format's submissions/, by name: its folder and its source.
std::map<std::string, std::pair<std::string, std::string>> placedIn(const fs::path& package) {
    std::map<std::string, std::pair<std::string, std::string>> placed;
    for (const auto& [path, bytes] : filesUnder(package / "submissions")) {
        if (path == "submissions.yaml") continue;
        const fs::path file = path;
        EXPECT_TRUE(
            placed.emplace(file.stem().string(), std::pair(file.parent_path().string(), bytes))
                .second)
            << path << " twice";
    }
    return placed;
}

TEST_F(ExportCommand, SubmissionsArePlacedWhereEveryRunFitsTheFoldersMeaning) {
    const std::vector<package::SolutionDeclaration> declarations =
        package::loadSubmissions(std::string(PACKAGE_ROOT) + "/solutions/submissions.yaml");
    // The package's own solutions: wrong and too slow, haul_brute_swapped fits no legacy folder
    // (each names the one verdict of the failing tests, and DOMjudge expects that one result);
    // the versions with rules take it in rejected/, whose default demands only a failure.
    const std::string none;
    const struct {
        const char* name;
        std::string legacy, domjudge, rules;
    } known[] = {
        {"haul_scan", "accepted", "accepted", "accepted"},
        {"haul_qz", "time_limit_exceeded", "time_limit_exceeded", "time_limit_exceeded"},
        {"haul_brute_swapped", none, none, "rejected"},
        {"haul_qz_ok", "wrong_answer", "wrong_answer", "wrong_answer"},
        {"haul_scan_floor", "wrong_answer", "wrong_answer", "wrong_answer"},
        {"haul_greedy", "wrong_answer", "wrong_answer", "wrong_answer"},
    };
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> placed;
    for (const char* format : icpcFormats) placed[format] = placedIn(packageOf(format));
    EXPECT_EQ(placed["icpc-legacy"].size(), declarations.size() - 1);
    EXPECT_EQ(placed["domjudge"], placed["icpc-legacy"]);
    for (const char* format : ruleFormats) {
        EXPECT_EQ(placed[format].size(), declarations.size()) << format;
    }
    for (const auto& row : known) {
        const std::pair<const char*, std::string> expected[] = {{"icpc-legacy", row.legacy},
                                                                {"domjudge", row.domjudge},
                                                                {"icpc-2023-07", row.rules},
                                                                {"icpc-2025-09", row.rules}};
        for (const auto& [format, directory] : expected) {
            const auto found = placed[format].find(row.name);
            EXPECT_EQ(found == placed[format].end() ? none : found->second.first, directory)
                << format << " " << row.name;
        }
    }
}

// The default rule of each folder of the versions with rules, as those versions define it.
struct FolderRule {
    std::set<std::string> permitted, required;
};
const std::map<std::string, FolderRule> folderDefaults = {
    {"accepted", {{"AC"}, {"AC", "WA", "TLE", "RTE"}}},
    {"wrong_answer", {{"AC", "WA"}, {"WA"}}},
    {"time_limit_exceeded", {{"AC", "TLE"}, {"TLE"}}},
    {"run_time_error", {{"AC", "RTE"}, {"RTE"}}},
    {"brute_force", {{"AC", "RTE", "TLE"}, {"RTE", "TLE"}}},
    {"rejected", {{"AC", "WA", "TLE", "RTE"}, {"RTE", "TLE", "WA"}}},
};

// A judge of these versions applies the folder's default and the submission's rule together:
// every permitted list holds, and one verdict of each required list must come. Together they
// must be our declaration, no more and no less.
TEST_F(ExportCommand, FolderDefaultAndRuleTogetherAreOurDeclaration) {
    const std::vector<package::SolutionDeclaration> declarations =
        package::loadSubmissions(std::string(PACKAGE_ROOT) + "/solutions/submissions.yaml");
    for (const char* format : ruleFormats) {
        const YAML::Node listed =
            YAML::LoadFile((packageOf(format) / "submissions" / "submissions.yaml").string());
        EXPECT_EQ(listed.size(), declarations.size()) << format;
        for (const package::SolutionDeclaration& declaration : declarations) {
            std::string key;
            for (const auto& entry : listed) {
                const std::string path = entry.first.as<std::string>();
                if (fs::path(path).stem() == declaration.name) key = path;
            }
            ASSERT_FALSE(key.empty()) << format << " " << declaration.name;
            EXPECT_TRUE(fs::is_regular_file(packageOf(format) / "submissions" / key)) << key;
            const FolderRule& folder = folderDefaults.at(fs::path(key).parent_path().string());
            const std::set<std::string> ours = codesOf(declaration.permitted);
            std::set<std::string> permitted;
            for (const std::string& code : codesOf(listed[key]["permitted"])) {
                if (folder.permitted.count(code)) permitted.insert(code);
            }
            EXPECT_EQ(permitted, ours) << format << " " << key;
            const std::set<std::string> required = codesOf(declaration.required);
            EXPECT_EQ(codesOf(listed[key]["required"]), required) << format << " " << key;
            for (const std::string& code : required) {
                EXPECT_TRUE(folder.required.count(code)) << format << " " << key << ": " << code;
            }
        }
    }
}

// The time-limit inference of the versions with rules: every submission not permitted TLE by
// its folder and rule bounds the limit from below (its slowest run times ac_to_time_limit),
// every one required exactly TLE from above. Our runner proves that only a solution permitted
// TLE runs slowly, so the inference gives the declared 1 s exactly when the lower bounds are the
// solutions declared never too slow and the upper bounds those declared to be.
TEST_F(ExportCommand, TimeLimitInferenceUsesOnlyTheSolutionsDeclaredFast) {
    const std::vector<package::SolutionDeclaration> declarations =
        package::loadSubmissions(std::string(PACKAGE_ROOT) + "/solutions/submissions.yaml");
    std::set<std::string> fast, slow;
    for (const package::SolutionDeclaration& declaration : declarations) {
        const std::set<std::string> permitted = codesOf(declaration.permitted);
        if (!permitted.count("TLE")) fast.insert(declaration.name);
        if (codesOf(declaration.required) == std::set<std::string>{"TLE"}) {
            slow.insert(declaration.name);
        }
    }
    ASSERT_FALSE(fast.empty());
    ASSERT_TRUE(slow.count("haul_qz"));
    ASSERT_FALSE(fast.count("haul_brute_swapped"));
    for (const char* format : ruleFormats) {
        const YAML::Node listed =
            YAML::LoadFile((packageOf(format) / "submissions" / "submissions.yaml").string());
        std::set<std::string> lower, upper;
        for (const auto& [name, place] : placedIn(packageOf(format))) {
            const FolderRule& folder = folderDefaults.at(place.first);
            const YAML::Node rule = listed[place.first + "/" + name + ".cpp"]
                                        ? listed[place.first + "/" + name + ".cpp"]
                                        : listed[place.first + "/" + name + ".py"];
            bool permittedTle = folder.permitted.count("TLE") != 0;
            if (rule && rule["permitted"]) {
                permittedTle = permittedTle && codesOf(rule["permitted"]).count("TLE");
            }
            const bool optedOut = rule && rule["use_for_time_limit"] &&
                                  rule["use_for_time_limit"].as<std::string>() == "false";
            if (!permittedTle && !optedOut) lower.insert(name);
            const bool requiredTle = folder.required == std::set<std::string>{"TLE"} ||
                                     (rule && rule["required"] &&
                                      codesOf(rule["required"]) == std::set<std::string>{"TLE"});
            if (requiredTle && !optedOut) upper.insert(name);
        }
        EXPECT_EQ(lower, fast) << format;
        EXPECT_EQ(upper, slow) << format;
    }
    // Legacy: the accepted folder alone bounds the limit (slowest run times time_multiplier).
    for (const auto& [name, place] : placedIn(packageOf("icpc-legacy"))) {
        if (place.first == "accepted") {
            EXPECT_TRUE(fast.count(name)) << name;
        }
        if (place.first == "time_limit_exceeded") {
            EXPECT_TRUE(slow.count(name)) << name;
        }
    }
}

// Each judge-built program is one source file made from our sources, the same in every format.
TEST_F(ExportCommand, ProgramDirectoriesHoldOneSourceMadeFromOurs) {
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        const char* fileName;
        std::vector<std::string> sources;
    } programs[] = {
        {"validator",
         filesUnder(packageOf("icpc-legacy") / "input_validators" / "haul_validator"),
         "haul_validator.cpp",
         {"export/judge_side/validator_entry.cpp", "validator/main.cpp", "reader/tokens.cpp"}},
        {"checker",
         filesUnder(packageOf("icpc-legacy") / "output_validators" / "haul_checker"),
         "haul_checker.cpp",
         {"export/judge_side/output_validator_entry.cpp", "checker/checker.cpp",
          "checker/case_input.cpp", "reader/tokens.cpp"}},
    };
    for (const auto& program : programs) {
        ASSERT_EQ(program.files.size(), 1u) << program.what;
        ASSERT_TRUE(program.files.count(program.fileName)) << program.what;
        const std::string& source = program.files.at(program.fileName);
        for (const std::string& ours : program.sources) {
            EXPECT_NE(source.find("\n// ---- " + ours + "\n"), std::string::npos)
                << program.what << ": " << ours;
        }
        EXPECT_EQ(source.find("#include \""), std::string::npos) << program.what;
    }
    EXPECT_EQ(programs[0].files,
              filesUnder(packageOf("icpc-2023-07") / "input_validators" / "haul_validator"));
    EXPECT_EQ(programs[0].files,
              filesUnder(packageOf("domjudge") / "input_validators" / "haul_validator"));
    EXPECT_EQ(programs[0].files,
              filesUnder(packageOf("icpc-2025-09") / "input_validators" / "haul_validator"));
    EXPECT_EQ(programs[1].files, filesUnder(packageOf("icpc-2023-07") / "output_validator"));
    EXPECT_EQ(programs[1].files, filesUnder(packageOf("icpc-2025-09") / "output_validator"));
    EXPECT_EQ(programs[1].files,
              filesUnder(packageOf("domjudge") / "output_validators" / "haul_checker"));
}

// A fixture beside the real package: its problem.yaml with one line changed, a declaration of
// its own, and a test set of the two samples and the largest real test.
class ExportFixture : public testing::Test {
  protected:
    void SetUp() override {
        std::string problem = readFile(fs::path(PACKAGE_ROOT) / "problem.yaml");
        fixture.write("problem.yaml", problem);
        const std::vector<package::TestCase> tests =
            package::loadTestSet(std::string(BUILD_DIR) + "/testset");
        const package::TestCase* largest = &tests.front();
        for (const package::TestCase& test : tests) {
            if (std::stol(readFile(test.inputPath)) > std::stol(readFile(largest->inputPath))) {
                largest = &test;
            }
        }
        fs::create_directory(fixture.file("tests"));
        std::string manifest;
        const package::TestCase* chosen[] = {&tests[0], &tests[1], largest};
        for (int i = 0; i < 3; ++i) {
            const std::string id = "00" + std::to_string(i + 1);
            fixture.write("tests/" + id + ".in", readFile(chosen[i]->inputPath));
            fixture.write("tests/" + id + ".ans", readFile(chosen[i]->answerPath));
            manifest += id + "\t" + chosen[i]->planLine + "\n";
        }
        fixture.write("tests/manifest.tsv", manifest);
    }

    void replaceInProblem(const std::string& from, const std::string& to) {
        std::string problem = readFile(fixture.file("problem.yaml"));
        const std::size_t at = problem.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        fixture.write("problem.yaml", problem.replace(at, from.size(), to));
    }

    ChildResult exportFixture(const std::vector<std::string>& more) {
        std::vector<std::string> options{"--output",  fixture.file("out"),
                                         "--problem", fixture.file("problem.yaml"),
                                         "--tests",   fixture.file("tests")};
        options.insert(options.end(), more.begin(), more.end());
        return runExport(options);
    }

    TemporaryDirectory fixture;
};

// A declaration that a format has no folder for: the solution is left out of that export, and
// the export's output says so under the format's line.
TEST_F(ExportFixture, SolutionsAFormatHasNoFolderForAreLeftOutAndNamed) {
    const std::string& legacyLine = legacyLeftOut;
    const std::string rulesLine =
        " left out: no folder's default rule holds for every verdict it is permitted";
    const struct {
        const char* name;
        std::string declaration;    // of haul_scan_floor
        std::string legacy, rules;  // its folder, or "" when it is left out
    } cases[] = {
        {"wrong, and permitted to be slow", "permitted: [AC, WA, TLE]\n  required: [WA]", "",
         "rejected"},
        {"permitted to be wrong, but not required", "permitted: [AC, WA]", "", ""},
        {"wrong alone", "permitted: [AC, WA]\n  required: [WA]", "wrong_answer", "wrong_answer"},
        {"permitted two failures, required either",
         "permitted: [AC, WA, RTE]\n  required: [WA, RTE]", "", "rejected"},
    };
    for (const auto& row : cases) {
        fixture.write("submissions.yaml", "haul_scan:\n  permitted: [AC]\nhaul_scan_floor:\n  " +
                                              row.declaration + "\n");
        const ChildResult result =
            exportFixture({"--submissions", fixture.file("submissions.yaml"), "--format",
                           "icpc-legacy", "--format", "icpc-2025-09"});
        ASSERT_EQ(result.exitCode, 0) << row.name << ": " << result.errors;
        for (const auto& [format, folder, line] :
             {std::tuple<std::string, std::string, std::string>{"icpc-legacy", row.legacy,
                                                                legacyLine},
              {"icpc-2025-09", row.rules, rulesLine}}) {
            const fs::path submissions =
                fs::path(fixture.file("out")) / ("haul-" + format) / "haul" / "submissions";
            const bool placed = !folder.empty() &&
                                fs::is_regular_file(submissions / folder / "haul_scan_floor.cpp");
            EXPECT_EQ(placed, !folder.empty()) << row.name << " " << format;
            const bool named =
                result.output.find("  haul_scan_floor" + line + "\n") != std::string::npos;
            EXPECT_EQ(named, folder.empty()) << row.name << " " << format << ":\n" << result.output;
        }
    }
}

TEST_F(ExportFixture, PackagesAFormatCannotHoldGetOneLine) {
    const struct {
        const char* name;
        std::string from, to;
        std::vector<std::string> options;
        int exitCode;
        std::string errors;
    } cases[] = {
        {"a short name that is no directory name",
         "short_name: haul",
         "short_name: ../haul",
         {},
         1,
         ""},
        {"an unknown format",
         "",
         "",
         {"--format", "kattis"},
         2,
         "runner export: unknown format \"kattis\" (known: icpc-legacy, icpc-2023-07, icpc-2025-09, domjudge, cms)\n"},
    };
    for (const auto& row : cases) {
        SetUp();
        if (!row.from.empty()) replaceInProblem(row.from, row.to);
        const ChildResult result = exportFixture(row.options);
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name << ": " << result.errors;
        if (!row.errors.empty()) {
            EXPECT_EQ(result.errors, row.errors) << row.name;
        } else {
            // The declarations' loader or the export names the file and the short name.
            const std::string start = "runner export: " + fixture.file("problem.yaml");
            EXPECT_EQ(result.errors.rfind(start, 0), 0u) << result.errors;
            EXPECT_NE(result.errors.find("short_name"), std::string::npos) << result.errors;
            EXPECT_NE(result.errors.find("\"../haul\""), std::string::npos) << result.errors;
            EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
        }
        EXPECT_EQ(result.output, "") << row.name;
    }
}

// A limit one format cannot state skips that format with one line; the others are written.
TEST_F(ExportFixture, AFormatThatCannotStateALimitIsSkippedAndTheOthersWritten) {
    replaceInProblem("time_limit: 1.0", "time_limit: 2.0");
    const ChildResult result = exportFixture({});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    const std::string skipped = "icpc-legacy skipped: " + fixture.file("problem.yaml") +
                                ": the format states no time limit; a judge computes 1 s from our "
                                "accepted runs (time_multiplier 2.0), not the declared 2 s\n";
    EXPECT_NE(result.output.find(skipped), std::string::npos) << result.output;
    // Four formats written, the one solution DOMjudge has no folder for, the skipped format.
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 6) << result.output;
    EXPECT_FALSE(fs::exists(fixture.file("out/haul-icpc-legacy.zip")));
    EXPECT_TRUE(fs::is_regular_file(fixture.file("out/haul-icpc-2023-07.zip")));
    EXPECT_TRUE(fs::is_regular_file(fixture.file("out/haul-domjudge.zip")));
    EXPECT_TRUE(fs::is_regular_file(fixture.file("out/haul-icpc-2025-09.zip")));
    EXPECT_TRUE(fs::is_regular_file(fixture.file("out/haul-cms.zip")));
}

TEST_F(ExportFixture, ANewExportReplacesTheOldOne) {
    ASSERT_EQ(exportFixture({"--format", "icpc-2023-07"}).exitCode, 0);
    const std::string stray = fixture.file("out/haul-icpc-2023-07/haul/data/secret/999.in");
    std::ofstream(stray) << "left over";
    const ChildResult again = exportFixture({"--format", "icpc-2023-07"});
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_EQ(filesUnder(fixture.file("out/haul-icpc-2023-07/haul/data")).size(), 6u);
}

}  // namespace
}  // namespace haul_export

namespace haul_export {
namespace {

// CMS's layout: the tests numbered from 0 with their own bytes, the samples public, the limits
// and the task's files from problem.yaml.
TEST_F(ExportCommand, CmsTaskHoldsTheTestsInTheTasksOwnForm) {
    const fs::path task = packageOf("cms");
    const YAML::Node yaml = YAML::LoadFile((task / "task.yaml").string());
    EXPECT_EQ(keysOf(yaml),
              (std::set<std::string>{"name", "title", "n_input", "time_limit", "memory_limit",
                                     "infile", "outfile", "public_testcases", "primary_language",
                                     "total_value", "token_mode", "score_mode", "score_type",
                                     "score_type_parameters"}));
    EXPECT_EQ(yaml["name"].as<std::string>(), problem_.metadata.shortName);
    EXPECT_EQ(yaml["title"].as<std::string>(), problem_.metadata.name);
    EXPECT_EQ(yaml["n_input"].as<std::size_t>(), tests_.size());
    EXPECT_EQ(yaml["time_limit"].as<double>(), problem_.limits.timeLimitSeconds);
    EXPECT_EQ(yaml["memory_limit"].as<double>(),
              static_cast<double>(problem_.limits.memoryLimitBytes) / (1024.0 * 1024.0));
    EXPECT_EQ(yaml["infile"].as<std::string>(), "haul.in");
    EXPECT_EQ(yaml["outfile"].as<std::string>(), "haul.out");
    EXPECT_EQ(yaml["public_testcases"].as<std::string>(), "0,1");
    EXPECT_EQ(yaml["primary_language"].as<std::string>(), "en");
    // The best submission counts; the samples score nothing, the rest exactly the whole.
    EXPECT_EQ(yaml["score_mode"].as<std::string>(), "max");
    EXPECT_EQ(yaml["score_type"].as<std::string>(), "GroupSum");
    EXPECT_EQ(yaml["score_type_parameters"].as<std::vector<std::vector<std::size_t>>>(),
              (std::vector<std::vector<std::size_t>>{{0, 2}, {100, tests_.size() - 2}}));
    EXPECT_EQ(filesUnder(task / "input").size(), tests_.size());
    EXPECT_EQ(filesUnder(task / "output").size(), tests_.size());
    for (std::size_t i = 0; i < tests_.size(); ++i) {
        const std::string number = std::to_string(i);
        EXPECT_TRUE(readFile(task / "input" / ("input" + number + ".txt")) ==
                    readFile(tests_[i].inputPath))
            << "input" << number << " is test " << tests_[i].id << " as it is";
        EXPECT_EQ(readFile(task / "output" / ("output" + number + ".txt")),
                  readFile(tests_[i].answerPath));
    }
    const std::string pdf = readFile(task / "statement" / "statement.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_EQ(filesUnder(task / "check").size(), 1u);
}

// CMS runs `checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT` on the test's own bytes: the score
// on standard output, our verdict line on standard error, and a non-zero exit only when the
// checker itself fails (our FAIL, the jury's fault).
TEST_F(ExportCommand, CmsCheckerJudgesOurSelfTestsInItsConvention) {
    const std::string checker = (packageOf("cms") / "check" / "checker").string();
    const std::map<std::string, std::pair<int, std::string>> convention = {
        {"0", {0, "1.0\n"}}, {"1", {0, "0.0\n"}}, {"2", {0, "0.0\n"}}, {"3", {1, ""}}};
    int cases = 0;
    for (const auto& entry :
         fs::directory_iterator(std::string(PACKAGE_ROOT) + "/checker/selftests")) {
        const fs::path dir = entry.path();
        std::string expected = readFile(dir / "expected");
        expected = expected.substr(0, expected.find_first_of("\r\n"));
        ASSERT_TRUE(convention.count(expected)) << dir.filename();
        const ChildResult run = runChild(
            checker,
            {(dir / "input").string(), (dir / "answer").string(), (dir / "output").string()}, "");
        EXPECT_EQ(run.exitCode, convention.at(expected).first) << dir.filename() << run.errors;
        EXPECT_EQ(run.output, convention.at(expected).second) << dir.filename();
        EXPECT_EQ(run.errors, readFile(dir / "verdict")) << dir.filename();
        ++cases;
    }
    EXPECT_GT(cases, 30);
    const ChildResult misuse = runChild(checker, {"only", "two"}, "");
    EXPECT_EQ(misuse.exitCode, 1);
    EXPECT_EQ(misuse.output, "");
    EXPECT_EQ(misuse.errors, "usage: checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n");
}

}  // namespace
}  // namespace haul_export

namespace haul_export {
namespace {

// The solution description reaches the 2025-09 export as its one solution file, the slides of
// statement/solution.md; the other formats have no place for it.
TEST_F(ExportCommand, SolutionDescriptionIsThe2025FormatsSlides) {
    const std::string source = readFile(fs::path(PACKAGE_ROOT) / "statement" / "solution.md");
    EXPECT_EQ(filesUnder(packageOf("icpc-2025-09") / "solution"),
              (std::map<std::string, std::string>{
                  {"solution.en.tex", solutionSlides(source, problem_.metadata.name)}}));
    for (const char* format : {"icpc-legacy", "icpc-2023-07", "domjudge", "cms"}) {
        EXPECT_FALSE(fs::exists(packageOf(format) / "solution")) << format;
    }
}

}  // namespace
}  // namespace haul_export
