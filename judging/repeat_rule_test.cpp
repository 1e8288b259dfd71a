// The rule for a run made several times: the median attempt judges it, unless the attempts'
// CPU times disagree beyond a deterministic program's noise, when the slowest does. Then two
// solutions that carry their result from one attempt to the next (through a file the test leaves
// them, in place of a channel between runs) are judged over the time limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "judging/decision.h"
#include "judging/judging.h"
#include "testing/child_process.h"

namespace {

using judging::RunRecord;
using package::Verdict;

std::unique_ptr<isolation::Sandbox> plainSandbox;

RunRecord attempt(Verdict verdict, double cpuSeconds, std::string message = "") {
    RunRecord record;
    record.verdict = verdict;
    record.timeSeconds = record.cpuSeconds = cpuSeconds;
    record.message = std::move(message);
    return record;
}

TEST(RepeatRule, TheMedianUnlessTheAttemptsDisagree) {
    const std::string over = "finished, but over the time limit";
    const struct {
        const char* name;
        std::vector<RunRecord> attempts;
        Verdict verdict;
        double timeSeconds;
        std::string message;
        bool disagree;
    } rows[] = {
        {"close attempts: the median",
         {attempt(Verdict::TimeLimit, 1.02, over), attempt(Verdict::Accepted, 0.98),
          attempt(Verdict::Accepted, 0.99)},
         Verdict::Accepted,
         0.99,
         "",
         false},
        {"close attempts over the limit: the median",
         {attempt(Verdict::Accepted, 0.99), attempt(Verdict::TimeLimit, 1.03, over),
          attempt(Verdict::TimeLimit, 1.01, over)},
         Verdict::TimeLimit,
         1.01,
         over,
         false},
        {"an attempt over the limit, then fast ones: the slowest, and why",
         {attempt(Verdict::TimeLimit, 1.05, over), attempt(Verdict::Accepted, 0.01),
          attempt(Verdict::Accepted, 0.01)},
         Verdict::TimeLimit,
         1.05,
         over + "; attempts disagree",
         true},
        {"less than 1.5 times apart is noise",
         {attempt(Verdict::Accepted, 0.6), attempt(Verdict::Accepted, 0.88),
          attempt(Verdict::Accepted, 0.7)},
         Verdict::Accepted,
         0.7,
         "",
         false},
        {"an attempt that disagreed in itself (an idle stop and a run again) makes the run's",
         {attempt(Verdict::Accepted, 0.9), attempt(Verdict::Accepted, 0.95),
          [] {
              RunRecord record = attempt(Verdict::TimeLimit, 3.0, "stopped; attempts disagree");
              record.attemptsDisagree = true;
              return record;
          }()},
         Verdict::TimeLimit,
         3.0,
         "stopped; attempts disagree",
         true},
    };
    for (const auto& row : rows) {
        RunRecord judged = judging::judgeRepeats(row.attempts);
        EXPECT_EQ(judged.verdict, row.verdict) << row.name;
        EXPECT_EQ(judged.timeSeconds, row.timeSeconds) << row.name;
        EXPECT_EQ(judged.message, row.message) << row.name;
        EXPECT_EQ(judged.attemptsDisagree, row.disagree) << row.name;
        EXPECT_EQ(judged.attemptTimes.size(), row.attempts.size()) << row.name;
    }
}

struct PlantedRun : testing::Test {
    TemporaryDirectory work;
    package::TestCase test;
    judging::JudgeSettings settings;

    void SetUp() override {
        work.write("001.in", "1 2 1\r\n");
        work.write("001.ans", "0 1\n");
        test = {"001", "fixed 1 2 1", work.file("001.in"), work.file("001.ans")};
        settings.timeLimitSeconds = 0.2;  // stopped at 0.3 s of CPU time
        settings.wallLimitSeconds = 0.6;
        settings.checkerPath = "/usr/bin/true";
        settings.workRoot = work.path();
        settings.sandbox = plainSandbox.get();
    }
    // The mark is left beside the fixture program.
    static void removeMark(const std::string& program) {
        std::string path = program.substr(0, program.rfind('/')) + "/" +
                           program.substr(program.rfind("judging_") + 8) + ".mark";
        unlink(path.c_str());
    }
};

// Over the time limit at first; the repeats find the result and answer at once.
TEST_F(PlantedRun, RepeatsThatFindAnEarlierAttemptsResultBuyNoAcceptance) {
    removeMark(CARRIED_OVER_LIMIT);
    std::vector<RunRecord> attempts;
    for (int repeat = 0; repeat < 3; ++repeat)
        attempts.push_back(judging::judgeRun(CARRIED_OVER_LIMIT, test, settings));
    removeMark(CARRIED_OVER_LIMIT);
    ASSERT_EQ(attempts[0].verdict, Verdict::TimeLimit) << attempts[0].message;
    ASSERT_EQ(attempts[1].verdict, Verdict::Accepted) << "the stand-in channel carried nothing";
    RunRecord judged = judging::judgeRepeats(attempts);
    EXPECT_EQ(judged.verdict, Verdict::TimeLimit);
    // It never reads its input: its over-limit attempt says so.
    EXPECT_EQ(judged.message,
              "finished, but over the time limit; it never read \"haul.in\" (standard input is "
              "empty); attempts disagree");
}

// A little work, then idle until the real-time limit; run again, it finds that work done and
// finishes within the time limit, having worked more than the limit in all.
TEST_F(PlantedRun, ARunAgainAfterAnIdleStopBuysNoAcceptance) {
    removeMark(CARRIED_IDLE_FIRST);
    RunRecord judged = judging::judgeRun(CARRIED_IDLE_FIRST, test, settings);
    removeMark(CARRIED_IDLE_FIRST);
    EXPECT_EQ(judged.verdict, Verdict::TimeLimit);
    EXPECT_EQ(judged.message,
              "stopped at 0.600 s of real time; it never read \"haul.in\" (standard input is "
              "empty); attempts disagree");
    EXPECT_TRUE(judged.attemptsDisagree);
    EXPECT_EQ(judged.attemptTimes.size(), 2u);
}

}  // namespace

int main(int argc, char** argv) {
    plainSandbox = isolation::Sandbox::make(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
