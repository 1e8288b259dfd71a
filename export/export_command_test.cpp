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

#include "export/export_test_support.h"
#include "export/material.h"
#include "export/zip_archive.h"
#include "package/declarations.h"
#include "package/test_manifest.h"
#include "testing/child_process.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

const char* const formats[] = {"icpc-legacy", "icpc-2023-07", "domjudge"};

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

// The programs the export may run, made once for every case.
const std::string& solutions() {
    static const TemporaryDirectory place;
    static const std::string directory = judgeableSolutions(place.path());
    return directory;
}

ChildResult runExport(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"export",  "--package",   PACKAGE_ROOT, "--build",
                                       BUILD_DIR, "--solutions", solutions()};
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

TEST_F(ExportCommand, WritesEveryFormatAsADirectoryAndAZip) {
    std::istringstream lines(outputs_.front());
    std::string line;
    for (const char* format : formats) {
        ASSERT_TRUE(std::getline(lines, line)) << format;
        const fs::path base = fs::path(scratch_->file("first")) / (std::string("haul-") + format);
        const std::string start = std::string(format) + ": " + (base / "haul").string() + " and " +
                                  base.string() + ".zip (";
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        EXPECT_TRUE(fs::is_directory(base / "haul")) << format;
        EXPECT_TRUE(fs::is_regular_file(base.string() + ".zip")) << format;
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
            const bool program = fs::path(entry.name).filename() == "build";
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

    const YAML::Node draft = YAML::LoadFile((packageOf("icpc-2023-07") / "problem.yaml").string());
    EXPECT_EQ(keysOf(draft),
              (std::set<std::string>{"problem_format_version", "type", "name", "uuid", "credits",
                                     "source", "license", "rights_owner", "limits"}));
    EXPECT_EQ(keysOf(draft["limits"]),
              (std::set<std::string>{"time_limit", "time_multipliers", "memory", "output"}));
    EXPECT_EQ(keysOf(draft["limits"]["time_multipliers"]),
              (std::set<std::string>{"ac_to_time_limit", "time_limit_to_tle"}));
    EXPECT_EQ(draft["problem_format_version"].as<std::string>(), "2023-07-draft");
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
    EXPECT_EQ(filesUnder(packageOf("icpc-2023-07") / "statement").size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(packageOf("icpc-2023-07") / "statement" / "problem.en.md"));
    EXPECT_EQ(readFile(packageOf("domjudge") / ".timelimit"), "1\n");
    EXPECT_EQ(readFile(packageOf("domjudge") / "domjudge-problem.ini"),
              "name = \"Haul\"\ntimelimit = 1\n");
    EXPECT_EQ(readFile(packageOf("domjudge") / "problem.html").rfind("<!DOCTYPE html>\n", 0), 0u);
}

TEST_F(ExportCommand, TestDataIsTheSamplesAndTheSecretTestsInTheirLineFeedForm) {
    for (const char* format : formats) {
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

TEST_F(ExportCommand, SubmissionsArePlacedByTheirDeclarations) {
    const std::vector<package::SolutionDeclaration> declarations =
        package::loadSubmissions(std::string(PACKAGE_ROOT) + "/solutions/submissions.yaml");
    // The package's own solutions, where the issue of this export places them.
    const std::map<std::string, std::string> known = {
        {"haul_scan", "accepted"},
        {"haul_qz", "time_limit_exceeded"},
        {"haul_brute_swapped", "wrong_answer"},
        {"haul_qz_ok", "wrong_answer"},
        {"haul_scan_floor", "wrong_answer"},
        {"haul_scan_trunc", "wrong_answer"},
        {"haul_greedy_roundup", "wrong_answer"},
        {"haul_greedy", "wrong_answer"},
    };
    for (const char* format : formats) {
        std::map<std::string, std::string> placed;
        for (const auto& [path, bytes] : filesUnder(packageOf(format) / "submissions")) {
            if (path == "submissions.yaml") continue;
            const fs::path file = path;
            EXPECT_TRUE(placed.emplace(file.stem().string(), file.parent_path().string()).second)
                << format << ": " << path << " twice";
        }
        EXPECT_EQ(placed.size(), declarations.size()) << format;
        for (const auto& [name, directory] : known) {
            EXPECT_EQ(placed[name], directory) << format << " " << name;
        }
    }

    const YAML::Node listed =
        YAML::LoadFile((packageOf("icpc-2023-07") / "submissions" / "submissions.yaml").string());
    EXPECT_EQ(listed.size(), declarations.size());
    auto codes = [](const YAML::Node& list) {
        std::set<std::string> result;
        for (const YAML::Node& item : list) result.insert(item.as<std::string>());
        return result;
    };
    for (const package::SolutionDeclaration& declaration : declarations) {
        std::string key;
        for (const auto& entry : listed) {
            const std::string path = entry.first.as<std::string>();
            if (fs::path(path).stem() == declaration.name) key = path;
        }
        ASSERT_FALSE(key.empty()) << declaration.name;
        std::set<std::string> permitted, required;
        for (package::Verdict verdict : declaration.permitted)
            permitted.insert(judgeVerdictCode(judgeVerdict(verdict)));
        for (package::Verdict verdict : declaration.required)
            required.insert(judgeVerdictCode(judgeVerdict(verdict)));
        EXPECT_EQ(codes(listed[key]["permitted"]), permitted) << declaration.name;
        EXPECT_EQ(codes(listed[key]["required"]), required) << declaration.name;
        EXPECT_TRUE(fs::is_regular_file(packageOf("icpc-2023-07") / "submissions" / key)) << key;
    }
    EXPECT_EQ(codes(listed["wrong_answer/haul_brute_swapped.cpp"]["permitted"]),
              (std::set<std::string>{"AC", "WA", "TLE"}));
    EXPECT_EQ(codes(listed["wrong_answer/haul_brute_swapped.cpp"]["required"]),
              (std::set<std::string>{"WA"}));
}

// Our sources go into the judge-built programs unchanged, the same in every format.
TEST_F(ExportCommand, ProgramDirectoriesHoldOurSourcesUnchanged) {
    const std::pair<const char*, std::map<std::string, std::string>> programs[] = {
        {"validator", filesUnder(packageOf("icpc-legacy") / "input_validators" / "haul_validator")},
        {"checker", filesUnder(packageOf("icpc-legacy") / "output_validators" / "haul_checker")},
    };
    for (const auto& [what, files] : programs) {
        ASSERT_TRUE(files.count("build")) << what;
        for (const auto& [path, bytes] : files) {
            if (path == "build") continue;
            EXPECT_TRUE(bytes == readFile(fs::path(PACKAGE_ROOT) / path)) << what << ": " << path;
        }
    }
    EXPECT_TRUE(programs[0].second.count("validator/main.cpp"));
    EXPECT_TRUE(programs[1].second.count("checker/checker.cpp")) << "our checker program itself";
    EXPECT_EQ(programs[0].second,
              filesUnder(packageOf("icpc-2023-07") / "input_validators" / "haul_validator"));
    EXPECT_EQ(programs[0].second,
              filesUnder(packageOf("domjudge") / "input_validators" / "haul_validator"));
    EXPECT_EQ(programs[1].second, filesUnder(packageOf("icpc-2023-07") / "output_validator"));
    EXPECT_EQ(programs[1].second,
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

TEST_F(ExportFixture, FirstFailureOtherThanTheDirectorysVerdictFailsTheExport) {
    // The search over both counts, declared wrong but permitted TLE too: on this test set its
    // first failure is the time limit (0.1 s here, so the run is short).
    replaceInProblem("time_limit: 1.0", "time_limit: 0.1");
    fixture.write("submissions.yaml",
                  "haul_scan:\n  permitted: [AC]\n"
                  "haul_qz:\n  permitted: [AC, WA, TLE]\n  required: [WA]\n");
    const ChildResult result =
        exportFixture({"--submissions", fixture.file("submissions.yaml"), "--format", "domjudge"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              "runner export: domjudge: haul_qz: its first failing test 003 gets TLE, so a judge "
              "that takes the first failure would not give WA as wrong_answer/ expects\n");
    EXPECT_EQ(result.output, "");
    EXPECT_FALSE(fs::exists(fixture.file("out/haul-domjudge"))) << "nothing written";
}

TEST_F(ExportFixture, FirstFailureThatIsTheDirectorysVerdictPasses) {
    fixture.write("submissions.yaml",
                  "haul_scan:\n  permitted: [AC]\n"
                  "haul_brute_swapped:\n  permitted: [AC, WA, TLE]\n  required: [WA]\n");
    const ChildResult result = exportFixture(
        {"--submissions", fixture.file("submissions.yaml"), "--format", "icpc-legacy"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(fs::is_regular_file(
        fixture.file("out/haul-icpc-legacy/haul/submissions/wrong_answer/haul_brute_swapped.cpp")));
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
         "runner export: unknown format \"kattis\" (known: icpc-legacy, icpc-2023-07, domjudge)\n"},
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
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 3) << result.output;
    EXPECT_FALSE(fs::exists(fixture.file("out/haul-icpc-legacy.zip")));
    EXPECT_TRUE(fs::is_regular_file(fixture.file("out/haul-icpc-2023-07.zip")));
    EXPECT_TRUE(fs::is_regular_file(fixture.file("out/haul-domjudge.zip")));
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
