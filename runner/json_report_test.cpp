// report.json read back into its document: every kind of report is written again byte for
// byte, and a document with a key missing, mistyped, unknown or out of step with the rest is
// refused with the one line that names it.
#include "runner/json_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "runner/html_report.h"
#include "runner/html_report_test_support.h"

namespace runner {
namespace {

using Json = nlohmann::ordered_json;

// The sample with its mismatches taken out, used below as the base of the sound reports; the
// sample unchanged is the case that is not sound.
PackageReport soundReport() {
    PackageReport report = testing::sampleReport();
    report.mismatches.clear();
    return report;
}

// Each row goes from document to text, back to a document and to text again, and the two texts are
// compared. A value the reader drops or alters therefore shows as soon as the writer prints it.
TEST(JsonReport, EveryKindOfReportIsReadBackAsItWasWritten) {
    PackageReport exported = soundReport();
    // Two entries rather than one, so a reader that changed the order of the list would change the
    // text too.
    exported.exports = {{"domjudge", "build/export/haul-domjudge/haul",
                         "build/export/haul-domjudge.zip", 190, 51234},
                        {"cms", "c", "c.zip", 1, 22}};
    PackageReport noneExported = soundReport();
    // The list of exports is set but has no entry, and it must come back in that state.
    noneExported.exports = std::vector<ExportEntry>();
    // Starts from the sample with its mismatches left in, so a partial report that also has
    // mismatches is covered.
    PackageReport partial = testing::sampleReport();
    partial.partial = true;
    partial.notes = {"the task's rules of the test set are not checked"};
    // 0.125 has an exact binary form and 1.51 below has not, so the two try both kinds of fraction
    // through text and back.
    partial.slowestAccepted = NotableRun{"quick", "003", 0.125};
    partial.fastestTimeLimit = NotableRun{"slow", "011", 1.51};
    partial.accounting = isolation::Accounting::ProcessLimit;
    partial.requiredCoverage.clear();
    // Built from a default report instead of the sample, with just a time limit and an accounting
    // set, so the reader meets a document without the sample's solutions and tests.
    PackageReport nothingRun;
    nothingRun.limits.timeLimitSeconds = 2;
    nothingRun.accounting = isolation::Accounting::NotIsolated;
    // A run that used a negative exit code and the largest sizes the types hold.
    PackageReport extremes = soundReport();
    extremes.solutions[0].runs[0].exitCode = -1;
    // 18446744073709551615 fits neither a signed 64-bit integer nor, exactly, a double. A reader
    // that went through either type would give back another number, and the texts would differ.
    extremes.solutions[0].runs[0].memoryBytes = UINT64_MAX;
    extremes.limits.processes = 256;
    // Documents are held by value and built before the loop starts; the name serves to tell the
    // rows apart in a failure message.
    const struct {
        const char* name;
        ReportDocument document;
    } rows[] = {
        {"not sound", jsonReport(testing::sampleReport())},
        {"sound", jsonReport(soundReport())},
        {"exported", jsonReport(exported)},
        {"an export of no format", jsonReport(noneExported)},
        {"partial, process limit", jsonReport(partial)},
        {"nothing run, not isolated", jsonReport(nothingRun)},
        {"extremes", jsonReport(extremes)},
        {"incomplete",
         incompleteJsonReport("interrupted by signal 2", isolation::Accounting::ControlGroups)},
        {"incomplete, not isolated",
         incompleteJsonReport("cannot isolate the runs", isolation::Accounting::NotIsolated)},
    };
    for (const auto& row : rows) {
        const std::string text = formatJsonDocument(row.document);
        const ReadReport read = readJsonReport(text);
        // ASSERT and not EXPECT, because the lines after it dereference the optional; a row that
        // cannot be read ends the test with the reader's error.
        ASSERT_TRUE(read.document) << row.name << ": " << read.error;
        EXPECT_EQ(formatJsonDocument(*read.document), text) << row.name;
        // Asks both documents for their verdict directly, beyond the comparison of their texts.
        EXPECT_EQ(read.document->sound(), row.document.sound()) << row.name;
    }
}

// Draws the page twice, once from the document that went through text and once from the one made
// straight from the report. Equal pages mean that nothing the page shows is lost or altered on the
// way.
TEST(JsonReport, ThePageOfAReportReadBackIsThePageOfTheReport) {
    // Messages here are text: a byte that is no UTF-8 would be replaced in report.json.
    PackageReport report = soundReport();
    for (SolutionResult& solution : report.solutions) {
        // The quotes have to be escaped in JSON, and the angle brackets and ampersand have a
        // meaning in HTML, so one message exercises both formats.
        for (RunRecord& run : solution.runs) run.message = "<b>wrong</b> & \"quoted\"";
    }
    report.exports = {{"icpc-legacy", "out/haul", "out/haul.zip", 7, 900}};
    const ReadReport read = readJsonReport(formatJsonReport(report));
    ASSERT_TRUE(read.document) << read.error;
    EXPECT_EQ(formatHtmlReport(*read.document), formatHtmlReport(jsonReport(report)));
}

// Each row makes a change to a document the writer produced and expects the exact error, path and
// reason together. That the unchanged documents are accepted is shown by the round trip test
// above.
TEST(JsonReport, ADocumentThatIsNotTheWritersIsRefusedWithTheKeyItFaults) {
    // Parsed into ordered_json, which keeps keys in the order the writer gave them, so a changed
    // document differs from the writer's by the row's change and not by a reshuffle of its keys.
    const Json sample = Json::parse(formatJsonReport(testing::sampleReport()));
    const Json incomplete = Json::parse(formatIncompleteJsonReport(
        "interrupted by signal 2", isolation::Accounting::ControlGroups));
    const std::string verdicts = "must be one of AC, WA, PE, TLE, MLE, RTE, CE, FAIL";
    // A row gives the document to start from, the change and the expected error. For the exit code
    // past int the value is 4294967296, or 2^32: cut down to a 32-bit int it would become 0 and
    // pass for a normal exit, so the reader has to check the range before it converts.
    const struct {
        const char* name;
        // A reference to one of the two documents above, which outlive the table; the loop copies
        // it before changing anything.
        const Json& base;
        std::function<void(Json&)> change;
        std::string error;
    } rows[] = {
        {"not an object", sample, [](Json& j) { j = Json::array(); },
         "the report: must be an object"},
        {"no word on completeness", sample, [](Json& j) { j.erase("complete"); },
         "complete: missing"},
        {"a key missing", sample, [](Json& j) { j.erase("startedAt"); }, "startedAt: missing"},
        {"a key renamed", sample,
         [](Json& j) {
             // Moving the value to a new name leaves two faults, a missing key and an unknown one.
             // The expected error names the missing key, so the reader must report that one first.
             j["limits"]["memoryBytes"] = j["limits"]["memoryLimitBytes"];
             j["limits"].erase("memoryLimitBytes");
         },
         "limits.memoryLimitBytes: missing"},
        {"a key unknown", sample, [](Json& j) { j["colour"] = "green"; }, "colour: unknown key"},
        {"a key unknown in a run", sample,
         [](Json& j) { j["solutions"][1]["runs"][2]["colour"] = "green"; },
         "solutions[1].runs[2].colour: unknown key"},
        {"a time that is text", sample,
         [](Json& j) { j["solutions"][1]["runs"][2]["timeSeconds"] = "fast"; },
         "solutions[1].runs[2].timeSeconds: must be a number"},
        {"a flag that is a number", sample, [](Json& j) { j["partial"] = 0; },
         "partial: must be true or false"},
        {"a negative size", sample,
         [](Json& j) { j["solutions"][0]["runs"][0]["memoryBytes"] = -1; },
         "solutions[0].runs[0].memoryBytes: must be an integer from 0 up"},
        {"an exit code with a fraction", sample,
         [](Json& j) { j["solutions"][0]["runs"][0]["exitCode"] = 1.5; },
         "solutions[0].runs[0].exitCode: must be an integer"},
        {"an exit code past int", sample,
         [](Json& j) { j["solutions"][0]["runs"][0]["exitCode"] = 4294967296LL; },
         "solutions[0].runs[0].exitCode: must be an integer"},
        {"a load that is text", sample, [](Json& j) { j["tests"][3]["load"]["n"] = "4"; },
         "tests[3].load.n: must be an integer"},
        {"a list that is text", sample, [](Json& j) { j["mismatches"] = "none"; },
         "mismatches: must be a list"},
        {"a list of numbers for texts", sample, [](Json& j) { j["notes"] = {1}; },
         "notes[0]: must be a string"},
        {"an attempt that is text", sample,
         [](Json& j) { j["solutions"][2]["runs"][7]["attemptTimes"][1] = "x"; },
         "solutions[2].runs[7].attemptTimes[1]: must be a number"},
        {"an unknown verdict", sample,
         [](Json& j) { j["solutions"][0]["runs"][0]["verdict"] = "OK"; },
         "solutions[0].runs[0].verdict: " + verdicts},
        {"an unknown permitted verdict", sample,
         [](Json& j) { j["solutions"][0]["permitted"][0] = "ok"; },
         "solutions[0].permitted[0]: " + verdicts},
        {"an unknown self-test kind", sample, [](Json& j) { j["selfTests"][0]["kind"] = "other"; },
         "selfTests[0].kind: must be \"validator\", \"checker\", \"test\" or \"answer\""},
        {"an unknown accounting", sample, [](Json& j) { j["accounting"] = "cgroups"; },
         "accounting: must be \"control groups\", \"process limit\" or \"none\""},
        {"isolation out of step with accounting", sample,
         [](Json& j) { j["isolation"] = "not isolated"; },
         "isolation: \"not isolated\" does not go with accounting \"control groups\""},
        {"a notable run that is no object", sample, [](Json& j) { j["slowestAccepted"] = 3; },
         "slowestAccepted: must be an object"},
        {"an export without its count", sample,
         [](Json& j) {
             // In nlohmann/json a braced list made up of pairs that start with a string becomes an
             // object, and the braces around it make a list. This is thus one export with four
             // keys and no count of files.
             j["exports"] = {
                 {{"format", "cms"}, {"directory", "d"}, {"zip", "d.zip"}, {"zipBytes", 2}}};
         },
         "exports[0].files: missing"},
        {"more runs than tests", sample,
         [](Json& j) { j["solutions"][0]["runs"].push_back(j["solutions"][0]["runs"][0]); },
         "solutions[0].runs: more runs than tests"},
        // Values the writer draws from others must agree with them.
        {"sound beside mismatches", sample, [](Json& j) { j["sound"] = true; },
         "sound: does not agree with the rest of the report"},
        {"a run at another test's place", sample,
         [](Json& j) { j["solutions"][0]["runs"][1]["test"] = "001"; },
         "solutions[0].runs[1].test: does not agree with the rest of the report"},
        {"a share of the limit that is not the time's", sample,
         [](Json& j) { j["solutions"][0]["runs"][1]["timeShare"] = 0.5; },
         "solutions[0].runs[1].timeShare: does not agree with the rest of the report"},
        {"a repeat band of another runner", sample, [](Json& j) { j["limits"]["repeatBand"] = 1; },
         "limits.repeatBand: does not agree with the rest of the report"},
        {"incomplete without its reason", incomplete, [](Json& j) { j.erase("reason"); },
         "reason: missing"},
        {"incomplete said sound", incomplete, [](Json& j) { j["sound"] = true; },
         "sound: does not agree with the rest of the report"},
        {"incomplete with runs", incomplete, [](Json& j) { j["solutions"] = Json::array(); },
         "solutions: unknown key"},
    };
    for (const auto& row : rows) {
        // A fresh copy for each row, so one row's change cannot reach the next through the shared
        // base.
        Json changed = row.base;
        row.change(changed);
        // The change is turned back into text because the reader takes text; it is tested through
        // its own parsing as well.
        const ReadReport read = readJsonReport(changed.dump(2));
        EXPECT_FALSE(read.document) << row.name;
        EXPECT_EQ(read.error, row.error) << row.name;
    }
    // Texts that no change to a parsed document could produce: nothing at all, an object cut off
    // in the middle of a word, and two objects in a row. The last would parse if the reader
    // stopped after the first object, and the error would then be about a missing key instead.
    for (const char* text : {"", "{\"complete\": tru", "{} {}"}) {
        const ReadReport read = readJsonReport(text);
        EXPECT_FALSE(read.document) << text;
        EXPECT_EQ(read.error, "not JSON") << text;
    }
}

}  // namespace
}  // namespace runner
