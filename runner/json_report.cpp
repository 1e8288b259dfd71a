// Writing the JSON report with nlohmann::json.
#include "runner/json_report.h"

#include <nlohmann/json.hpp>

#include "runner/messages.h"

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

const char* isolationText(isolation::Accounting accounting) {
    return accounting == isolation::Accounting::NotIsolated ? messages::isolationNone()
                                                            : messages::isolationNamespaces();
}

const char* accountingText(isolation::Accounting accounting) {
    switch (accounting) {
        case isolation::Accounting::ControlGroups:
            return messages::accountingControlGroups();
        case isolation::Accounting::ProcessLimit:
            return messages::accountingProcessLimit();
        case isolation::Accounting::NotIsolated:
            break;
    }
    return messages::accountingNone();
}

}  // namespace

std::string formatJsonDocument(const ReportDocument& document) {
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string formatIncompleteJsonReport(const std::string& reason,
                                       isolation::Accounting accounting) {
    return formatJsonDocument(incompleteJsonReport(reason, accounting));
}

std::string formatJsonReport(const PackageReport& report) {
    return formatJsonDocument(jsonReport(report));
}

ReportDocument incompleteJsonReport(const std::string& reason, isolation::Accounting accounting) {
    Json root;
    root["complete"] = false;
    root["sound"] = false;
    root["reason"] = reason;
    root["isolation"] = isolationText(accounting);
    root["accounting"] = accountingText(accounting);
    return root;
}

ReportDocument jsonReport(const PackageReport& report) {
    double timeLimit = report.limits.timeLimitSeconds;
    Json root;
    root["complete"] = true;
    root["sound"] = report.sound();
    // A partial run never calls the package sound; asDeclared tells whether its part behaved.
    root["partial"] = report.partial;
    root["asDeclared"] = report.asDeclared();
    root["declaredSolutions"] = report.declaredSolutions;
    root["testsInSet"] = report.testsInSet;
    root["notes"] = report.notes;
    root["isolation"] = isolationText(report.accounting);
    root["accounting"] = accountingText(report.accounting);
    root["startedAt"] = report.startedAt;
    root["elapsedSeconds"] = report.elapsedSeconds;
    root["limits"] = {{"timeLimitSeconds", timeLimit},
                      {"stopFactor", report.stopFactor},
                      {"memoryLimitBytes", report.limits.memoryLimitBytes},
                      {"outputLimitBytes", report.limits.outputLimitBytes},
                      {"processes", report.limits.processes},
                      {"repeatBand", repeatBand}};
    Json tests = Json::array();
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        Json test = {{"id", report.tests[i].id}, {"plan", report.tests[i].planLine}};
        if (i < report.testFacts.size() && report.testFacts[i].loadKnown) {
            const TestFacts& facts = report.testFacts[i];
            test["load"] = {{"n", facts.load.n}, {"B", facts.load.b}, {"T", facts.load.t}};
            test["leastPrice"] = facts.leastPrice;
            test["coverage"] = facts.coverage;
        }
        tests.push_back(test);
    }
    root["tests"] = tests;
    root["requiredCoverage"] = report.requiredCoverage;

    Json selfTests = Json::array();
    for (const SelfTestResult& selfTest : report.selfTests) {
        selfTests.push_back({{"kind", selfTestKindName(selfTest.kind)},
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
                            {"attemptsDisagree", run.attemptsDisagree},
                            {"message", run.message},
                            {"standardOutput", run.standardOutput},
                            {"standardError", run.standardError}});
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
    return root;
}

}  // namespace runner
