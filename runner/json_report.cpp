// Writing the JSON report with nlohmann::json.
#include "runner/json_report.h"

#include <nlohmann/json.hpp>

namespace runner {
namespace {

using Json = nlohmann::ordered_json;

Json verdictArray(const std::set<Verdict>& verdicts) {
    Json array = Json::array();
    for (Verdict verdict : verdicts) array.push_back(verdictCode(verdict));
    return array;
}

Json notable(const std::optional<NotableRun>& run, double timeLimit) {
    if (!run) return nullptr;
    return Json{{"solution", run->solution},
                {"test", run->test},
                {"timeSeconds", run->timeSeconds},
                {"timeShare", run->timeSeconds / timeLimit}};
}

}  // namespace

std::string formatJsonReport(const PackageReport& report) {
    double timeLimit = report.limits.timeLimitSeconds;
    Json root;
    root["sound"] = report.sound();
    // A partial run never calls the package sound; asDeclared tells whether its part behaved.
    root["partial"] = report.partial;
    root["asDeclared"] = report.asDeclared();
    root["notes"] = report.notes;
    root["limits"] = {{"timeLimitSeconds", timeLimit},
                      {"stopFactor", report.stopFactor},
                      {"memoryLimitBytes", report.limits.memoryLimitBytes},
                      {"outputLimitBytes", report.limits.outputLimitBytes},
                      {"processLimitEnforced", report.processLimitEnforced}};
    Json tests = Json::array();
    for (const TestCase& test : report.tests)
        tests.push_back({{"id", test.id}, {"plan", test.planLine}});
    root["tests"] = tests;

    Json selfTests = Json::array();
    for (const SelfTestResult& selfTest : report.selfTests) {
        selfTests.push_back({{"kind", selfTest.kind},
                             {"name", selfTest.name},
                             {"passed", selfTest.passed},
                             {"message", selfTest.message}});
    }
    root["selfTests"] = selfTests;

    Json solutions = Json::array();
    for (const SolutionResult& solution : report.solutions) {
        Json runs = Json::array();
        for (std::size_t i = 0; i < solution.runs.size() && i < report.tests.size(); ++i) {
            const RunRecord& run = solution.runs[i];
            runs.push_back({{"test", report.tests[i].id},
                            {"verdict", verdictCode(run.verdict)},
                            {"timeSeconds", run.timeSeconds},
                            {"timeShare", run.timeSeconds / timeLimit},
                            {"cpuSeconds", run.cpuSeconds},
                            {"wallSeconds", run.wallSeconds},
                            {"memoryBytes", run.memoryBytes},
                            {"stoppedAtLimit", run.stoppedAtLimit},
                            {"exitCode", run.exitCode},
                            {"signal", run.signal},
                            {"attemptTimes", run.attemptTimes},
                            {"message", run.message}});
        }
        solutions.push_back({{"name", solution.declaration.name},
                             {"program", solution.programPath},
                             {"programFound", solution.programFound},
                             {"permitted", verdictArray(solution.declaration.permitted)},
                             {"required", verdictArray(solution.declaration.required)},
                             {"matched", solution.matched},
                             {"runs", runs}});
    }
    root["solutions"] = solutions;
    root["mismatches"] = report.mismatches;
    root["slowestAccepted"] = notable(report.slowestAccepted, timeLimit);
    root["fastestTimeLimit"] = notable(report.fastestTimeLimit, timeLimit);
    // Messages quote what programs wrote, which need not be UTF-8.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace runner
