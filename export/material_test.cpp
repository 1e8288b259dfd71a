// The judge form of the test data: samples first, LF line ends, and the tests whose LF form
// would not be the same test.
#include "export/material.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "export/export_error.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

class TestData : public testing::Test {
  protected:
    // mkdtemp replaces the six X in place, so the pattern must be a writable string, and it
    // returns the new directory's name. Each test gets its own directory and can run beside
    // others.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "haul-data-XXXXXX").string();
        directory = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(directory); }

    // Tests 001, 002, ... with these inputs, each answered "0 1\n".
    std::vector<package::TestCase> testsOf(const std::vector<std::string>& inputs) {
        // The files are written in binary so that the CRs and LFs under test reach the disk
        // unchanged. A second call in one test writes 001 and so on again over the earlier files,
        // which the table of faults below does row by row.
        std::vector<package::TestCase> tests;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            package::TestCase test;
            // Gives ids of three digits for up to nine inputs; a tenth would be "0010".
            test.id = "00" + std::to_string(i + 1);
            test.inputPath = (directory / (test.id + ".in")).string();
            test.answerPath = (directory / (test.id + ".ans")).string();
            std::ofstream(test.inputPath, std::ios::binary) << inputs[i];
            std::ofstream(test.answerPath, std::ios::binary) << "0 1\n";
            tests.push_back(test);
        }
        return tests;
    }

    fs::path directory;
};

TEST_F(TestData, SamplesFirstThenSecretInTheirLineFeedForm) {
    // The third input ends with the byte 1a after its last line end. It must come through
    // untouched, since only CR LF pairs may change.
    const FileTree data =
        judgeTestData(testsOf({"1 2 1\r\n", "2 3 1\r\n", "3 4 1\r\n\x1a"}), {{"1 2 1\n", "0 1\n"}});
    std::map<std::string, std::string> files;
    for (const auto& [path, file] : data.files()) files[path] = file.bytes;
    const std::map<std::string, std::string> expected = {
        {"data/sample/001.in", "1 2 1\n"},     {"data/sample/001.ans", "0 1\n"},
        {"data/secret/002.in", "2 3 1\n"},     {"data/secret/002.ans", "0 1\n"},
        {"data/secret/003.in", "3 4 1\n\x1a"}, {"data/secret/003.ans", "0 1\n"},
    };
    // Comparing whole maps also catches a file too many or one under the wrong directory.
    EXPECT_EQ(files, expected);
}

TEST_F(TestData, FaultsStopTheExport) {
    // The first two rows reach the same message by different halves of the check in judgeTestData:
    // the lone LF fails the round trip, the doubled CR survives it and is found as a CR left over.
    const struct {
        const char* name;
        std::vector<std::string> inputs;
        std::vector<StatementSample> samples;
        std::string message;
    } rows[] = {
        {"a lone LF", {"1 2 1\n"}, {}, "001.in: a line end other than CR LF"},
        {"a CR that stays", {"1 2 1\r\r\n"}, {}, "001.in: a line end other than CR LF"},
        {"a sample that is not the test",
         {"1 2 1\r\n"},
         {{"1 2 2\n", "0 1\n"}},
         "the statement's sample 1 is not test 001 (its LF form and its answer)"},
        {"more samples than tests",
         {"1 2 1\r\n"},
         {{"1 2 1\n", "0 1\n"}, {"x\n", "y\n"}},
         "the statement has 2 samples, more than the test set"},
    };
    for (const auto& row : rows) {
        try {
            judgeTestData(testsOf(row.inputs), row.samples);
            // Reached only when nothing was thrown; without it a row whose fault goes unnoticed
            // would pass.
            ADD_FAILURE() << row.name << ": exported";
        } catch (const ExportError& error) {
            const std::string what = error.what();
            // Searches for a part of the text, because messages about a file begin with the
            // temporary directory's path, which differs at every run.
            EXPECT_NE(what.find(row.message), std::string::npos) << row.name << ": " << what;
        }
    }
}

}  // namespace
}  // namespace haul_export
