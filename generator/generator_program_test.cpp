// The generator program end to end: exact bytes on standard output, one error line on
// standard error, and its exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode;
    std::string standardOutput;
    std::string standardError;
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GeneratorProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() /
                     ("generator_test_" + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    ProgramRun run(const std::string& arguments) {
        const fs::path out = directory_ / "stdout";
        const fs::path err = directory_ / "stderr";
        const std::string command = std::string("'") + GENERATOR_PATH + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
    }

    fs::path directory_;
};

TEST_F(GeneratorProgram, WritesTheTestOrOneErrorLine) {
    struct Row {
        const char* name;
        const char* arguments;
        int exitCode;
        const char* standardOutput;
        const char* standardError;
    };
    const Row rows[] = {
        {"fixed smallest", "fixed 1 2 1", 0, "1 2 1\r\n", ""},
        {"fixed largest", "fixed 100000 1000 999", 0, "100000 1000 999\r\n", ""},
        {"no arguments", "", 2, "",
         "generator: usage: generator fixed N B T | random FAMILY NMIN NMAX SEED"
         " | residue FAMILY MODULUS REMAINDER NMIN NMAX SEED\n"},
        {"T not below B", "fixed 5 10 10", 2, "", "generator: T is 10, outside [1, 9]\n"},
        {"unknown family", "random cheap 1 2 3", 2, "",
         "generator: unknown price family \"cheap\" (expected any, below12, at12, above12, "
         "at12half, above12half, at13 or above13)\n"},
    };
    for (const Row& row : rows) {
        const ProgramRun result = run(row.arguments);
        EXPECT_EQ(result.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(result.standardOutput, row.standardOutput) << row.name;
        EXPECT_EQ(result.standardError, row.standardError) << row.name;
    }
}

TEST_F(GeneratorProgram, RandomTestIsReproducibleAndSeedDependent) {
    const ProgramRun first = run("random any 1 100000 5");
    const ProgramRun again = run("random any 1 100000 5");
    const ProgramRun other = run("random any 1 100000 6");
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.standardError, "");
    EXPECT_EQ(first.standardOutput, again.standardOutput);
    EXPECT_NE(first.standardOutput, other.standardOutput);
}

TEST_F(GeneratorProgram, ReportsAFailedWrite) {
    const std::string command = std::string("'") + GENERATOR_PATH + "' fixed 1 2 1 >/dev/full 2>'" +
                                (directory_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readBytes(directory_ / "stderr"),
              "generator: cannot write the test to standard output\n");
}

}  // namespace
