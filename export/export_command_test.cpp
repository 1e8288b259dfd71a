// `runner export` end to end on the real package and its build: what each format's tree and
// zip hold and that two exports give the same bytes; then, as a table of scenarios on a small
// fixture beside the real sources (its problem.yaml, declarations and test set, changed by each
// row), the output lines, exit codes and one-line errors of exports a format cannot hold as they
// are.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "export/material.h"
#include "export/zip_archive.h"
#include "package/declarations.h"
#include "package/manifest.h"
#include "testing/child_process.h"
#include "testing/scenario.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// These names are both the values of --format and the ends of the output names, as in haul-cms and
// haul-cms.zip. The order is the one in which an export without --format prints its lines.
const char* const formats[] = {"icpc-legacy", "icpc-2023-07", "icpc-2025-09", "domjudge", "cms"};
// The formats of the ICPC package and DOMjudge's, which hold the tests in their LF form.
const char* const icpcFormats[] = {"icpc-legacy", "icpc-2023-07", "icpc-2025-09", "domjudge"};
// The formats whose submissions.yaml states each solution's rule.
const char* const ruleFormats[] = {"icpc-2023-07", "icpc-2025-09"};

std::string readFile(const fs::path& path) { return readWholeFile(path.string()); }

// Every file under `directory`, by its path inside it.
std::map<std::string, std::string> filesUnder(const fs::path& directory) {
    // Directories and other entries that are no regular files are passed over, so an empty
    // directory leaves no trace in the map. Paths are relative with forward slashes, which lets
    // two trees in different places, or a tree and a zip, be compared with ==.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), directory).generic_string()] = readFile(entry.path());
        }
    }
    return files;
}

// Tests compare this set as a whole, so a key too many fails as surely as a key too few, while the
// order of the keys does not matter.
std::set<std::string> keysOf(const YAML::Node& map) {
    std::set<std::string> keys;
    for (const auto& entry : map) keys.insert(entry.first.as<std::string>());
    return keys;
}

// The report of a sound run of any package as it is now (that run began in 2999), so that an
// export reaches what these tests check; the rows on the proof itself give a report of their
// own. A copy, since the export lists itself in it.
const std::string provenReportSource =
    std::string(PACKAGE_ROOT) + "/export/testdata/proven_report.json";

// Both statics are set up on the first call and kept until the process ends, so the exports that
// use it share one copy. The directory must be declared before the path, as the path's initializer
// copies the report into it and static objects are destroyed in reverse order.
std::string provenReport() {
    static const TemporaryDirectory directory;
    static const std::string path = [] {
        fs::copy_file(provenReportSource, directory.file("report.json"));
        return directory.file("report.json");
    }();
    return path;
}

// The given options follow the common ones, so a row can name a second --report, --problem or
// --tests. The rows on the proof rely on the later --report being the one that counts.
ChildResult runExport(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"export",  "--package", PACKAGE_ROOT,  "--build",
                                       BUILD_DIR, "--report",  provenReport()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return runChild(RUNNER_PATH, arguments, "");
}

// GoogleTest builds a new object for each test, so what the tests share is static: two complete
// exports made once for the suite. The tests read them and must not change them, as a later test
// would see the change.
class ExportCommand : public testing::Test {
  protected:
    // A failed ASSERT leaves this function at once, so the declarations and tests below are loaded
    // only after both exports succeeded. The second export has the same options but its own output
    // directory, which is what makes the comparison of the zips meaningful.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<TemporaryDirectory>();
        for (const char* run : {"first", "second"}) {
            const ChildResult result = runExport({"--output", scratch_->file(run)});
            ASSERT_EQ(result.exitCode, 0) << result.errors;
            // A warning on standard error fails the suite too, even when the exit code is 0.
            ASSERT_EQ(result.errors, "");
            // Kept in the order of the runs: index 0 is "first" and index 1 is "second", which the
            // check of the output lines depends on.
            outputs_.push_back(result.output);
        }
        problem_ = package::loadProblem(std::string(PACKAGE_ROOT) + "/problem.yaml");
        tests_ = package::loadTestSet(std::string(BUILD_DIR) + "/testset");
    }
    // Deletes both exports when the suite is done, without waiting for static objects to be
    // destroyed at the end of the process.
    static void TearDownTestSuite() { scratch_.reset(); }

    // Gives the package directory in the first export, for example first/haul-cms/haul for "cms".
    // The second export is used for its output lines, for the presence of its files and for its
    // zips.
    static fs::path packageOf(const std::string& format) {
        return fs::path(scratch_->file("first")) / ("haul-" + format) / "haul";
    }

    // Removed with the exports however the suite ends.
    static std::unique_ptr<TemporaryDirectory> scratch_;
    static std::vector<std::string> outputs_;
    // Loaded from the package and the build with the package's own loaders, not from the exported
    // files, so the expected values do not come from the output under test.
    static package::ProblemDeclaration problem_;
    static std::vector<package::TestCase> tests_;
};

std::unique_ptr<TemporaryDirectory> ExportCommand::scratch_;
std::vector<std::string> ExportCommand::outputs_;
package::ProblemDeclaration ExportCommand::problem_;
std::vector<package::TestCase> ExportCommand::tests_;

// What haul_brute_swapped, permitted to be wrong or slow, gets from the formats whose folders
// name one failing verdict.
const std::string legacyLeftOut =
    " left out: no folder of this format holds [AC, WA, TLE] with WA required, as a folder here "
    "names the one failing verdict its solutions must get; it would need one folder for WA and "
    "TLE together";

// The line that names a format's directory and zip, under the output `{out}`.
std::string formatLine(const std::string& format) {
    // `{out}` stays in the text for the caller to fill through the placeholders, and the two #
    // stand where the counts of files and bytes come. For "cms" it gives "cms: {out}/haul-cms/haul
    // and {out}/haul-cms.zip (# files, # bytes)".
    return format + ": {out}/haul-" + format + "/haul and {out}/haul-" + format +
           ".zip (# files, # bytes)";
}

// A line per format naming its directory and zip, and under it a line per solution the format
// has no folder for; the same for both exports.
TEST_F(ExportCommand, WritesEveryFormatAsADirectoryAndAZip) {
    // One solution appears under two formats: haul_brute_swapped has no folder in icpc-legacy and
    // domjudge. The versions with rules place it in rejected/, and the cms tree has no submissions
    // folder, so those formats have no line below theirs.
    const std::vector<std::string> lines = {
        formatLine("icpc-legacy"),  "  haul_brute_swapped" + legacyLeftOut,
        formatLine("icpc-2023-07"), formatLine("icpc-2025-09"),
        formatLine("domjudge"),     "  haul_brute_swapped" + legacyLeftOut,
        formatLine("cms"),
    };
    const char* const runs[] = {"first", "second"};
    for (std::size_t run = 0; run < std::size(runs); ++run) {
        // The two runs wrote to different directories, so `{out}` is filled anew for each before
        // its lines are compared.
        const scenario::Placeholders placeholders =
            scenario::Placeholders().set("out", scratch_->file(runs[run]));
        EXPECT_TRUE(scenario::linesMatch(placeholders(lines), scenario::linesOf(outputs_[run])))
            << runs[run];
        for (const char* format : formats) {
            const fs::path base =
                fs::path(scratch_->file(runs[run])) / (std::string("haul-") + format);
            EXPECT_TRUE(fs::is_directory(base / "haul")) << format;
            // The suffix is added to the string, not joined as a path, since the zip lies beside
            // the directory: haul-cms.zip next to haul-cms.
            EXPECT_TRUE(fs::is_regular_file(base.string() + ".zip")) << format;
        }
    }
}

TEST_F(ExportCommand, ZipHoldsTheDirectoryAtItsRoot) {
    for (const char* format : formats) {
        const fs::path directory = packageOf(format);
        const std::vector<ZipEntry> entries =
            readZip(scratch_->file("first") + "/haul-" + format + ".zip");
        std::map<std::string, std::string> zipped;
        std::string previous;
        for (const ZipEntry& entry : entries) {
            // Strictly less, starting from an empty name, so a repeated entry fails here as well
            // as one out of order.
            EXPECT_LT(previous, entry.name) << format << ": entries in path order";
            previous = entry.name;
            // Names start inside the package: "problem.yaml", not "haul/problem.yaml".
            EXPECT_NE(entry.name.rfind("haul/", 0), 0u) << format << ": " << entry.name;
            // A trailing slash marks a directory entry. It has no bytes to compare, so it is
            // checked here and kept out of the map of files.
            if (entry.name.back() == '/') {
                // The mode holds the file type as well as the permissions: octal 040000 marks a
                // directory, 0100000 a regular file, and 0755 or 0644 is added to it.
                EXPECT_EQ(entry.mode, 040755u) << entry.name;
                EXPECT_TRUE(fs::is_directory(directory / entry.name)) << entry.name;
                continue;
            }
            // The checker in the cms tree is run as it is, so it needs the execute bits. The other
            // files of all formats are plain data or sources and must not have them.
            const bool program = entry.name == "check/checker";
            EXPECT_EQ(entry.mode, program ? 0100755u : 0100644u) << format << ": " << entry.name;
            // fs::perms holds no file type, so 0100755 in the zip corresponds to 0755 on disk.
            // Both are checked, as either the directory or the zip may be the one handed on.
            const fs::perms onDisk = fs::status(directory / entry.name).permissions();
            EXPECT_EQ(onDisk, program ? fs::perms(0755) : fs::perms(0644)) << entry.name;
            zipped[entry.name] = entry.bytes;
        }
        // Equality works in both directions: a file missing from the zip, a file found only there
        // and a difference in bytes each fail.
        EXPECT_EQ(zipped, filesUnder(directory)) << format;
    }
}

TEST_F(ExportCommand, TwoExportsGiveIdenticalZips) {
    for (const char* format : formats) {
        const std::string name = std::string("/haul-") + format + ".zip";
        const std::string first = readFile(scratch_->file("first") + name);
        // Two empty reads would compare equal below and prove nothing.
        EXPECT_FALSE(first.empty());
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing two whole binary
        // archives. Anything that varies from run to run, such as a clock time stored in the zip,
        // would break the equality.
        EXPECT_TRUE(first == readFile(scratch_->file("second") + name)) << format;
    }
}

TEST_F(ExportCommand, ProblemYamlHoldsWhatItsVersionDefines) {
    const package::ProblemMetadata& metadata = problem_.metadata;
    const double mebibyte = 1024.0 * 1024.0;
    // The package declares bytes and the formats state mebibytes: 268435456 bytes would be 256.
    // The divisor is a power of two, so the division adds no rounding and the values can be
    // compared without a tolerance.
    const double memory = static_cast<double>(problem_.limits.memoryLimitBytes) / mebibyte;
    const double output = static_cast<double>(problem_.limits.outputLimitBytes) / mebibyte;

    const YAML::Node legacy = YAML::LoadFile((packageOf("icpc-legacy") / "problem.yaml").string());
    EXPECT_EQ(keysOf(legacy),
              (std::set<std::string>{"problem_format_version", "name", "uuid", "author", "source",
                                     "license", "rights_owner", "validation", "limits"}));
    // There is no time limit among these keys. This version leaves it to the judge, who derives it
    // from the accepted runs and time_multiplier, which is why a package with a limit that does
    // not come out this way skips the format.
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

    // The two versions have the same keys and differ in the version they state. Note that the name
    // icpc-2023-07 goes with the value "2023-07-draft".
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
        // These versions hold the name per language, so it is read under "en", while the legacy
        // version has it as plain text.
        EXPECT_EQ(draft["name"]["en"].as<std::string>(), metadata.name);
        EXPECT_EQ(draft["credits"]["authors"].as<std::string>(), metadata.author);
        EXPECT_EQ(draft["limits"]["time_limit"].as<double>(), problem_.limits.timeLimitSeconds);
        // The same two factors as in the legacy file under other names: 2.0 is time_multiplier
        // there and 1.5 is time_safety_margin.
        EXPECT_EQ(draft["limits"]["time_multipliers"]["ac_to_time_limit"].as<double>(), 2.0);
        EXPECT_EQ(draft["limits"]["time_multipliers"]["time_limit_to_tle"].as<double>(), 1.5);
        EXPECT_EQ(draft["limits"]["memory"].as<double>(), memory);
        EXPECT_EQ(draft["limits"]["output"].as<double>(), output);
        // The fields that have the same name and place in all these versions. The legacy file is
        // checked again on each pass, which costs nothing.
        for (const YAML::Node& node : {legacy, draft}) {
            EXPECT_EQ(node["uuid"].as<std::string>(), metadata.uuid);
            EXPECT_EQ(node["source"].as<std::string>(), metadata.source);
            EXPECT_EQ(node["license"].as<std::string>(), metadata.license);
            EXPECT_EQ(node["rights_owner"].as<std::string>(), metadata.rightsOwner);
        }
    }
    // DOMjudge's problem.yaml has no place for the time limit either, as it is the legacy file
    // byte for byte. Its limit is stated in .timelimit and domjudge-problem.ini instead.
    EXPECT_EQ(readFile(packageOf("domjudge") / "problem.yaml"),
              readFile(packageOf("icpc-legacy") / "problem.yaml"));
}

TEST_F(ExportCommand, EachFormatHasItsOwnFilesAtTheRoot) {
    // The singular output_validator and the plural output_validators are both meant: the versions
    // with rules hold the program directly in the folder, the other two in a folder of its own
    // below it. The listing is exact, so an UNPROVEN.txt left by a forced export would fail as
    // well.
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
        // Looks at the top level alone and takes files and directories alike, hidden ones such as
        // .timelimit included.
        for (const auto& entry : fs::directory_iterator(packageOf(format))) {
            found.insert(entry.path().filename().string());
        }
        EXPECT_EQ(found, expected) << format;
    }
    for (const char* format : {"icpc-legacy", "domjudge"}) {
        const fs::path statements = packageOf(format) / "problem_statement";
        EXPECT_EQ(filesUnder(statements).size(), 1u) << format << ": only problem.en.tex";
        // rfind with position 0 can match at the start alone, so the result 0 means that the text
        // begins with this line.
        EXPECT_EQ(readFile(statements / "problem.en.tex").rfind("\\problemname{Haul}\n", 0), 0u);
    }
    // One statement file per language, in LaTeX, which every tool of these versions reads.
    for (const char* format : ruleFormats) {
        // Comparing with the legacy file's bytes shows that both folder layouts get the same
        // statement, and the map of one entry shows that nothing else lies beside it.
        EXPECT_EQ(filesUnder(packageOf(format) / "statement"),
                  (std::map<std::string, std::string>{
                      {"problem.en.tex", readFile(packageOf("icpc-legacy") / "problem_statement" /
                                                  "problem.en.tex")}}))
            << format;
    }
    // The whole text is compared, so a declared 1.0 must be written as 1. This literal and the one
    // for domjudge-problem.ini follow the package's problem.yaml and must be changed along with
    // its time limit or short name.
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
        // The two folders together account for all files under data, so a stray file beside them
        // is noticed.
        EXPECT_EQ(filesUnder(packageOf(format) / "data").size(), samples.size() + secret.size());
        EXPECT_EQ(samples.size(), 4u) << format << ": tests 001 and 002 with their answers";
        // Two files per test, the input and the answer. As the loop finds both files of each test
        // in its own part, this total leaves no room for additional ones in either.
        EXPECT_EQ(samples.size() + secret.size(), 2 * tests_.size()) << format;
        for (const package::TestCase& test : tests_) {
            const bool sample = test.id == "001" || test.id == "002";
            const auto& part = sample ? samples : secret;
            const auto& other = sample ? secret : samples;
            // ASSERT, since the lookups with at() further down would throw on a missing file.
            ASSERT_TRUE(part.count(test.id + ".in") && part.count(test.id + ".ans")) << test.id;
            EXPECT_FALSE(other.count(test.id + ".in")) << test.id << " in both";
            std::string expected = readFile(test.inputPath);
            // A shorter file would make size() - 2 wrap around, and substr would throw instead of
            // naming the test.
            ASSERT_GE(expected.size(), 2u);
            ASSERT_EQ(expected.substr(expected.size() - 2), "\r\n") << test.id;
            // With "7\r\n" the size is 3, so one character goes at position 1 and "7\n" is left.
            // The ASSERT above makes sure that this character is the CR.
            expected.erase(expected.size() - 2, 1);  // the CR of the one line end
            EXPECT_EQ(part.at(test.id + ".in"), expected) << format << " " << test.id;
            // The answers go out byte for byte. Only the inputs have their line end changed.
            EXPECT_EQ(part.at(test.id + ".ans"), readFile(test.answerPath)) << test.id;
        }
    }
}

// The verdict codes of a list in submissions.yaml, or of our declaration's list.
std::set<std::string> codesOf(const YAML::Node& list) {
    // Items are read as text into a set, so the order of the list and repeated codes make no
    // difference.
    std::set<std::string> result;
    for (const YAML::Node& item : list) result.insert(item.as<std::string>());
    return result;
}
// Goes through the judge's verdicts, where several of ours can share one code: our PE becomes WA
// and our MLE becomes RTE. The result may therefore be smaller than the set given, as [AC, PE, WA]
// gives {AC, WA}.
std::set<std::string> codesOf(const std::set<package::Verdict>& verdicts) {
    std::set<std::string> result;
    for (package::Verdict verdict : verdicts)
        result.insert(judgeVerdictCode(judgeVerdict(verdict)));
    return result;
}

// Every solution of a format's submissions/, by name: its folder and its source.
std::map<std::string, std::pair<std::string, std::string>> placedIn(const fs::path& package) {
    // The key is the file name without its extension, as declarations name solutions that way. A
    // file wrong_answer/haul_greedy.cpp would be stored under haul_greedy with the folder
    // wrong_answer and its bytes.
    std::map<std::string, std::pair<std::string, std::string>> placed;
    for (const auto& [path, bytes] : filesUnder(package / "submissions")) {
        // The rules of the versions that have them lie in the same tree and are no solution.
        if (path == "submissions.yaml") continue;
        const fs::path file = path;
        // emplace refuses a name that is there already, so a solution placed in two folders, or
        // present with two extensions, is reported rather than hidden by the map.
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
    // The three texts are the folder expected in each kind of format, with `none` for a solution
    // that is left out. A change to the package's declarations that moves one of these solutions
    // has to be followed here.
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
    // One fewer than declared: haul_brute_swapped is the solution left out.
    EXPECT_EQ(placed["icpc-legacy"].size(), declarations.size() - 1);
    // Compares folders and source bytes, so DOMjudge's package must agree with the legacy one in
    // both.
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
            // A solution that is not found counts as `none`, so the same comparison checks both
            // the folder of a placed solution and the absence of one left out.
            EXPECT_EQ(found == placed[format].end() ? none : found->second.first, directory)
                << format << " " << row.name;
        }
    }
}

// The default rule of each folder of the versions with rules, as those versions define it.
struct FolderRule {
    // Codes as codesOf gives them. The verdict of each test must lie in permitted, and at least
    // one verdict from required must occur over all tests.
    std::set<std::string> permitted, required;
};
// In accepted/ the required list also names verdicts that the folder does not permit, so AC is
// what can meet it. In rejected/ all four codes are permitted but AC is missing from required, so
// a solution there has to fail somewhere.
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
        // With equal counts, and a key found below for each declaration, the file has no rule for
        // a solution that is not declared.
        EXPECT_EQ(listed.size(), declarations.size()) << format;
        for (const package::SolutionDeclaration& declaration : declarations) {
            std::string key;
            // The keys are paths with a folder and an extension, such as one under rejected/ for
            // haul_brute_swapped, while the declaration has the bare name. The search therefore
            // compares stems and keeps the full key for the lookups that follow.
            for (const auto& entry : listed) {
                const std::string path = entry.first.as<std::string>();
                if (fs::path(path).stem() == declaration.name) key = path;
            }
            ASSERT_FALSE(key.empty()) << format << " " << declaration.name;
            EXPECT_TRUE(fs::is_regular_file(packageOf(format) / "submissions" / key)) << key;
            // at() throws for a folder that is not in the table, so a solution put into an unknown
            // folder fails the test.
            const FolderRule& folder = folderDefaults.at(fs::path(key).parent_path().string());
            const std::set<std::string> ours = codesOf(declaration.permitted);
            // The codes that both the rule and the folder allow. For [AC, WA, TLE] in rejected/
            // all three remain, whereas wrong_answer/ would drop TLE and the judge would then be
            // stricter than our declaration.
            std::set<std::string> permitted;
            for (const std::string& code : codesOf(listed[key]["permitted"])) {
                if (folder.permitted.count(code)) permitted.insert(code);
            }
            EXPECT_EQ(permitted, ours) << format << " " << key;
            const std::set<std::string> required = codesOf(declaration.required);
            EXPECT_EQ(codesOf(listed[key]["required"]), required) << format << " " << key;
            // The folder's own requirement still applies, so ours has to lie within it: whatever
            // meets the rule then meets the folder too. With WA required in rejected/, one WA
            // satisfies both lists. A code outside the folder's list would let a run meet our rule
            // and still fail the folder's.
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
    // The two sets need not cover all solutions. One that is permitted TLE but not required to get
    // exactly that, such as haul_brute_swapped, says nothing certain about its speed and belongs
    // to neither.
    std::set<std::string> fast, slow;
    for (const package::SolutionDeclaration& declaration : declarations) {
        const std::set<std::string> permitted = codesOf(declaration.permitted);
        if (!permitted.count("TLE")) fast.insert(declaration.name);
        if (codesOf(declaration.required) == std::set<std::string>{"TLE"}) {
            slow.insert(declaration.name);
        }
    }
    // These guards keep the comparisons below from passing on empty sets, and they pin one
    // solution that must be slow and one that must not count as fast.
    ASSERT_FALSE(fast.empty());
    ASSERT_TRUE(slow.count("haul_qz"));
    ASSERT_FALSE(fast.count("haul_brute_swapped"));
    for (const char* format : ruleFormats) {
        const YAML::Node listed =
            YAML::LoadFile((packageOf(format) / "submissions" / "submissions.yaml").string());
        std::set<std::string> lower, upper;
        // Goes through the files that are placed, not through the rules, so a solution without a
        // rule of its own is still judged by its folder's default.
        for (const auto& [name, place] : placedIn(packageOf(format))) {
            const FolderRule& folder = folderDefaults.at(place.first);
            // The extension is not part of the name, so both possible keys are tried. `listed` is
            // const, so looking up a missing key adds nothing to it, and the undefined node that
            // results is false in the conditions below.
            const YAML::Node rule = listed[place.first + "/" + name + ".cpp"]
                                        ? listed[place.first + "/" + name + ".cpp"]
                                        : listed[place.first + "/" + name + ".py"];
            // Folder and rule must both permit TLE. For haul_brute_swapped they do, so it sets no
            // lower bound. A fast solution is one where at least one of the two rules TLE out.
            bool permittedTle = folder.permitted.count("TLE") != 0;
            if (rule && rule["permitted"]) {
                permittedTle = permittedTle && codesOf(rule["permitted"]).count("TLE");
            }
            // Only the value "false" takes a solution out of the inference. It then counts for
            // neither bound, whatever its verdicts are.
            const bool optedOut = rule && rule["use_for_time_limit"] &&
                                  rule["use_for_time_limit"].as<std::string>() == "false";
            if (!permittedTle && !optedOut) lower.insert(name);
            // Either list is enough when it holds TLE alone: the default of time_limit_exceeded/,
            // or the rule itself in another folder. A list such as [RTE, TLE] can be met without
            // running slowly, so it gives no upper bound.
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
        // A solution permitted to be slow must not lie in accepted/ here, as its slowest run would
        // raise the limit that the judge computes.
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
    // Each entry holds the whole content of a program's directory in the legacy package, so the
    // checks below see stray files too. The order matters: the comparison with the other formats
    // uses index 0 for the validator and 1 for the checker.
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
        // ASSERT, because at() in the next line would throw if the file had another name.
        ASSERT_TRUE(program.files.count(program.fileName)) << program.what;
        const std::string& source = program.files.at(program.fileName);
        for (const std::string& ours : program.sources) {
            // The heading that precedes each source in the joined file. The line breaks on both
            // sides make it match as a full line, so a path that merely ends in the same text does
            // not count.
            EXPECT_NE(source.find("\n// ---- " + ours + "\n"), std::string::npos)
                << program.what << ": " << ours;
        }
        // A judge receives this one file without our headers, so a quoted include left in it could
        // not be resolved. Includes in angle brackets may stay.
        EXPECT_EQ(source.find("#include \""), std::string::npos) << program.what;
    }
    // The same two files in every format that holds them, wherever its layout puts them.
    const struct {
        const char* format;
        fs::path validator, checker;
    } others[] = {
        {"icpc-2023-07", "input_validators/haul_validator", "output_validator"},
        {"icpc-2025-09", "input_validators/haul_validator", "output_validator"},
        {"domjudge", "input_validators/haul_validator", "output_validators/haul_checker"},
    };
    for (const auto& other : others) {
        // The maps hold names and bytes, so the file must be called haul_validator.cpp and be
        // identical wherever the format puts it.
        EXPECT_EQ(filesUnder(packageOf(other.format) / other.validator), programs[0].files)
            << other.format;
        EXPECT_EQ(filesUnder(packageOf(other.format) / other.checker), programs[1].files)
            << other.format;
    }
}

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
    // The number of tests has to agree with the files under input and output, which are counted
    // and compared further down.
    EXPECT_EQ(yaml["n_input"].as<std::size_t>(), tests_.size());
    EXPECT_EQ(yaml["time_limit"].as<double>(), problem_.limits.timeLimitSeconds);
    EXPECT_EQ(yaml["memory_limit"].as<double>(),
              static_cast<double>(problem_.limits.memoryLimitBytes) / (1024.0 * 1024.0));
    EXPECT_EQ(yaml["infile"].as<std::string>(), "haul.in");
    EXPECT_EQ(yaml["outfile"].as<std::string>(), "haul.out");
    // Tests 001 and 002 under the numbers CMS uses, which start at 0.
    EXPECT_EQ(yaml["public_testcases"].as<std::string>(), "0,1");
    EXPECT_EQ(yaml["primary_language"].as<std::string>(), "en");
    // The best submission counts; the samples score nothing, the rest exactly the whole.
    EXPECT_EQ(yaml["score_mode"].as<std::string>(), "max");
    EXPECT_EQ(yaml["score_type"].as<std::string>(), "GroupSum");
    // Pairs of points and a number of tests, taken in test order: first the two samples for 0
    // points, then the rest for 100. With 50 tests this is [0, 2] and [100, 48], so the counts add
    // up to all tests.
    EXPECT_EQ(yaml["score_type_parameters"].as<std::vector<std::vector<std::size_t>>>(),
              (std::vector<std::vector<std::size_t>>{{0, 2}, {100, tests_.size() - 2}}));
    // With these counts, and each numbered file read below, there is no room for another file in
    // either folder.
    EXPECT_EQ(filesUnder(task / "input").size(), tests_.size());
    EXPECT_EQ(filesUnder(task / "output").size(), tests_.size());
    for (std::size_t i = 0; i < tests_.size(); ++i) {
        // The number is the position in the test set, not the id: tests_[0], which is 001, becomes
        // input0.txt and output0.txt.
        const std::string number = std::to_string(i);
        // The input keeps its CR LF here, unlike in the ICPC formats. EXPECT_TRUE on a plain
        // comparison keeps large inputs out of the failure message.
        EXPECT_TRUE(readFile(task / "input" / ("input" + number + ".txt")) ==
                    readFile(tests_[i].inputPath))
            << "input" << number << " is test " << tests_[i].id << " as it is";
        EXPECT_EQ(readFile(task / "output" / ("output" + number + ".txt")),
                  readFile(tests_[i].answerPath));
    }
    const std::string pdf = readFile(task / "statement" / "statement.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // The start shows that the file is a PDF, and the end marker that it was not cut short while
    // being written.
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_EQ(filesUnder(task / "check").size(), 1u);
}

// CMS runs `checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT` on the test's own bytes: the score
// on standard output, our verdict line on standard error, and a non-zero exit only when the
// checker itself fails (our FAIL, the jury's fault).
TEST_F(ExportCommand, CmsCheckerJudgesOurSelfTestsInItsConvention) {
    // The exported program itself is run, not the one in the build directory, so this also shows
    // that the file in the package can be executed.
    const std::string checker = (packageOf("cms") / "check" / "checker").string();
    // From our code in the selftest's `expected` file to CMS's exit code and standard output.
    // Codes 1 and 2 are both a valid judgement worth 0.0, so they exit with 0. Code 3 has an exit
    // code of 1 and prints no score.
    const std::map<std::string, std::pair<int, std::string>> convention = {
        {"0", {0, "1.0\n"}}, {"1", {0, "0.0\n"}}, {"2", {0, "0.0\n"}}, {"3", {1, ""}}};
    int cases = 0;
    for (const auto& entry :
         fs::directory_iterator(std::string(PACKAGE_ROOT) + "/checker/selftests")) {
        const fs::path dir = entry.path();
        std::string expected = readFile(dir / "expected");
        // Keeps the first line without its end, whether that is LF or CR LF. A file without a line
        // end is kept whole, as find_first_of then gives npos.
        expected = expected.substr(0, expected.find_first_of("\r\n"));
        ASSERT_TRUE(convention.count(expected)) << dir.filename();
        // The order is input, jury's answer, contestant's output. With the last two exchanged the
        // checker would judge the jury's answer instead.
        const ChildResult run = runChild(
            checker,
            {(dir / "input").string(), (dir / "answer").string(), (dir / "output").string()}, "");
        EXPECT_EQ(run.exitCode, convention.at(expected).first) << dir.filename() << run.errors;
        EXPECT_EQ(run.output, convention.at(expected).second) << dir.filename();
        // The full standard error is compared, so the verdict line must match to the byte and
        // nothing may be printed beside it.
        EXPECT_EQ(run.errors, readFile(dir / "verdict")) << dir.filename();
        ++cases;
    }
    // A directory with few or no cases would otherwise pass without having tested anything. At
    // least 31 must have run.
    EXPECT_GT(cases, 30);
    const ChildResult misuse = runChild(checker, {"only", "two"}, "");
    // Wrong usage ends like a failure of the checker: exit code 1 and no score, so it cannot be
    // taken for a judgement of the contestant.
    EXPECT_EQ(misuse.exitCode, 1);
    EXPECT_EQ(misuse.output, "");
    EXPECT_EQ(misuse.errors, "usage: checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n");
}

// The fixture beside the real package that the scenarios change: the package's problem.yaml,
// and a test set of the two samples and the largest real test.
void writeFixture(const TemporaryDirectory& fixture) {
    // Written as a copy, so a row can edit it and leave the real package as it is.
    fixture.write("problem.yaml", readFile(fs::path(PACKAGE_ROOT) / "problem.yaml"));
    const std::vector<package::TestCase> tests =
        package::loadTestSet(std::string(BUILD_DIR) + "/testset");
    const package::TestCase* largest = &tests.front();
    for (const package::TestCase& test : tests) {
        // stol reads the number at the start of the input and ignores what follows. The comparison
        // is strict, so of several tests with the same number the first is kept, and an input that
        // does not begin with a number throws.
        if (std::stol(readFile(test.inputPath)) > std::stol(readFile(largest->inputPath))) {
            largest = &test;
        }
    }
    fs::create_directory(fixture.file("tests"));
    std::string manifest;
    // The ids are given anew as 001, 002 and 003. The samples come first and so keep the ids that
    // the export treats as samples, and the largest test becomes the one secret test.
    const package::TestCase* chosen[] = {&tests[0], &tests[1], largest};
    for (int i = 0; i < 3; ++i) {
        const std::string id = "00" + std::to_string(i + 1);
        fixture.write("tests/" + id + ".in", readFile(chosen[i]->inputPath));
        fixture.write("tests/" + id + ".ans", readFile(chosen[i]->answerPath));
        // Each line is the new id, a tab and the plan line of the chosen test, so the manifest
        // still describes the files after the renumbering.
        manifest += id + "\t" + chosen[i]->planLine + "\n";
    }
    fixture.write("tests/manifest.tsv", manifest);
}

// One row of a table, run by play(). The rows use designated initializers, which must name the
// members in the order they are declared here, so moving a member means reordering the rows. The
// empty defaults let a row leave out what it does not need.
struct ExportScenario {
    std::string name{};
    // The package change: files of the fixture (problem.yaml, tests/, submissions.yaml).
    std::vector<scenario::FileChange> change{};
    // After the options that name the fixture's problem.yaml and tests and the output `{out}`.
    std::vector<std::string> options{};
    int exitCode = 0;
    // This list and `err` are compared even when a row leaves them out, so output that a row does
    // not mention is noticed.
    std::vector<std::string> out{};         // patterns of the output's lines
    std::vector<std::string> err{};         // patterns of standard error's lines
    std::vector<std::string> written{};     // files under the output the export holds
    std::vector<std::string> notWritten{};  // paths under it that it does not
    // A step before the row's export, and checks of what only this row shows.
    std::function<void(const scenario::Placeholders&)> before{};
    std::function<void(const scenario::Placeholders&)> check{};
};

// Placeholders are filled in the fixed options and in the row's alike. The real package stays the
// root given by runExport, while --problem and --tests point to the fixture, so solutions,
// validator and checker are the real ones unless a row names others.
ChildResult exportFixture(const std::vector<std::string>& options,
                          const scenario::Placeholders& placeholders) {
    std::vector<std::string> all{
        "--output", "{out}", "--problem", "{fixture}/problem.yaml", "--tests", "{fixture}/tests"};
    all.insert(all.end(), options.begin(), options.end());
    return runExport(placeholders(all));
}

// The order matters: the fixture is written first, as a change may replace text in its files, then
// come the changes, then `before`, which sees the changed fixture, then the export and its checks.
// The output lies inside the fixture directory, so a row starts without an earlier export and both
// are removed together.
void play(const ExportScenario& row) {
    SCOPED_TRACE(row.name);
    const TemporaryDirectory fixture;
    writeFixture(fixture);
    const scenario::Placeholders placeholders =
        scenario::Placeholders().set("fixture", fixture.path()).set("out", fixture.file("out"));
    scenario::applyChanges(row.change, fixture.path(), placeholders);
    if (row.before) row.before(placeholders);
    const ChildResult result = exportFixture(row.options, placeholders);
    // The checks are EXPECTs, so one failing row still shows its exit code, output and files
    // together, and the remaining rows are played.
    EXPECT_EQ(result.exitCode, row.exitCode) << result.output << result.errors;
    EXPECT_TRUE(scenario::linesMatch(placeholders(row.out), scenario::linesOf(result.output)));
    EXPECT_TRUE(scenario::linesMatch(placeholders(row.err), scenario::linesOf(result.errors)));
    for (const std::string& path : row.written)
        EXPECT_TRUE(fs::is_regular_file(fixture.file("out/" + path))) << path;
    for (const std::string& path : row.notWritten)
        EXPECT_FALSE(fs::exists(fixture.file("out/" + path))) << path;
    if (row.check) row.check(placeholders);
}

// A declaration that a format has no folder for: the solution is left out of that export, and
// the export's output says so under the format's line.
TEST(ExportScenarios, SolutionsAFormatHasNoFolderForAreLeftOutAndNamed) {
    // The verdict set of a line that names haul_scan_floor left out, and the folder it needs.
    const auto legacyLine = [](const std::string& set, const std::string& needed) {
        // `set` is written in the judge's codes, after our verdicts have been translated, so a row
        // with MLE expects RTE here.
        return "  haul_scan_floor left out: no folder of this format holds " + set +
               ", as a folder here names the one failing verdict its solutions must get; it "
               "would need " +
               needed;
    };
    const auto rulesLine = [](const std::string& set, const std::string& needed) {
        return "  haul_scan_floor left out: no folder of this format holds " + set +
               ", as each but accepted/ requires a failing verdict; it would need " + needed;
    };
    // `legacy`, `rules`: the folder of haul_scan_floor in each format, or the line that names it
    // left out.
    const auto declared = [&](const std::string& name, const std::string& declaration,
                              const std::string& legacy, const std::string& rules) {
        // Builds a row from a YAML declaration for haul_scan_floor. The second solution,
        // haul_scan, is accepted in both formats and so gives the package a correct solution
        // without adding a line to the output.
        ExportScenario row{
            .name = name,
            .change = {scenario::writes(
                "submissions.yaml",
                "haul_scan:\n  permitted: [AC]\nhaul_scan_floor:\n  " + declaration + "\n")},
            .options = {"--submissions", "{fixture}/submissions.yaml", "--format", "icpc-legacy",
                        "--format", "icpc-2025-09"},
            .exitCode = 0,
        };
        // The same order as the --format options of the row, since the expected output lines are
        // put together in it.
        for (const auto& [format, placed] :
             {std::pair<std::string, std::string>{"icpc-legacy", legacy},
              {"icpc-2025-09", rules}}) {
            row.out.push_back(formatLine(format));
            // The text itself tells the two cases apart: a line with " left out: " is expected in
            // the output below its format. Anything else is a folder name, so "wrong_answer"
            // becomes the expected file
            // haul-icpc-legacy/haul/submissions/wrong_answer/haul_scan_floor.cpp.
            if (placed.find(" left out: ") != std::string::npos) {
                row.out.push_back(placed);
            } else {
                row.written.push_back("haul-" + format + "/haul/submissions/" + placed +
                                      "/haul_scan_floor.cpp");
            }
        }
        return row;
    };
    // What a line says is needed depends on the failing verdicts permitted. With one, as in [AC,
    // WA], it is that verdict's folder with the verdict required. With several, legacy would need
    // one folder for them together, while the versions with rules name the folder that permits the
    // set: brute_force/ for TLE and RTE, rejected/ once WA is among them.
    for (const ExportScenario& row : {
             // The versions with rules use rejected/ although only WA is required, because the
             // default of wrong_answer/ permits no TLE and would refuse the slow runs.
             declared(
                 "wrong, and permitted to be slow", "permitted: [AC, WA, TLE]\n  required: [WA]",
                 legacyLine("[AC, WA, TLE] with WA required", "one folder for WA and TLE together"),
                 "rejected"),
             declared(
                 "permitted to be wrong, but not required", "permitted: [AC, WA]",
                 legacyLine("[AC, WA] with nothing required", "wrong_answer/ with WA required"),
                 rulesLine("[AC, WA] with nothing required", "wrong_answer/ with WA required")),
             declared("wrong alone", "permitted: [AC, WA]\n  required: [WA]", "wrong_answer",
                      "wrong_answer"),
             declared("permitted two failures, required either",
                      "permitted: [AC, WA, RTE]\n  required: [WA, RTE]",
                      legacyLine("[AC, WA, RTE] with WA or RTE required",
                                 "one folder for WA and RTE together"),
                      "rejected"),
             // Our PE is a judge's WA, our MLE its RTE: the sets are the judge's.
             declared("a wrong format and a memory limit, nothing required",
                      "permitted: [AC, PE, TLE, MLE]",
                      legacyLine("[AC, WA, TLE, RTE] with nothing required",
                                 "one folder for WA, TLE and RTE together"),
                      rulesLine("[AC, WA, TLE, RTE] with nothing required",
                                "rejected/ with WA, TLE or RTE required")),
             declared("slow or crashing, accepted required",
                      "permitted: [AC, TLE, MLE]\n  required: [AC]",
                      legacyLine("[AC, TLE, RTE] with AC required",
                                 "one folder for TLE and RTE together"),
                      rulesLine("[AC, TLE, RTE] with AC required",
                                "brute_force/ with TLE or RTE required")),
             declared("one failure with accepted required",
                      "permitted: [AC, TLE]\n  required: [AC, TLE]",
                      legacyLine("[AC, TLE] with AC or TLE required",
                                 "time_limit_exceeded/ with TLE required"),
                      rulesLine("[AC, TLE] with AC or TLE required",
                                "time_limit_exceeded/ with TLE required")),
         })
        play(row);
}

// Only a package that its last run proved sound, as it is now, reaches the judges; --force
// exports any other and marks every export so, in a note and on the output.
TEST(ExportScenarios, OnlyAPackageItsLastRunProvedSoundIsExported) {
    const std::string advice =
        "; run the runner until it ends \"package sound\", or export with --force";
    const auto refused = [&](const std::string& why) {
        return "runner export: not exported: " + why + advice;
    };
    // Both the directory and the zip must be missing, so a refusal has to come before anything is
    // written.
    const std::vector<std::string> nothingWritten = {"haul-cms", "haul-cms.zip"};
    // The proven report, changed.
    const auto reportWith = [](std::vector<std::pair<std::string, std::string>> changes) {
        // The copy comes first, as the replacements work on the copied file, and they run in the
        // order given. With no changes the result is simply the proven report, which the row of
        // the sound run uses.
        std::vector<scenario::FileChange> steps = {
            scenario::copies("report.json", provenReportSource)};
        for (const auto& [from, to] : changes)
            steps.push_back(scenario::replaces("report.json", from, to));
        return steps;
    };
    // The three fields are changed together so that the report stays consistent. The two entries
    // in the list are the "2 mismatches" of the expected message.
    const auto notSound = reportWith({{"\"sound\": true", "\"sound\": false"},
                                      {"\"asDeclared\": true", "\"asDeclared\": false"},
                                      {"\"mismatches\": []", "\"mismatches\": [\"a\", \"b\"]"}});
    const std::string notSoundWhy = "the last package run found package NOT sound: 2 mismatches";
    const std::vector<std::string> report = {"--format", "cms", "--report",
                                             "{fixture}/report.json"};
    // The run began now, and one test was made again a second later.
    const auto soundRunThenATestMadeAgain = [](const scenario::Placeholders& placeholders) {
        // Runs as the row's `before`, when the fixture exists already. It writes the report
        // itself, so these rows need no copy of it among their changes.
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        gmtime_r(&now, &parts);
        char started[32];
        std::strftime(started, sizeof started, "%Y-%m-%dT%H:%M:%SZ", &parts);
        std::string text = readFile(provenReportSource);
        // 20 is the length of the time being replaced, and the new one is written in the same
        // form.
        text.replace(text.find("2999-12-31T23:59:59Z"), 20, started);
        std::ofstream(placeholders("{fixture}/report.json")) << text;
        const fs::path test = placeholders("{fixture}/tests/002.ans");
        // The fixture was written a moment ago and the start of the run is stated in whole
        // seconds. Two seconds ahead puts this file clearly after the start, which a smaller step
        // might not.
        fs::last_write_time(test, fs::last_write_time(test) + std::chrono::seconds(2));
    };
    // The refused rows share a pattern: exit code 1, one line on standard error and neither a
    // directory nor a zip. Where a report has several faults the message names the decisive one:
    // the partial run is also not sound, but the line says that it judged only some solutions or
    // tests. A * stands for text that varies, such as the start time.
    const std::vector<ExportScenario> rows = {
        {
            .name = "no package run yet",
            .options = {"--format", "cms", "--report", "{fixture}/none.json"},
            .exitCode = 1,
            .err = {refused("no package run has written {fixture}/none.json")},
            .notWritten = nothingWritten,
        },
        {
            .name = "a report that is no report of the runner",
            .change = {scenario::writes("report.json", "{}\n")},
            .options = report,
            .exitCode = 1,
            .err = {refused("{fixture}/report.json is no report of the runner (*)")},
            .notWritten = nothingWritten,
        },
        {
            .name = "a run that did not finish",
            .change = {scenario::writes(
                "report.json",
                "{\"complete\": false, \"sound\": false, \"reason\": \"interrupted by signal 2\", "
                "\"isolation\": \"namespaces\", \"accounting\": \"control groups\"}\n")},
            .options = report,
            .exitCode = 1,
            .err = {refused("the last package run did not finish: interrupted by signal 2")},
            .notWritten = nothingWritten,
        },
        {
            .name = "a run of some solutions only",
            .change = reportWith({{"\"sound\": true", "\"sound\": false"},
                                  {"\"partial\": false", "\"partial\": true"}}),
            .options = report,
            .exitCode = 1,
            .err = {refused("the last package run judged some solutions or tests only")},
            .notWritten = nothingWritten,
        },
        {
            .name = "a run that found mismatches",
            .change = notSound,
            .options = report,
            .exitCode = 1,
            .err = {refused(notSoundWhy)},
            .notWritten = nothingWritten,
        },
        {
            .name = "a sound run older than the package",
            .change = reportWith({{"2999-12-31T23:59:59Z", "2001-01-01T00:00:00Z"}}),
            .options = report,
            .exitCode = 1,
            .err = {refused("the last package run (started 2001-01-01T00:00:00Z) is older than "
                            "{fixture}/problem.yaml")},
            .notWritten = nothingWritten,
        },
        {
            .name = "a sound run, then a test made again",
            .options = report,
            .exitCode = 1,
            .err = {refused(
                "the last package run (started *) is older than {fixture}/tests/002.ans")},
            .notWritten = nothingWritten,
            .before = soundRunThenATestMadeAgain,
        },
        {
            // A run interrupted after the edit leaves its report beside the sound one, which the
            // edit made stale.
            .name = "a sound run, then a test made again and a run interrupted",
            .change = {scenario::writes("report.incomplete.json",
                                        "{\"complete\": false, \"sound\": false, \"reason\": "
                                        "\"interrupted by signal 2\", \"isolation\": "
                                        "\"namespaces\", \"accounting\": \"control groups\"}\n")},
            .options = report,
            .exitCode = 1,
            .err = {refused(
                "the last package run (started *) is older than {fixture}/tests/002.ans")},
            .notWritten = nothingWritten,
            .before = soundRunThenATestMadeAgain,
        },
        {
            .name = "a sound run",
            .change = reportWith({}),
            .options = report,
            .exitCode = 0,
            .out = {formatLine("cms")},
            .written = {"haul-cms.zip", "haul-cms/haul/task.yaml"},
            .notWritten = {"haul-cms/haul/UNPROVEN.txt"},
            .check =
                [](const scenario::Placeholders& placeholders) {
                    // The run's report lists what was exported from it.
                    EXPECT_NE(readFile(placeholders("{fixture}/report.json")).find("\"exports\""),
                              std::string::npos);
                },
        },
        {
            .name = "a run that found mismatches, forced",
            .change = notSound,
            .options = {"--format", "cms", "--format", "icpc-legacy", "--report",
                        "{fixture}/report.json", "--force"},
            .exitCode = 0,
            .out = {"forced: not proven sound (" + notSoundWhy +
                        "); every export holds UNPROVEN.txt",
                    formatLine("cms"), formatLine("icpc-legacy"),
                    "  haul_brute_swapped" + legacyLeftOut},
            .written = {"haul-cms/haul/UNPROVEN.txt", "haul-icpc-legacy/haul/UNPROVEN.txt"},
            .check =
                [&](const scenario::Placeholders& placeholders) {
                    // Compared as a whole, and the second line is the same reason that the output
                    // gives, so note and output cannot drift apart.
                    const std::string note =
                        "This export was forced (runner export --force): the package was not "
                        "proven sound when it was written.\n" +
                        notSoundWhy + "\n";
                    for (const char* format : {"cms", "icpc-legacy"}) {
                        SCOPED_TRACE(format);
                        EXPECT_EQ(readFile(placeholders("{out}/haul-" + std::string(format) +
                                                        "/haul/UNPROVEN.txt")),
                                  note);
                        // The zip is searched as well as the directory, as it can be passed on
                        // alone. The entry has no "haul/" before it, since names in the zip start
                        // inside the package.
                        bool zipped = false;
                        for (const ZipEntry& entry :
                             readZip(placeholders("{out}/haul-" + std::string(format) + ".zip")))
                            zipped =
                                zipped || (entry.name == "UNPROVEN.txt" && entry.bytes == note);
                        EXPECT_TRUE(zipped);
                    }
                    // A report that proves nothing lists no export.
                    EXPECT_EQ(readFile(placeholders("{fixture}/report.json")).find("\"exports\""),
                              std::string::npos);
                },
        },
    };
    for (const ExportScenario& row : rows) play(row);
}

TEST(ExportScenarios, PackagesAFormatCannotHoldOrCannotStateAreOneLine) {
    // The exit codes differ by cause: 1 for a package that cannot be exported, 2 for a wrong
    // option, and 0 when a format is skipped but the others are written. In the row with the limit
    // of 2 s domjudge is still written, as it states the limit in files of its own, and the line
    // about the skipped format comes after those of the written ones.
    const std::vector<ExportScenario> rows = {
        {
            // The declarations' loader or the export names the file and the short name.
            .name = "a short name that is no directory name",
            .change = {scenario::replaces("problem.yaml", "short_name: haul",
                                          "short_name: ../haul")},
            .exitCode = 1,
            .err = {"runner export: {fixture}/problem.yaml*short_name*\"../haul\"*"},
            .notWritten = {"haul-icpc-legacy.zip", "haul-cms.zip"},
        },
        {
            .name = "an unknown format",
            .options = {"--format", "kattis"},
            .exitCode = 2,
            .err = {"runner export: unknown format \"kattis\" (known: icpc-legacy, icpc-2023-07, "
                    "icpc-2025-09, domjudge, cms)"},
        },
        // A limit one format cannot state skips that format with one line; the others are
        // written, with the one solution DOMjudge has no folder for.
        {
            .name = "a time limit the legacy format cannot state",
            .change = {scenario::replaces("problem.yaml", "time_limit: 1.0", "time_limit: 2.0")},
            .exitCode = 0,
            .out = {formatLine("icpc-2023-07"), formatLine("icpc-2025-09"), formatLine("domjudge"),
                    "  haul_brute_swapped" + legacyLeftOut, formatLine("cms"),
                    "icpc-legacy skipped: {fixture}/problem.yaml: the format states no time "
                    "limit; a judge computes 1 s from our accepted runs (time_multiplier 2.0), not "
                    "the declared 2 s"},
            .written = {"haul-icpc-2023-07.zip", "haul-domjudge.zip", "haul-icpc-2025-09.zip",
                        "haul-cms.zip"},
            .notWritten = {"haul-icpc-legacy.zip"},
        },
        {
            .name = "a new export replaces the old one",
            .options = {"--format", "icpc-2023-07"},
            .exitCode = 0,
            .out = {formatLine("icpc-2023-07")},
            .notWritten = {"haul-icpc-2023-07/haul/data/secret/999.in"},
            .before =
                [](const scenario::Placeholders& placeholders) {
                    // The first export must succeed, as the file planted next needs its directory.
                    // On failure the ASSERT leaves this lambda only, and the row goes on to its
                    // own export.
                    ASSERT_EQ(exportFixture({"--format", "icpc-2023-07"}, placeholders).exitCode,
                              0);
                    std::ofstream(placeholders("{out}/haul-icpc-2023-07/haul/data/secret/999.in"))
                        << "left over";
                },
            .check =
                [](const scenario::Placeholders& placeholders) {
                    // Three tests in the fixture with an input and an answer each make six files.
                    // The count shows that the new tree is complete, while `notWritten` shows that
                    // the planted file is gone.
                    EXPECT_EQ(filesUnder(placeholders("{out}/haul-icpc-2023-07/haul/data")).size(),
                              6u);
                },
        },
    };
    for (const ExportScenario& row : rows) play(row);
}

}  // namespace
}  // namespace haul_export

namespace haul_export {
namespace {

// The solution description reaches the 2025-09 export as its one solution file, the slides of
// statement/solution.md; the other formats have no place for it.
TEST_F(ExportCommand, SolutionDescriptionIsThe2025FormatsSlides) {
    const std::string source = readFile(fs::path(PACKAGE_ROOT) / "statement" / "solution.md");
    // The expected text comes from the same function that is declared with the export's material,
    // so this checks the place, the file name and the title passed in rather than the wording of
    // the slides. The map of one entry also rules out a second file in the folder.
    EXPECT_EQ(filesUnder(packageOf("icpc-2025-09") / "solution"),
              (std::map<std::string, std::string>{
                  {"solution.en.tex", solutionSlides(source, problem_.metadata.name)}}));
    // The four remaining formats, so together with the check above all five are covered.
    for (const char* format : {"icpc-legacy", "icpc-2023-07", "domjudge", "cms"}) {
        EXPECT_FALSE(fs::exists(packageOf(format) / "solution")) << format;
    }
}

}  // namespace
}  // namespace haul_export
