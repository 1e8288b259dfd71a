// The report page as text: the escaper, the verdicts' colours against their letters, the
// verdict at the top for each kind of run, the exports, nothing fetched from
// anywhere, and a page that tidy accepts without a warning. What a browser renders of it is
// html_report_browser_test's.
#include "runner/html_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "runner/conformance.h"
#include "runner/html_page.h"
#include "runner/html_report_test_support.h"
#include "runner/json_report.h"
#include "runner/messages.h"
#include "runner/page_messages.h"
#include "runner/report_exports.h"
#include "testing/child_process.h"

namespace runner {
namespace {

// Text that is valid UTF-8 passes unchanged, apart from markup characters, and each byte that is
// not part of a valid sequence becomes a visible \x code. The control bytes are given with their
// length, 7, because the last one is a NUL, at which a plain C string would end.
TEST(HtmlReport, EscapesMarkupAndShowsBytesThatAreNoText) {
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } rows[] = {
        {"markup", "<a href=\"x\">'&'</a>",
         "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"},
        {"line end and tab kept", "a\nb\tc", "a\nb\tc"},
        {"control bytes", std::string("\x1b[2J\r\x7f\0", 7), "\\x1b[2J\\x0d\\x7f\\x00"},
        {"two-, three- and four-byte UTF-8 kept", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"bytes that start no sequence", "\xff\xfe\x80", "\\xff\\xfe\\x80"},
        {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a sequence cut short at the end", "ok\xe2\x82", "ok\\xe2\\x82"},
        {"a sequence cut short by a letter", "\xe2\x82x", "\\xe2\\x82x"},
    };
    for (const auto& row : rows) EXPECT_EQ(html::escaped(row.text), row.expected) << row.name;
}

// A report the size of the package's own: 16 solutions on 414 tests, each test reaching eight
// of 800 structures, the accepted runs sharing the checker's word on their test, one run in
// eight wrong with a message of its own and a few out of time. Its page stays within 1 MiB.
PackageReport packageSizedReport() {
    PackageReport report;
    report.limits.timeLimitSeconds = 1;
    report.limits.memoryLimitBytes = 256u << 20;
    report.limits.outputLimitBytes = 64u << 20;
    // Eight structures a test make 3312 places for 801 structures, so the remainder below runs
    // through the list four times and 108 places into a fifth. Each structure is thus reached by
    // at least four tests. As 801 is no multiple of 8, the groups shift at each pass: the test
    // with i = 100 gets structure 800 and then 0 to 6.
    const std::size_t tests = 414, solutions = 16, structures = 801;
    for (std::size_t s = 0; s < structures; ++s) {
        report.requiredCoverage.push_back("n <= 10000, B < 12T: structure " + std::to_string(s) +
                                          " of the answer");
    }
    for (std::size_t i = 0; i < tests; ++i) {
        std::string id = std::to_string(i + 1);
        // Pads to three digits, so the first test is 001 and the last 414. The subtraction is
        // unsigned: with an id of four digits it would wrap to a huge length, so the number of
        // tests must stay below 1000.
        id = std::string(3 - id.size(), '0') + id;
        report.tests.push_back({id, "gen fixed " + std::to_string(90000 + i) + " 61 5", "", ""});
        TestFacts facts;
        facts.loadKnown = true;
        facts.load = {static_cast<long long>(90000 + i), 61, 5};
        facts.leastPrice = 122000;
        for (std::size_t k = 0; k < 8; ++k)
            facts.coverage.push_back(report.requiredCoverage[(i * 8 + k) % structures]);
        // One entry is added for each test, in the same order, so that facts and tests share an
        // index.
        report.testFacts.push_back(facts);
    }
    for (std::size_t s = 0; s < solutions; ++s) {
        SolutionResult result;
        // Parsed from a line of YAML that holds a single solution, hence the first entry. It
        // permits all three verdicts that the runs below are given.
        result.declaration = package::parseSubmissions(
            "haul_solution_" + std::to_string(s) + ": {permitted: [AC, WA, TLE]}",
            "submissions.yaml")[0];
        result.programFound = true;
        for (std::size_t i = 0; i < tests; ++i) {
            RunRecord run;
            run.verdict = Verdict::Accepted;
            // Times cycle from 0.001 s to 0.040 s over each 40 tests, far below half of the 1 s
            // limit, so no accepted run is slow.
            run.timeSeconds = run.cpuSeconds = 0.001 * static_cast<double>(1 + i % 40);
            run.memoryBytes = (3 << 20) + i * 1000;
            // The text depends on the test and not on the solution. That makes it the message most
            // runs of the test share, which the matrix puts into the column's heading once and
            // leaves out of the cells.
            run.message = "OK The pair " + std::to_string(1800 + i) +
                          " 2 covers the load at the least price 122000";
            // Each test gets exactly two wrong runs out of 16: solutions 0 and 8 for i = 0,
            // solutions 7 and 15 for i = 1. Their message names both test and solution, so no two
            // are equal and each has to be written out in its own cell.
            if ((s + i) % 8 == 0) {
                run.verdict = Verdict::WrongAnswer;
                run.message = "WA The pair " + std::to_string(i) + " " + std::to_string(s) +
                              " covers the load at price 122010, but the least is 122000";
            } else if (s % 4 == 1 && i % 20 == 0) {
                // Reached by solutions 1, 5, 9 and 13 on every twentieth test, 21 runs each. There
                // s is odd and i even, so s + i is odd and the case above never takes one of these
                // runs away.
                run.verdict = Verdict::TimeLimit;
                run.timeSeconds = 1.5;
                run.message = "stopped at 1.500 s of CPU time";
            }
            result.runs.push_back(run);
        }
        report.solutions.push_back(result);
    }
    // Comes last, when every test, solution and run is in the report.
    checkConformance(report);
    return report;
}

// The matrix alone has 16 times 414, or 6624 cells, so the limit of 1048576 bytes leaves about 158
// bytes a cell before the other sections are counted. A few bytes more in each cell soon matter; a
// failure prints the size reached.
TEST(HtmlReport, APageOfThePackagesSizeStaysWithinOneMebibyte) {
    const std::string page = formatHtmlReport(jsonReport(packageSizedReport()));
    EXPECT_LE(page.size(), std::size_t{1} << 20) << page.size() << " bytes";
}

TEST(HtmlReport, EveryVerdictsLetterStandsOutFromItsColour) {
    // The two ends of the scale: black on white gives the highest ratio there is, a colour on
    // itself the lowest.
    EXPECT_DOUBLE_EQ(html::contrastRatio("#000000", "#FFFFFF"), 21);
    EXPECT_DOUBLE_EQ(html::contrastRatio("#777777", "#777777"), 1);
    // Normal text needs 4.5 : 1 to be read by low-vision and colour-blind readers alike.
    for (const html::VerdictStyle& style : html::verdictStyles()) {
        EXPECT_GE(html::contrastRatio(style.background, style.text), 4.5) << style.code;
    }
    // The set drops repeated letters, so it is smaller than the list of styles as soon as two
    // share one. A matrix cell shows nothing but the letter, and a shared one would leave colour
    // alone to tell the verdicts apart.
    std::set<char> letters;
    for (const html::VerdictStyle& style : html::verdictStyles()) letters.insert(style.letter);
    EXPECT_EQ(letters.size(), html::verdictStyles().size()) << "two verdicts share a letter";
}

TEST(HtmlReport, NothingIsFetchedAndProgramsBytesStayText) {
    std::string page = formatHtmlReport(jsonReport(testing::sampleReport()));
    // The only address on the page is the name of SVG's namespace, which is never fetched.
    const std::string svgNamespace = "xmlns=\"http://www.w3.org/2000/svg\"";
    // Erases every occurrence before the search below, which forbids "http:" and "//" and would
    // otherwise stop at the namespace.
    for (std::size_t at; (at = page.find(svgNamespace)) != std::string::npos;)
        page.erase(at, svgNamespace.size());
    // The plots' markers are the page's own, named by a fragment alone.
    const std::string ownMarker = "url(#m-";
    // Only the prefix of the page's own markers is taken out, so a "url(" that points anywhere
    // else is still found.
    for (std::size_t at; (at = page.find(ownMarker)) != std::string::npos;)
        page.erase(at, ownMarker.size());
    // These are searched in the whole page, text included. Escaping leaves slashes as they are, so
    // a sample message with "//" in it would fail here too.
    for (const char* reference : {"<script", "<link", "<img", "<iframe", "<object", "src=", "url(",
                                  "@import", "http:", "https:", "//"}) {
        EXPECT_EQ(page.find(reference), std::string::npos) << reference;
    }
    // The hostile message has to be present in its escaped form; without this check, a page that
    // dropped the message would pass as well.
    EXPECT_NE(page.find("WA &lt;/td&gt;&lt;script&gt;alert(1)&lt;/script&gt; &quot;quoted&quot; "
                        "&amp; \\xff\\xfe bytes"),
              std::string::npos);
}

TEST(HtmlReport, VerdictOnThePackageHeadsThePage) {
    const PackageReport sample = testing::sampleReport();
    // Without a mismatch in the sample, clearing the list would change nothing and the sound and
    // unsound rows would be the same report.
    ASSERT_FALSE(sample.mismatches.empty());
    PackageReport sound = sample;
    sound.mismatches.clear();
    // Keeps its mismatches, so the row shows that a partial run gets a headline of its own rather
    // than the one for an unsound package.
    PackageReport partial = sample;
    partial.partial = true;
    // The incomplete document is used again after the loop by its index, 3, so a row put in before
    // it must move that index.
    const struct {
        const char* name;
        ReportDocument document;
        std::string headline;
        const char* kind;
    } rows[] = {
        {"sound", jsonReport(sound), messages::packageSound(4, 12), "good"},
        {"not sound", jsonReport(sample),
         messages::packageNotSound(static_cast<int>(sample.mismatches.size())), "bad"},
        {"partial", jsonReport(partial),
         messages::partialRun(4, 4, 12, 12, static_cast<int>(sample.mismatches.size())), "bad"},
        {"incomplete",
         incompleteJsonReport("interrupted by signal 2", isolation::Accounting::ControlGroups),
         messages::pageIncomplete("interrupted by signal 2"), "bad"},
    };
    for (const auto& row : rows) {
        const std::string page = formatHtmlReport(row.document);
        EXPECT_NE(page.find("<title>" + html::escaped(row.headline) + "</title>"),
                  std::string::npos)
            << row.name;
        EXPECT_NE(page.find("<header class=\"verdict " + std::string(row.kind) +
                            "\" id=\"verdict\">\n<h1>" + html::escaped(row.headline) + "</h1>"),
                  std::string::npos)
            << row.name;
    }
    // Every mismatch in the runner's words, in its order.
    const std::string page = formatHtmlReport(jsonReport(sample));
    // Each search starts where the last one ended up, so a mismatch listed out of order is not
    // found. Starting at the heading keeps the same words higher up the page from counting.
    std::size_t at = page.find("<h2>" + std::string(messages::pageMismatches()) + "</h2>");
    ASSERT_NE(at, std::string::npos);
    for (const std::string& mismatch : sample.mismatches) {
        at = page.find("<li>" + html::escaped(mismatch) + "</li>", at);
        EXPECT_NE(at, std::string::npos) << mismatch;
    }
    // An incomplete report draws no matrix: it has no runs to show.
    EXPECT_EQ(formatHtmlReport(rows[3].document).find("<table"), std::string::npos);
}

TEST(HtmlReport, ExportsAreListedOnceWritten) {
    PackageReport sound = testing::sampleReport();
    sound.mismatches.clear();
    // The second format is a made-up name: a format needs no entry anywhere to get its row.
    sound.exports = {{"domjudge", "build/export/haul-domjudge/haul",
                      "build/export/haul-domjudge.zip", 190, 51234},
                     {"a-new-one", "d", "d.zip", 1, 22}};
    const ReportDocument written = jsonReport(sound);
    const std::string page = formatHtmlReport(written);
    // The whole row is compared, which fixes the order of the columns and the numbers written
    // without separators.
    EXPECT_NE(
        page.find("<tr><td>domjudge</td><td class=\"mono\">build/export/haul-domjudge/haul</td>"
                  "<td class=\"mono\">build/export/haul-domjudge.zip</td><td>190</td>"
                  "<td>51234</td></tr>"),
        std::string::npos);
    EXPECT_NE(page.find("<tr><td>a-new-one</td>"), std::string::npos);
    // An empty list and, below, no list at all must both read as not exported yet. The unsound
    // sample gets the other sentence.
    sound.exports = std::vector<ExportEntry>();
    EXPECT_NE(formatHtmlReport(jsonReport(sound)).find(messages::pageNotExportedYet()),
              std::string::npos);
    sound.exports.reset();
    EXPECT_NE(formatHtmlReport(jsonReport(sound)).find(messages::pageNotExportedYet()),
              std::string::npos);
    EXPECT_NE(
        formatHtmlReport(jsonReport(testing::sampleReport())).find(messages::pageNotExported()),
        std::string::npos);
}

TEST(HtmlReport, ExportCommandListsItsExportsOnASoundReportOnly) {
    PackageReport sound = testing::sampleReport();
    sound.mismatches.clear();
    const std::vector<ExportEntry> exports = {{"icpc-legacy", "out/haul", "out/haul.zip", 7, 900}};
    PackageReport exported = sound;
    exported.exports = exports;
    // Already lists another export, which the new list must replace and not extend: its row
    // expects the same file as the sound one.
    PackageReport earlier = sound;
    earlier.exports = {{"cms", "old/haul", "old/haul.zip", 3, 100}};
    // Parsed with the keys kept in their order, so that the text differs from a good report in the
    // missing key alone.
    nlohmann::ordered_json withoutStart = nlohmann::ordered_json::parse(formatJsonReport(sound));
    withoutStart.erase("startedAt");
    const struct {
        const char* name;
        std::string json;     // empty: no report
        std::string written;  // what report.json holds afterwards
        std::string error;    // what cannot be read of it
        bool drawsPage;
    } rows[] = {
        {"no report", "", "", "", false},
        {"sound", formatJsonReport(sound), formatJsonReport(exported), "", true},
        {"listed before", formatJsonReport(earlier), formatJsonReport(exported), "", true},
        {"not sound", formatJsonReport(testing::sampleReport()),
         formatJsonReport(testing::sampleReport()), "", false},
        {"incomplete",
         formatIncompleteJsonReport("interrupted by signal 2",
                                    isolation::Accounting::ControlGroups),
         formatIncompleteJsonReport("interrupted by signal 2",
                                    isolation::Accounting::ControlGroups),
         "", false},
        {"not JSON", "{\"complete\": tru", "{\"complete\": tru", "not JSON", false},
        {"a key missing", withoutStart.dump(2), withoutStart.dump(2), "startedAt: missing", false},
    };
    for (const auto& row : rows) {
        // A fresh directory for each row, so that a page drawn for one row cannot be taken for the
        // next one's.
        TemporaryDirectory directory;
        const std::string json = directory.file("report.json");
        if (!row.json.empty()) directory.write("report.json", row.json);
        // The result is the error's text, empty when there is none. A missing, unsound or
        // incomplete report is no error: nothing is recorded and no page is drawn.
        EXPECT_EQ(recordExports(json, directory.file("report.html"), exports),
                  row.error.empty() ? "" : messages::cannotReadReport(json, row.error))
            << row.name;
        // Compares the whole file, so a report that must not be touched has to stay the same to
        // the byte.
        EXPECT_EQ(row.json.empty() ? "" : readWholeFile(json), row.written) << row.name;
        if (!row.drawsPage) {
            EXPECT_FALSE(std::filesystem::exists(directory.file("report.html"))) << row.name;
            continue;
        }
        // The page is drawn from the report as it was read back.
        const ReadReport written = readJsonReport(readWholeFile(json));
        // Stops the test here, since the next check dereferences the document.
        ASSERT_TRUE(written.document) << row.name << ": " << written.error;
        EXPECT_EQ(readWholeFile(directory.file("report.html")), formatHtmlReport(*written.document))
            << row.name;
    }
    TemporaryDirectory directory;
    directory.write("report.json", formatJsonReport(sound));
    // A file cannot be written where a directory stands, so drawing the page fails although the
    // report itself is sound. The message expected names report.json, not the page.
    std::filesystem::create_directory(directory.file("report.html"));  // in the page's way
    EXPECT_EQ(recordExports(directory.file("report.json"), directory.file("report.html"), exports),
              messages::cannotRecordExports(directory.file("report.json")));
}

// tidy is installed for the tests only (scripts/install_deps.sh --for-tests).
TEST(HtmlReport, TidyFindsNothingToSay) {
    const std::string tidy = "/usr/bin/tidy";
    // A machine without tidy reports the test as skipped, not as passed.
    if (access(tidy.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << tidy << " on this machine";
    PackageReport sound = testing::sampleReport();
    sound.mismatches.clear();
    const struct {
        const char* name;
        ReportDocument document;
    } rows[] = {
        {"not sound", jsonReport(testing::sampleReport())},
        {"sound", jsonReport(sound)},
        {"incomplete", incompleteJsonReport("cannot isolate", isolation::Accounting::NotIsolated)},
    };
    for (const auto& row : rows) {
        TemporaryDirectory directory;
        directory.write("report.html", formatHtmlReport(row.document));
        // With -q and -e tidy prints its findings and no cleaned-up page, so any output at all is
        // a complaint. Its exit code is 0 only without warnings and errors.
        const ChildResult result = runChild(tidy, {"-q", "-e", directory.file("report.html")}, "");
        EXPECT_EQ(result.exitCode, 0) << row.name;
        EXPECT_EQ(result.output + result.errors, "") << row.name;
    }
}

}  // namespace
}  // namespace runner
