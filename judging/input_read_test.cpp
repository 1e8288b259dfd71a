// Whether a run read "haul.in" is told by its copy's access time: a solution that reads standard
// input instead, or nothing, gets its verdict with a note; one that reads the file gets none.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "judging/judging.h"
#include "testing/child_process.h"

namespace {

std::unique_ptr<isolation::Sandbox> plainSandbox;

// Whether a read moves a file's access time where the tests run (not on a noatime mount).
bool readsMoveAccessTime(const std::string& path) {
    const timespec epoch[2] = {{0, 0}, {0, UTIME_OMIT}};
    if (utimensat(AT_FDCWD, path.c_str(), epoch, 0) != 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    std::fgetc(file);
    std::fclose(file);
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && status.st_atim.tv_sec != 0;
}

TEST(InputRead, AnInputNeverReadIsNamedWithTheVerdict) {
    TemporaryDirectory work;
    work.write("001.in", "2 3\n");
    work.write("001.ans", "5\n");
    if (!readsMoveAccessTime(work.file("001.in")))
        GTEST_SKIP() << "reads do not move access times on " << work.path();
    const package::TestCase test{"001", "fixed 2 3", work.file("001.in"), work.file("001.ans")};
    judging::JudgeSettings settings;
    settings.timeLimitSeconds = 1;
    settings.wallLimitSeconds = 5;
    settings.workRoot = work.path();
    settings.sandbox = plainSandbox.get();

    using package::Verdict;
    const std::string note = "it never read \"haul.in\" (standard input is empty)";
    const struct {
        const char* program;
        const char* checker;  // judges every output alike: the note is what differs
        Verdict verdict;
        std::string message;
    } rows[] = {
        {READS_FILE, "/usr/bin/false", Verdict::WrongAnswer, ""},
        {READS_STANDARD_INPUT, "/usr/bin/false", Verdict::WrongAnswer, note},
        {READS_NOTHING, "/usr/bin/false", Verdict::WrongAnswer, note},
        // Accepted all the same: nothing to explain.
        {READS_NOTHING, "/usr/bin/true", Verdict::Accepted, ""},
    };
    for (const auto& row : rows) {
        settings.checkerPath = row.checker;
        const judging::RunRecord run = judging::judgeRun(row.program, test, settings);
        EXPECT_EQ(run.verdict, row.verdict) << row.program;
        EXPECT_EQ(run.message, row.message) << row.program;
    }
}

}  // namespace

int main(int argc, char** argv) {
    plainSandbox = isolation::Sandbox::make(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
