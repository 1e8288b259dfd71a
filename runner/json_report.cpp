// Writing the JSON report with nlohmann::json, and reading it back.
#include "runner/json_report.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "runner/messages.h"

namespace runner {
namespace {

using Json = nlohmann::ordered_json;

// A std::set is walked in the order of the enumerators and holds no duplicates, so equal sets give
// equal arrays. The check in firstDifference relies on this.
Json verdictArray(const std::set<Verdict>& verdicts) {
    Json array = Json::array();
    for (Verdict verdict : verdicts) array.push_back(verdictCode(verdict));
    return array;
}

// A missing run is written as null and its key is kept, since readNotable demands the key and
// takes null to mean none.
Json notable(const std::optional<NotableRun>& run, const PackageReport& report) {
    if (!run) return nullptr;
    return Json{{"solution", run->solution},
                {"test", run->test},
                {"timeSeconds", run->timeSeconds},
                {"timeShare", report.timeShare(run->timeSeconds)}};
}

// These five keys are the whole report of a run that was not completed. "sound" is fixed at false,
// so a document that claims true here is turned down when it is read and compared.
Json incompleteJson(const IncompleteRun& run) {
    Json root;
    root["complete"] = false;
    root["sound"] = false;
    root["reason"] = run.reason;
    root["isolation"] = isolationText(run.accounting);
    root["accounting"] = accountingText(run.accounting);
    return root;
}

// The ordered JSON type keeps keys in the order they are assigned, so this order is the order in
// the file. A key added here must also be taken up in readComplete: otherwise reading loses its
// value, and the comparison with the rewritten document fails as soon as that value differs from
// the default.
Json completeJson(const PackageReport& report) {
    Json root;
    root["complete"] = true;
    root["sound"] = report.sound();
    // A partial run never calls the package sound; asDeclared tells whether its part behaved.
    root["partial"] = report.partial;
    root["asDeclared"] = report.asDeclared();
    root["declaredSolutions"] = report.declaredSolutions;
    root["testsInSet"] = report.testsInSet;
    root["notes"] = report.notes;
    root["juryRuns"] = report.juryRuns;
    root["reusedJuryRuns"] = report.reusedJuryRuns;
    root["isolation"] = isolationText(report.accounting);
    root["accounting"] = accountingText(report.accounting);
    root["startedAt"] = report.startedAt;
    root["elapsedSeconds"] = report.elapsedSeconds;
    root["limits"] = {{"timeLimitSeconds", report.limits.timeLimitSeconds},
                      {"stopFactor", report.stopFactor},
                      {"memoryLimitBytes", report.limits.memoryLimitBytes},
                      {"outputLimitBytes", report.limits.outputLimitBytes},
                      {"processes", report.limits.processes},
                      {"repeatBand", repeatBand}};
    Json tests = Json::array();
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        Json test = {{"id", report.tests[i].id}, {"plan", report.tests[i].planLine}};
        // Without facts the load, the least price and the coverage are left out together.
        // readComplete takes the presence of "load" as the sign that the other two are there as
        // well.
        if (const TestFacts* facts = report.factsOf(i)) {
            test["load"] = {{"n", facts->load.n}, {"B", facts->load.b}, {"T", facts->load.t}};
            test["leastPrice"] = facts->leastPrice;
            test["coverage"] = facts->coverage;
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
        // One index serves both lists: run i is written with the id of test i. shownRuns must
        // therefore stay within the runs as well as the tests.
        for (std::size_t i = 0; i < report.shownRuns(solution); ++i) {
            const RunRecord& run = solution.runs[i];
            runs.push_back({{"test", report.tests[i].id},
                            {"verdict", verdictCode(run.verdict)},
                            {"timeSeconds", run.timeSeconds},
                            {"timeShare", report.timeShare(run.timeSeconds)},
                            {"cpuSeconds", run.cpuSeconds},
                            {"wallSeconds", run.wallSeconds},
                            {"memoryBytes", run.memoryBytes},
                            {"stoppedAtLimit", run.stoppedAtLimit},
                            {"exitCode", run.exitCode},
                            {"signal", run.signal},
                            {"attemptTimes", run.attemptTimes},
                            {"attemptsDisagree", run.attemptsDisagree},
                            {"reused", run.reused},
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
    root["slowestAccepted"] = notable(report.slowestAccepted, report);
    root["fastestTimeLimit"] = notable(report.fastestTimeLimit, report);
    // No "exports" key means that the optional is empty, while an export without entries is
    // written as an empty list. The reader keeps the two apart.
    if (report.exports) {
        Json exports = Json::array();
        for (const ExportEntry& entry : *report.exports) {
            exports.push_back({{"format", entry.format},
                               {"directory", entry.directory},
                               {"zip", entry.zip},
                               {"files", entry.files},
                               {"zipBytes", entry.zipBytes}});
        }
        root["exports"] = exports;
    }
    return root;
}

// Writing a report and checking one that was read both go through here, so the check compares
// against exactly what the writer would produce.
Json documentJson(const ReportDocument& document) {
    return document.complete() ? completeJson(*document.complete())
                               : incompleteJson(std::get<IncompleteRun>(document.run));
}

// The reader: each value is taken from its place by a path ("solutions[2].runs[0].verdict"), so
// that the first key missing or mistyped is named exactly where it is.
struct ReportFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets functions that return a value end in a call to it. readJsonReport
// catches this exception type alone, so a fault in the format has to be raised here to come out as
// a message such as "limits.processes: missing".
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw ReportFormatError(path + ": " + what);
}

std::string indexed(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

double numberAt(const Json& value, const std::string& path) {
    if (!value.is_number()) fail(path, "must be a number");
    return value.get<double>();
}

// A view of one JSON object together with its path in the document. Each getter checks presence
// and type before it converts, so a bad value ends in fail() with its full path and not in an
// exception of the JSON library. Nested objects get a reader of their own, built with pathOf() or
// indexed().
class ObjectReader {
  public:
    ObjectReader(const Json& value, std::string path) : value_(value), path_(std::move(path)) {
        // The test reads path_ because the parameter has already been moved from. Once it has
        // passed, the other methods can look up keys without asking again whether the value is an
        // object.
        if (!value_.is_object()) fail(path_.empty() ? "the report" : path_, "must be an object");
    }

    // The root has an empty path, so its keys stand alone: "limits" at the root, then
    // "limits.processes" one level down.
    std::string pathOf(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }
    bool has(const std::string& key) const { return value_.contains(key); }
    const Json& member(const std::string& key) const {
        // Looked up with find because operator[] on a const JSON object requires the key to exist.
        // The result refers into the document, so nothing is copied.
        auto found = value_.find(key);
        if (found == value_.end()) fail(pathOf(key), "missing");
        return *found;
    }

    std::string text(const std::string& key) const {
        const Json& value = member(key);
        if (!value.is_string()) fail(pathOf(key), "must be a string");
        return value.get<std::string>();
    }
    bool flag(const std::string& key) const {
        const Json& value = member(key);
        // Only the JSON literals true and false pass; 0, 1 or "true" do not.
        if (!value.is_boolean()) fail(pathOf(key), "must be true or false");
        return value.get<bool>();
    }
    double number(const std::string& key) const { return numberAt(member(key), pathOf(key)); }
    // A count or a size: an integer from 0 up.
    std::uint64_t count(const std::string& key) const {
        const Json& value = member(key);
        // The parser stores a whole number without a sign as unsigned, so 3 passes, while -1
        // (signed) and 3.0 (a float) are turned down.
        if (!value.is_number_unsigned()) fail(pathOf(key), "must be an integer from 0 up");
        return value.get<std::uint64_t>();
    }
    template <typename Integer>
    Integer integer(const std::string& key) const {
        const Json& value = member(key);
        // The unsigned case is compared as unsigned first, because a value above the int64 range
        // would turn negative if it were fetched as signed. For int, 2147483647 fits and
        // 2147483648 does not; -2147483648 takes the signed branch and fits. A float fails both
        // branches.
        const bool fits =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <=
                      static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())
                : value.is_number_integer() &&
                      value.get<std::int64_t>() >= std::numeric_limits<Integer>::min() &&
                      value.get<std::int64_t>() <= std::numeric_limits<Integer>::max();
        if (!fits) fail(pathOf(key), "must be an integer");
        // The range check above makes this conversion exact for the types used here, int and long
        // long.
        return static_cast<Integer>(value.get<std::int64_t>());
    }
    // Checks the list itself and not its items; callers check each item so that they can name it
    // by its index.
    const Json& array(const std::string& key) const {
        const Json& value = member(key);
        if (!value.is_array()) fail(pathOf(key), "must be a list");
        return value;
    }
    std::vector<std::string> texts(const std::string& key) const {
        const Json& items = array(key);
        std::vector<std::string> result;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The path names the item at fault, such as "notes[3]", and not just the list.
            if (!items[i].is_string()) fail(indexed(pathOf(key), i), "must be a string");
            result.push_back(items[i].get<std::string>());
        }
        return result;
    }
    std::vector<double> numbers(const std::string& key) const {
        const Json& items = array(key);
        std::vector<double> result;
        for (std::size_t i = 0; i < items.size(); ++i)
            result.push_back(numberAt(items[i], indexed(pathOf(key), i)));
        return result;
    }

  private:
    // A reference, so the parsed document must outlive the reader. readJsonReport holds it until
    // the reading is done.
    const Json& value_;
    std::string path_;
};

// Turns the two texts back into the one value they were written from. The accounting text decides,
// since isolationText gives the same words for control groups and for the process limit and could
// not tell them apart.
isolation::Accounting readAccounting(const ObjectReader& object) {
    const std::string accounting = object.text("accounting");
    const std::string isolated = object.text("isolation");
    for (isolation::Accounting kind :
         {isolation::Accounting::ControlGroups, isolation::Accounting::ProcessLimit,
          isolation::Accounting::NotIsolated}) {
        if (accounting != accountingText(kind)) continue;
        // The isolation text follows from the accounting, so a pair that the writer could not have
        // produced is refused here, with both texts in the message.
        if (isolated != isolationText(kind)) {
            fail(object.pathOf("isolation"),
                 "\"" + isolated + "\" does not go with accounting \"" + accounting + "\"");
        }
        return kind;
    }
    fail(object.pathOf("accounting"),
         std::string("must be \"") + accountingText(isolation::Accounting::ControlGroups) +
             "\", \"" + accountingText(isolation::Accounting::ProcessLimit) + "\" or \"" +
             accountingText(isolation::Accounting::NotIsolated) + "\"");
}

// A value that is no string and a string that is no known code both fall through to the same
// message. It lists the codes from allVerdicts, so it follows that list when a verdict is added.
Verdict readVerdict(const Json& value, const std::string& path) {
    if (value.is_string()) {
        for (Verdict verdict : allVerdicts) {
            if (verdictCode(verdict) == value.get<std::string>()) return verdict;
        }
    }
    std::string codes;
    for (Verdict verdict : allVerdicts) codes += (codes.empty() ? "" : ", ") + verdictCode(verdict);
    fail(path, "must be one of " + codes);
}

// Duplicates collapse in the set without an error here. They are found later: ["AC", "AC"] is read
// as one verdict and written again as a list of one, which differs in length from the list read.
std::set<Verdict> readVerdicts(const ObjectReader& object, const std::string& key) {
    const Json& items = object.array(key);
    std::set<Verdict> verdicts;
    for (std::size_t i = 0; i < items.size(); ++i)
        verdicts.insert(readVerdict(items[i], indexed(object.pathOf(key), i)));
    return verdicts;
}

// The kinds stand in the loop and again in the message. A new kind has to be added to both, or a
// report that contains it can be written but not read back.
SelfTestKind readSelfTestKind(const ObjectReader& object) {
    const std::string kind = object.text("kind");
    for (SelfTestKind each : {SelfTestKind::Validator, SelfTestKind::Checker, SelfTestKind::Test,
                              SelfTestKind::Answer}) {
        if (kind == selfTestKindName(each)) return each;
    }
    fail(object.pathOf("kind"), "must be \"validator\", \"checker\", \"test\" or \"answer\"");
}

// The keys drawn from others (a time's share of the limit, whether the package is sound) are
// read for their type only: the writer draws them again, and a value that does not agree is
// found when the document is written again.
std::optional<NotableRun> readNotable(const ObjectReader& root, const std::string& key) {
    // The key itself is required; null is the way to say that there is no such run. An absent key
    // fails as missing.
    const Json& value = root.member(key);
    if (value.is_null()) return std::nullopt;
    const ObjectReader object(value, root.pathOf(key));
    NotableRun run;
    run.solution = object.text("solution");
    run.test = object.text("test");
    run.timeSeconds = object.number("timeSeconds");
    object.number("timeShare");
    return run;
}

RunRecord readRun(const ObjectReader& object) {
    RunRecord run;
    // Checked for its type and then dropped, as a run belongs to its test by its position. A wrong
    // id shows up when the run is written again with the id of the test at that position.
    object.text("test");
    run.verdict = readVerdict(object.member("verdict"), object.pathOf("verdict"));
    run.timeSeconds = object.number("timeSeconds");
    object.number("timeShare");
    run.cpuSeconds = object.number("cpuSeconds");
    run.wallSeconds = object.number("wallSeconds");
    run.memoryBytes = object.count("memoryBytes");
    run.stoppedAtLimit = object.flag("stoppedAtLimit");
    run.exitCode = object.integer<int>("exitCode");
    run.signal = object.integer<int>("signal");
    run.attemptTimes = object.numbers("attemptTimes");
    run.attemptsDisagree = object.flag("attemptsDisagree");
    run.reused = object.flag("reused");
    run.message = object.text("message");
    run.standardOutput = object.text("standardOutput");
    run.standardError = object.text("standardError");
    return run;
}

// `tests` is the number of tests in the report, which is why the tests must be read before the
// solutions. Fewer runs than tests are accepted here.
SolutionResult readSolution(const ObjectReader& object, std::size_t tests) {
    SolutionResult solution;
    solution.declaration.name = object.text("name");
    solution.programPath = object.text("program");
    solution.programFound = object.flag("programFound");
    solution.declaration.permitted = readVerdicts(object, "permitted");
    solution.declaration.required = readVerdicts(object, "required");
    solution.matched = object.flag("matched");
    const Json& runs = object.array("runs");
    // The i-th run is on the i-th test; one past the last test has no place.
    if (runs.size() > tests) fail(object.pathOf("runs"), "more runs than tests");
    for (std::size_t i = 0; i < runs.size(); ++i)
        solution.runs.push_back(readRun(ObjectReader(runs[i], indexed(object.pathOf("runs"), i))));
    return solution;
}

// Takes up each key that completeJson writes, in nearly the same order. The order also decides
// which fault is named when there are several, since the first one ends the reading.
PackageReport readComplete(const ObjectReader& root) {
    PackageReport report;
    root.flag("sound");
    root.flag("asDeclared");
    report.partial = root.flag("partial");
    report.declaredSolutions = root.count("declaredSolutions");
    report.testsInSet = root.count("testsInSet");
    report.notes = root.texts("notes");
    report.juryRuns = root.count("juryRuns");
    report.reusedJuryRuns = root.count("reusedJuryRuns");
    report.accounting = readAccounting(root);
    report.startedAt = root.text("startedAt");
    report.elapsedSeconds = root.number("elapsedSeconds");

    const ObjectReader limits(root.member("limits"), "limits");
    report.limits.timeLimitSeconds = limits.number("timeLimitSeconds");
    report.stopFactor = limits.number("stopFactor");
    report.limits.memoryLimitBytes = limits.count("memoryLimitBytes");
    report.limits.outputLimitBytes = limits.count("outputLimitBytes");
    report.limits.processes = limits.integer<int>("processes");
    limits.number("repeatBand");  // the runner's own constant

    const Json& tests = root.array("tests");
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const ObjectReader test(tests[i], indexed("tests", i));
        // The report carries only the id and the plan line of a test, so the two remaining strings
        // of the entry are left empty.
        report.tests.push_back({test.text("id"), test.text("plan"), "", ""});
        TestFacts facts;
        // Once "load" is there, "leastPrice" and "coverage" are required as well, as the writer
        // puts down all three or none.
        if (test.has("load")) {
            const ObjectReader load(test.member("load"), test.pathOf("load"));
            facts.loadKnown = true;
            // Filled by position, so the order n, B, T must match the order of the fields in the
            // struct.
            facts.load = {load.integer<long long>("n"), load.integer<long long>("B"),
                          load.integer<long long>("T")};
            facts.leastPrice = test.integer<long long>("leastPrice");
            facts.coverage = test.texts("coverage");
        }
        // Added for a test without a load too, so that testFacts[i] goes on belonging to tests[i].
        report.testFacts.push_back(facts);
    }
    report.requiredCoverage = root.texts("requiredCoverage");

    const Json& selfTests = root.array("selfTests");
    for (std::size_t i = 0; i < selfTests.size(); ++i) {
        const ObjectReader selfTest(selfTests[i], indexed("selfTests", i));
        report.selfTests.push_back({readSelfTestKind(selfTest), selfTest.text("name"),
                                    selfTest.flag("passed"), selfTest.text("message")});
    }
    const Json& solutions = root.array("solutions");
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        report.solutions.push_back(
            readSolution(ObjectReader(solutions[i], indexed("solutions", i)), tests.size()));
    }
    report.mismatches = root.texts("mismatches");
    report.slowestAccepted = readNotable(root, "slowestAccepted");
    report.fastestTimeLimit = readNotable(root, "fastestTimeLimit");
    if (root.has("exports")) {
        const Json& items = root.array("exports");
        // Created before the loop, for two reasons: an empty list must stay distinct from an
        // absent key, and the loop dereferences the optional.
        report.exports.emplace();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ObjectReader entry(items[i], indexed("exports", i));
            report.exports->push_back(
                {entry.text("format"), entry.text("directory"), entry.text("zip"),
                 static_cast<std::size_t>(entry.count("files")), entry.count("zipBytes")});
        }
    }
    return report;
}

// "complete" is read first because it decides which of the two sets of keys is expected. In an
// incomplete report "sound" is checked for its type only; the later comparison requires it to be
// false.
ReportDocument readDocument(const Json& json) {
    const ObjectReader root(json, "");
    if (root.flag("complete")) return {readComplete(root)};
    root.flag("sound");
    return {IncompleteRun{root.text("reason"), readAccounting(root)}};
}

// The first place where `read` holds what `written` (the document read, written again) does not:
// a key the writer never writes, or a value drawn from others that does not agree with them
// ("sound": true beside mismatches, a test's id at another place). Empty when there is none.
std::string firstDifference(const Json& read, const Json& written, const std::string& path) {
    const std::string where = path.empty() ? "the report" : path;
    if (read.is_object() && written.is_object()) {
        // Only the keys of the document read are walked. One that it lacks has already failed as
        // missing in the reader. Members are looked up by name, so their order in the file does
        // not matter.
        for (auto member = read.begin(); member != read.end(); ++member) {
            const std::string at = path.empty() ? member.key() : path + "." + member.key();
            auto found = written.find(member.key());
            if (found == written.end()) return at + ": unknown key";
            const std::string difference = firstDifference(member.value(), *found, at);
            if (!difference.empty()) return difference;
        }
        return "";
    }
    // Lists of unequal length are not compared item by item but fall through to the last line,
    // which names the list as a whole.
    if (read.is_array() && written.is_array() && read.size() == written.size()) {
        for (std::size_t i = 0; i < read.size(); ++i) {
            const std::string difference = firstDifference(read[i], written[i], indexed(path, i));
            if (!difference.empty()) return difference;
        }
        return "";
    }
    // Reached by plain values, by values of different kinds and by lists of unequal length. The
    // root has no path, so a difference there is put down to "the report".
    return read == written ? "" : where + ": does not agree with the rest of the report";
}

}  // namespace

// These words are part of the format as well as of the page: readAccounting compares against them,
// so changing a message makes reports written earlier unreadable.
const char* isolationText(isolation::Accounting accounting) {
    return accounting == isolation::Accounting::NotIsolated ? messages::isolationNone()
                                                            : messages::isolationNamespaces();
}

// The three texts must differ from one another, since readAccounting finds the value by its text.
// The case without isolation leaves the switch, so that the last return also gives a result for a
// value outside the enumerators.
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

// By default dump() throws on a string that is not valid UTF-8, and the messages and outputs of
// the programs can hold such bytes. The replace handler puts U+FFFD in their place, so the report
// is still written, though the original bytes cannot be read back from it.
std::string formatJsonDocument(const ReportDocument& document) {
    return documentJson(document).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string formatIncompleteJsonReport(const std::string& reason,
                                       isolation::Accounting accounting) {
    return formatJsonDocument(incompleteJsonReport(reason, accounting));
}

std::string formatJsonReport(const PackageReport& report) {
    return formatJsonDocument(jsonReport(report));
}

// Wraps the reason and the accounting as a document, the form that the page and the JSON writer
// both take.
ReportDocument incompleteJsonReport(const std::string& reason, isolation::Accounting accounting) {
    return {IncompleteRun{reason, accounting}};
}

ReportDocument jsonReport(const PackageReport& report) { return {report}; }

// Returns either a document with an empty error or no document with the reason. A text passes
// three steps: it must parse, each value must have its place and type, and the document written
// again must agree with what was read.
ReadReport readJsonReport(const std::string& text) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // tests, instead of throwing.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return {std::nullopt, "not JSON"};
    try {
        ReportDocument document = readDocument(json);
        // The document is written again from the values just read, so derived keys such as "sound"
        // and "timeShare" are worked out afresh and compared with those in the text. For example,
        // "sound": true in a report whose values make sound() false is reported as "sound: does
        // not agree with the rest of the report".
        const std::string difference = firstDifference(json, documentJson(document), "");
        if (!difference.empty()) return {std::nullopt, difference};
        // Moved only now, as the comparison above still needed the document.
        return {std::move(document), ""};
    } catch (const ReportFormatError& error) {
        return {std::nullopt, error.what()};
    }
}

}  // namespace runner
