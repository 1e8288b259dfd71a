// The exported programs as a judge builds and runs them: one export (2025-09, which holds every
// solution; its programs are those of every format) made by `runner export`, each validator's
// one source file copied as DOMjudge
// stores it (flat, under its base name) and compiled with the judges' own lines and nothing
// else (DOMjudge's gnu++20 line, and C++17 as problemtools and BAPCtools build), its adapted
// solutions compiled alone as a judge compiles a submission. Then:
//  - the input validator gives 42 on every exported test, 43 with our validator's own verdict
//    line on every validator self-test in its LF form, and 43 on a judge's junk probes;
//  - the output validator gives 42 on every answer judged as a team output, and on our checker
//    self-tests 42 where ours says OK, 43 where it says WA or PE, a judging error where it says
//    FAIL, with our verdict line in judgemessage.txt; 43 on junk team outputs;
//  - each adapted solution answers every test exactly as the original does on "haul.in" (those
//    permitted to be too slow on small tests only), keeps its limit check's line, and a
//    solution exported as too slow stays too slow.
// The whole suite shares the one export and build, so it runs as one ctest test.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "export/judge_side/judge_form.h"
#include "export/material.h"
#include "package/declarations.h"
#include "package/manifest.h"
#include "testing/child_process.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

constexpr int judgeAccepts = 42;
constexpr int judgeRejects = 43;
constexpr int judgingError = 1;
// A search over both counts is run only where it takes a moment: (n + 1)^2 steps.
constexpr long smallLoad = 2000;

struct ExportedTest {
    std::string id;
    std::string input;  // the exported LF form
    std::string answer;
    std::string original;  // our CR LF test
    long load = 0;
};

struct BuiltSolution {
    package::SolutionDeclaration declaration;
    std::string directory;  // submissions/<directory>
    std::string fileName;
    std::string program;   // the adapted solution, compiled alone
    std::string original;  // our own build of the solution
};

std::string readFile(const fs::path& path) { return readWholeFile(path.string()); }

std::string quotedBytes(const std::string& bytes) {
    std::string shown = "\"";
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown + "\"";
}

// What the judge-side programs put back: every LF as CR LF.
std::string carriageReturnForm(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

bool isPython(const std::string& path) {
    return path.size() > 3 && path.compare(path.size() - 3, 3, ".py") == 0;
}

// A program of ours or of the export: a Python one runs through python3.
ChildResult runProgram(const std::string& program, std::vector<std::string> arguments,
                       const std::string& input, const ChildOptions& options = ChildOptions()) {
    if (!isPython(program)) return runChild(program, arguments, input, options);
    arguments.insert(arguments.begin(), program);
    return runChild("/usr/bin/python3", arguments, input, options);
}

class JudgeBuilt : public testing::Test {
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
        const fs::path package = scratch / "exports" / "haul-icpc-2025-09" / "haul";

        // Every program directory as a judge takes it: one source file, nothing else in it
        // (a judge compiles each entry of a validator folder as a program of its own, and
        // BAPCtools refuses a subfolder). DOMjudge stores the files under their base names in
        // one flat folder and compiles the first C++ source with its own line; BAPCtools and
        // problemtools compile it under C++17. Both are built here.
        std::vector<std::function<ChildResult()>> jobs;
        for (const auto& [program, directory] :
             {std::pair<std::string, fs::path>{"validator",
                                               package / "input_validators" / "haul_validator"},
              {"checker", package / "output_validator"}}) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry);
            ASSERT_EQ(files.size(), 1u) << directory;
            ASSERT_TRUE(fs::is_regular_file(files[0])) << files[0];
            ASSERT_EQ(files[0].extension(), ".cpp") << files[0];
            for (const char* standard : {"gnu++20", "c++17"}) {
                const fs::path flat = scratch / (program + "-" + standard);
                fs::create_directories(flat);
                fs::copy_file(files[0], flat / files[0].filename());
                const std::string source = files[0].filename().string();
                jobs.push_back([flat, source, standard] {
                    ChildOptions options;
                    options.workingDirectory = flat.string();
                    return runChild(
                        JUDGE_COMPILER,
                        {"-Wall", "-O2", std::string("-std=") + standard, source, "-o", "run"}, "",
                        options);
                });
            }
        }
        for (const package::SolutionDeclaration& declaration :
             package::loadSubmissions(std::string(PACKAGE_ROOT) + "/solutions/submissions.yaml")) {
            BuiltSolution solution;
            solution.declaration = declaration;
            for (const auto& entry : fs::recursive_directory_iterator(package / "submissions")) {
                if (entry.path().stem() == declaration.name) {
                    solution.fileName = entry.path().filename().string();
                    solution.directory = entry.path().parent_path().filename().string();
                }
            }
            ASSERT_FALSE(solution.fileName.empty()) << declaration.name << " not exported";
            const fs::path directory = scratch / "submissions" / declaration.name;
            fs::create_directories(directory);
            fs::copy(package / "submissions" / solution.directory / solution.fileName,
                     directory / solution.fileName);
            const fs::path built = fs::path(BUILD_DIR) / "solutions" / declaration.name;
            solution.original = fs::exists(built) ? built.string() : built.string() + ".py";
            if (isPython(solution.fileName)) {
                solution.program = (directory / solution.fileName).string();
            } else {
                solution.program = (directory / declaration.name).string();
                const std::string source = solution.fileName;
                const std::string output = declaration.name;
                jobs.push_back([directory, source, output] {
                    ChildOptions options;
                    options.workingDirectory = directory.string();
                    return runChild(JUDGE_COMPILER, {"-O2", "-std=c++17", source, "-o", output}, "",
                                    options);
                });
            }
            solutions_.push_back(solution);
        }

        std::vector<ChildResult> results(jobs.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            threads.emplace_back([&, i] { results[i] = jobs[i](); });
        }
        for (std::thread& thread : threads) thread.join();
        for (const ChildResult& result : results) {
            ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
            // The judge's -Wall: a warning in the one file is a fault of the amalgamation.
            EXPECT_EQ(result.errors, "");
        }
        validator_ = (scratch / "validator-gnu++20" / "run").string();
        checker_ = (scratch / "checker-gnu++20" / "run").string();
        validatorCpp17_ = (scratch / "validator-c++17" / "run").string();
        checkerCpp17_ = (scratch / "checker-c++17" / "run").string();

        for (const char* kind : {"sample", "secret"}) {
            for (const auto& entry : fs::directory_iterator(package / "data" / kind)) {
                if (entry.path().extension() != ".in") continue;
                ExportedTest test;
                test.id = entry.path().stem().string();
                test.input = readFile(entry.path());
                fs::path answer = entry.path();
                test.answer = readFile(answer.replace_extension(".ans"));
                test.original = readFile(fs::path(BUILD_DIR) / "testset" / (test.id + ".in"));
                test.load = std::stol(test.input);
                tests_.push_back(test);
            }
        }
        std::sort(tests_.begin(), tests_.end(),
                  [](const ExportedTest& a, const ExportedTest& b) { return a.id < b.id; });
    }

    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }

    void SetUp() override {
        ASSERT_FALSE(tests_.empty());
        ASSERT_TRUE(fs::exists(validator_) && fs::exists(checker_));
    }

    struct CheckerRun {
        int exitCode = -1;
        std::string judgeMessage;
        std::string errors;
    };

    // The output validator on files of its own; the feedback directory is made fresh.
    static CheckerRun runChecker(const std::string& input, const std::string& answer,
                                 const std::string& teamOutput,
                                 const std::vector<std::string>& extra = {},
                                 const std::string& feedbackSuffix = "",
                                 const std::string& program = checker_) {
        TemporaryDirectory files;
        files.write("input", input);
        files.write("answer", answer);
        fs::create_directory(files.file("feedback"));
        std::vector<std::string> arguments{files.file("input"), files.file("answer"),
                                           files.file("feedback") + feedbackSuffix};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const ChildResult result = runChild(program, arguments, teamOutput);
        CheckerRun run;
        run.exitCode = result.exitCode;
        run.errors = result.errors;
        if (fs::exists(files.file("feedback/judgemessage.txt"))) {
            run.judgeMessage = readWholeFile(files.file("feedback/judgemessage.txt"));
        }
        return run;
    }

    static TemporaryDirectory* scratch_;
    static std::string validator_;  // compiled as DOMjudge does (gnu++20)
    static std::string checker_;
    static std::string validatorCpp17_;
    static std::string checkerCpp17_;
    static std::vector<ExportedTest> tests_;
    static std::vector<BuiltSolution> solutions_;
};

TemporaryDirectory* JudgeBuilt::scratch_ = nullptr;
std::string JudgeBuilt::validator_;
std::string JudgeBuilt::checker_;
std::string JudgeBuilt::validatorCpp17_;
std::string JudgeBuilt::checkerCpp17_;
std::vector<ExportedTest> JudgeBuilt::tests_;
std::vector<BuiltSolution> JudgeBuilt::solutions_;

TEST_F(JudgeBuilt, ValidatorAcceptsEveryExportedTest) {
    for (const ExportedTest& test : tests_) {
        const ChildResult result = runChild(validator_, {}, test.input);
        EXPECT_EQ(result.exitCode, judgeAccepts) << test.id << ": " << result.output;
        EXPECT_EQ(result.output, "") << test.id;
    }
    ChildOptions piped;
    piped.inputThroughPipe = true;
    EXPECT_EQ(runChild(validator_, {}, tests_.front().input, piped).exitCode, judgeAccepts);
}

// A self-test whose LF form puts back a different test (it holds an LF without its CR) is a
// test of the CR LF line end itself: in the judge's form that LF is the line end, so it has no
// invalid LF form. Every other one must be rejected with our validator's own line.
TEST_F(JudgeBuilt, ValidatorRejectsEverySelfTestInItsLineFeedForm) {
    int judged = 0;
    int lineEndCases = 0;
    for (const auto& entry :
         fs::directory_iterator(std::string(PACKAGE_ROOT) + "/validator/selftests")) {
        if (entry.path().extension() != ".in") continue;
        const std::string test = readFile(entry.path());
        const std::string form = lineFeedForm(test);
        if (carriageReturnForm(form) != test) {
            ++lineEndCases;
            continue;
        }
        fs::path verdict = entry.path();
        // Our line, describing the test as the judge holds it.
        const std::string expected = judge_side::inJudgeForm(
            readFile(verdict.replace_extension(".verdict")), form.find('\r') != std::string::npos);
        for (const std::string& validator : {validator_, validatorCpp17_}) {
            const ChildResult result = runChild(validator, {}, form);
            EXPECT_EQ(result.exitCode, judgeRejects) << entry.path().filename() << validator;
            EXPECT_EQ(result.output, expected) << entry.path().filename() << validator;
            if (form.find('\r') == std::string::npos) {
                EXPECT_EQ(result.output.find("#13"), std::string::npos) << "no CR in " << form;
            }
        }
        ++judged;
    }
    EXPECT_GT(judged, 50);
    std::cout << "validator self-tests: " << judged << " rejected in their LF form, "
              << lineEndCases << " are about the CR LF line end itself\n";
}

// A message about the test speaks of the judge's file: its line end is LF, and a byte where our
// CR LF form has the CR is the judge's LF.
TEST_F(JudgeBuilt, MessagesDescribeTheTestInTheJudgesForm) {
    const struct {
        const char* name;
        std::string test;
        std::string validatorLine, checkerMessage;
    } cases[] = {
        {"a line end right after n", "5\n10 5\n",
         "FAIL Unexpected character #10, but ' ' expected (stdin)\n",
         "FAIL Expected one space after n, but found the blank #10 (input)\n"},
        {"no line end", "5 10 5", "FAIL Expected EOLN (stdin)\n",
         "FAIL Expected the line end LF right after T (input)\n"},
        {"a CR of the judge's own before the line end", "5 10 5\r\n",
         "FAIL Expected EOLN (stdin)\n", "FAIL Expected the line end LF right after T (input)\n"},
        {"a token that reads #13 is quoted as it is", "#13 10 5\n",
         "FAIL Expected integer, but \"#13\" found (stdin)\n",
         "FAIL n is not an integer: \"#13\" (input)\n"},
        {"a CR of the judge's own after n", "5\r 10 5\n",
         "FAIL Unexpected character #13, but ' ' expected (stdin)\n",
         "FAIL Expected one space after n, but found the blank #13 (input)\n"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(runChild(validator_, {}, row.test).output, row.validatorLine) << row.name;
        EXPECT_EQ(runChecker(row.test, "0 2\n", "0 2\n").judgeMessage, row.checkerMessage)
            << row.name;
    }
    // The team's output is no test: its bytes are named as they are.
    EXPECT_EQ(runChecker("52 37 3\n", "0 13\n", "0\r\n13\n").judgeMessage.find("#10"),
              std::string::npos);
}

TEST_F(JudgeBuilt, ValidatorRejectsJunkProbes) {
    const struct {
        const char* name;
        std::string input;
    } probes[] = {
        {"empty input", ""},
        {"random bytes", std::string("\x9c\x01 7\xfe\x00q\r\x80 3\n\x1b", 12)},
        {"extra space between numbers", "5  10 5\n"},
        {"space before the line end", "5 10 5 \n"},
        {"doubled line end", "5 10 5\n\n"},
        {"leading zero", "05 10 5\n"},
        {"junk appended", "5 10 5\nabc"},
        {"second test appended", "5 10 5\n5 10 5\n"},
        {"no line end", "5 10 5"},
        {"CR LF line end", "5 10 5\r\n"},
        {"CR alone", "5 10 5\r"},
        {"NUL inside", std::string("5 1\x00"
                                   "0 5\n",
                                   8)},
        {"out of range", "100001 10 5\n"},
        {"T not below B", "5 10 10\n"},
    };
    for (const auto& probe : probes) {
        const ChildResult result = runChild(validator_, {}, probe.input);
        EXPECT_EQ(result.exitCode, judgeRejects) << probe.name << ": " << result.output;
        EXPECT_EQ(result.output.rfind("FAIL ", 0), 0u) << probe.name;
    }
}

// Asked with --constraints_file, a valid test's values and the bounds they were checked
// against; an invalid test leaves no report, an unwritable one is a judging error, and the
// verdict and its line are the same as without the option.
TEST_F(JudgeBuilt, ValidatorReportsTheBoundsItChecks) {
    const fs::path report = fs::path(scratch_->path()) / "constraints";
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> arguments;  // REPORT: the report's path
        int exitCode;
        std::string report;  // empty: none written
    } rows[] = {
        {"inside every bound", "5 10 5\n", {"--constraints_file", "REPORT"}, judgeAccepts,
         "n n 0 0 5 5 1 100000\nB B 0 0 10 10 2 1000\nT T 0 0 5 5 1 9\n"},
        {"at every upper bound", "100000 1000 999\n", {"--constraints_file", "REPORT"},
         judgeAccepts,
         "n n 0 1 100000 100000 1 100000\nB B 0 1 1000 1000 2 1000\n"
         "T T 0 1 999 999 1 999\n"},
        {"at every lower bound, as one argument", "1 2 1\n", {"--constraints_file=REPORT"},
         judgeAccepts, "n n 1 0 1 1 1 100000\nB B 1 0 2 2 2 1000\nT T 1 1 1 1 1 1\n"},
        {"an end-of-file mark after the line", "7 13 12\n\x1a" "9 9 9\n",
         {"--constraints_file", "REPORT"}, judgeAccepts,
         "n n 0 0 7 7 1 100000\nB B 0 0 13 13 2 1000\nT T 0 1 12 12 1 12\n"},
        {"an invalid test", "5 10 10\n", {"--constraints_file", "REPORT"}, judgeRejects, ""},
        {"other arguments", "5 10 5\n", {"--flag", "value"}, judgeAccepts, ""},
        {"a report that cannot be written", "5 10 5\n",
         {"--constraints_file", "/nonexistent/constraints"}, judgingError, ""},
    };
    for (const auto& row : rows) {
        for (const std::string& validator : {validator_, validatorCpp17_}) {
            fs::remove(report);
            std::vector<std::string> arguments;
            for (std::string argument : row.arguments) {
                const std::size_t at = argument.find("REPORT");
                if (at != std::string::npos) argument.replace(at, 6, report.string());
                arguments.push_back(argument);
            }
            const ChildResult result = runChild(validator, arguments, row.input);
            EXPECT_EQ(result.exitCode, row.exitCode) << row.name << result.errors;
            EXPECT_EQ(result.output, runChild(validator, {}, row.input).output) << row.name;
            EXPECT_EQ(fs::exists(report) ? readFile(report) : "", row.report) << row.name;
        }
    }
}

TEST_F(JudgeBuilt, CheckerAcceptsEveryAnswer) {
    for (const ExportedTest& test : tests_) {
        const CheckerRun run = runChecker(test.input, test.answer, test.answer);
        EXPECT_EQ(run.exitCode, judgeAccepts) << test.id << ": " << run.judgeMessage << run.errors;
        EXPECT_EQ(run.judgeMessage.rfind("OK ", 0), 0u) << test.id << ": " << run.judgeMessage;
    }
}

TEST_F(JudgeBuilt, CheckerJudgesSelfTestsAsOursDoes) {
    const std::map<std::string, int> judgeCode = {
        {"0", judgeAccepts}, {"1", judgeRejects}, {"2", judgeRejects}, {"3", judgingError}};
    int cases = 0;
    for (const auto& entry :
         fs::directory_iterator(std::string(PACKAGE_ROOT) + "/checker/selftests")) {
        const fs::path dir = entry.path();
        std::string expected = readFile(dir / "expected");
        expected = expected.substr(0, expected.find_first_of("\r\n"));
        ASSERT_TRUE(judgeCode.count(expected)) << dir.filename() << ": " << expected;
        // The judge gives the test in its LF form, as the export writes it. A case about a lone
        // LF in the test has no such form: there that LF is the line end.
        const std::string input = readFile(dir / "input");
        if (carriageReturnForm(lineFeedForm(input)) != input) continue;
        for (const std::string& checker : {checker_, checkerCpp17_}) {
            const CheckerRun run = runChecker(lineFeedForm(input), readFile(dir / "answer"),
                                              readFile(dir / "output"), {}, "", checker);
            EXPECT_EQ(run.exitCode, judgeCode.at(expected))
                << dir.filename() << ": " << run.judgeMessage << checker;
            if (fs::exists(dir / "verdict")) {
                std::string expected = readFile(dir / "verdict");
                if (expected.find(" (input)\n") != std::string::npos) {
                    expected = judge_side::inJudgeForm(
                        expected, lineFeedForm(input).find('\r') != std::string::npos);
                }
                EXPECT_EQ(run.judgeMessage, expected) << dir.filename() << checker;
            }
            EXPECT_EQ(run.judgeMessage.find("CR LF"), std::string::npos) << dir.filename();
        }
        ++cases;
    }
    EXPECT_GT(cases, 30);
}

TEST_F(JudgeBuilt, CheckerRejectsJunkTeamOutputs) {
    const std::string input = "52 37 3\n";
    const std::string answer = "0 13\n";
    const struct {
        const char* name;
        std::string output;
    } junk[] = {
        {"empty", ""},
        {"random bytes", std::string("\x9c\x01 7\xfe\x00q\r\x80 3\n\x1b", 12)},
        {"-1", "-1"},
        {"2147483648", "2147483648 0\n"},
        {"1.0", "1.0 13\n"},
        {"NaN", "NaN\n"},
        {"NUL bytes", std::string("0\x00 13\n", 6)},
        {"bytes above 0x7F", "\xc3\xa9 13\n"},
        {"extra lines", "0 13\n0 13\n"},
        {"one count", "0\n"},
        {"a dearer pair", "1 1\n"},
        {"not covering", "0 12\n"},
        {"negative count", "-1 14\n"},
    };
    for (const auto& team : junk) {
        const CheckerRun run = runChecker(input, answer, team.output);
        EXPECT_EQ(run.exitCode, judgeRejects) << team.name << ": " << run.judgeMessage;
        const bool ourWord =
            run.judgeMessage.rfind("WA ", 0) == 0 || run.judgeMessage.rfind("PE ", 0) == 0;
        EXPECT_TRUE(ourWord) << team.name << ": " << run.judgeMessage;
        EXPECT_EQ(run.judgeMessage.find('\n'), run.judgeMessage.size() - 1) << team.name;
    }
}

TEST_F(JudgeBuilt, CheckerTakesTheJudgesCommandLineForms) {
    const struct {
        const char* name;
        std::vector<std::string> extra;
        std::string suffix;
    } forms[] = {
        {"feedback directory as it is", {}, ""},
        {"feedback directory with a final slash", {}, "/"},
        {"arguments after the feedback directory",
         {"case_sensitive", "space_change_sensitive"},
         ""},
    };
    for (const auto& form : forms) {
        const CheckerRun run = runChecker("52 37 3\n", "0 13\n", "0 13\n", form.extra, form.suffix);
        EXPECT_EQ(run.exitCode, judgeAccepts) << form.name;
        EXPECT_EQ(run.judgeMessage, "OK The pair 0 13 covers the load at the least price 39\n")
            << form.name;
    }
}

TEST_F(JudgeBuilt, CheckerMisuseIsAJudgingError) {
    TemporaryDirectory files;
    files.write("input", "52 37 3\n");
    files.write("answer", "0 13\n");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } misuses[] = {
        {"no feedback directory", {files.file("input"), files.file("answer")}},
        {"feedback directory missing",
         {files.file("input"), files.file("answer"), files.file("none")}},
        {"empty feedback directory", {files.file("input"), files.file("answer"), ""}},
        {"answer missing", {files.file("input"), files.file("nothing"), files.path()}},
    };
    for (const auto& misuse : misuses) {
        const ChildResult result = runChild(checker_, misuse.arguments, "0 13\n");
        EXPECT_EQ(result.exitCode, judgingError) << misuse.name << ": " << result.errors;
    }
}

TEST_F(JudgeBuilt, AdaptedSolutionsAnswerAsTheOriginals) {
    std::vector<std::string> failures(solutions_.size());
    std::vector<int> compared(solutions_.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < solutions_.size(); ++i) {
        threads.emplace_back([&, i] {
            const BuiltSolution& solution = solutions_[i];
            const bool mayBeTooSlow =
                solution.declaration.permitted.count(package::Verdict::TimeLimit);
            for (const ExportedTest& test : tests_) {
                if (mayBeTooSlow && test.load > smallLoad) continue;
                TemporaryDirectory box;
                box.write("haul.in", test.original);
                ChildOptions inBox;
                inBox.workingDirectory = box.path();
                const ChildResult original = runProgram(solution.original, {}, "", inBox);
                const ChildResult adapted = runProgram(solution.program, {}, test.input);
                const std::string expected = readWholeFile(box.file("haul.out"));
                if (original.exitCode != 0 || adapted.exitCode != 0 || adapted.output != expected ||
                    expected.empty()) {
                    failures[i] += test.id + ": original " + quotedBytes(expected) + ", adapted " +
                                   quotedBytes(adapted.output) + "; ";
                }
                ++compared[i];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < solutions_.size(); ++i) {
        EXPECT_EQ(failures[i], "") << solutions_[i].declaration.name;
        EXPECT_GT(compared[i], 0) << solutions_[i].declaration.name;
        std::cout << solutions_[i].declaration.name << ": " << compared[i] << " tests alike\n";
    }
}

// The limit check's report names the source file and the line of its check; the adaptation
// keeps every line where it was.
TEST_F(JudgeBuilt, AdaptedLimitChecksKeepTheirLines) {
    const std::map<std::string, int> knownLines = {{"haul_qz", 15}, {"haul_qz_ok", 20}};
    int checked = 0;
    for (const BuiltSolution& solution : solutions_) {
        const std::string source =
            readFile(fs::path(PACKAGE_ROOT) / "solutions" / solution.fileName);
        const std::size_t at = source.find("assert(");
        if (at == std::string::npos || isPython(solution.fileName)) continue;
        const int line =
            1 + static_cast<int>(std::count(source.begin(), source.begin() + at, '\n'));
        if (knownLines.count(solution.declaration.name)) {
            EXPECT_EQ(line, knownLines.at(solution.declaration.name)) << solution.declaration.name;
        }
        const ChildResult outside = runChild(solution.program, {}, "0 2 1\n");
        EXPECT_EQ(outside.signalNumber, SIGABRT) << solution.declaration.name;
        EXPECT_EQ(outside.output, "") << solution.declaration.name;
        const std::string place = solution.fileName + ":" + std::to_string(line) + ": ";
        EXPECT_NE(outside.errors.find(place), std::string::npos)
            << solution.declaration.name << ": " << outside.errors;
        ++checked;
    }
    EXPECT_GE(checked, 2) << "haul_qz and haul_qz_ok at least";
}

// Cheaply: a second of CPU time on the largest test, where a too-slow solution needs many.
TEST_F(JudgeBuilt, TooSlowSolutionStaysTooSlowAdapted) {
    const ExportedTest& largest = *std::max_element(
        tests_.begin(), tests_.end(),
        [](const ExportedTest& a, const ExportedTest& b) { return a.load < b.load; });
    int checked = 0;
    for (const BuiltSolution& solution : solutions_) {
        if (solution.directory != "time_limit_exceeded") continue;
        const std::string command = "ulimit -t 1; exec \"$0\"";
        const ChildResult run =
            isPython(solution.program)
                ? runChild("/bin/sh",
                           {"-c", command + " \"$1\"", "/usr/bin/python3", solution.program},
                           largest.input)
                : runChild("/bin/sh", {"-c", command, solution.program}, largest.input);
        EXPECT_TRUE(run.signalNumber == SIGXCPU || run.signalNumber == SIGKILL)
            << solution.declaration.name << " ended with " << run.exitCode;
        EXPECT_EQ(run.output, "") << solution.declaration.name;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace haul_export
