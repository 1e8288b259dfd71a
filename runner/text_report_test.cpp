// The text report: the matrix layout in groups of ten, plain text without escape bytes when
// colour is off, colour and a highlighted mark for an undeclared verdict when on, and control
// bytes from programs' messages never passed through.
#include "runner/text_report.h"

#include <gtest/gtest.h>

#include "runner/conformance.h"

namespace runner {
namespace {

// Builds the report the tests share: testCount tests and one solution per row, where marks holds
// one matrix character per test, so its length must equal testCount. The limit is 1 s, so a run's
// seconds and its share of the limit are the same number.
PackageReport reportOf(std::size_t testCount,
                       const std::vector<std::pair<std::string, std::string>>& rows) {
    PackageReport report;
    report.limits.timeLimitSeconds = 1;
    for (std::size_t i = 0; i < testCount; ++i) {
        std::string id = std::to_string(i + 1);
        // Pads the id to three digits, so test 7 becomes 007. The subtraction is unsigned, so
        // testCount has to stay at 999 or below.
        report.tests.push_back({std::string(3 - id.size(), '0') + id, "plan", "", ""});
    }
    for (const auto& [name, marks] : rows) {
        SolutionResult solution;
        // Each solution permits AC and WA alone, so a W in marks is as declared while T, R, M or P
        // is a mismatch.
        solution.declaration =
            package::parseSubmissions(name + ": {permitted: [AC, WA]}", "s.yaml").at(0);
        solution.programFound = true;
        for (char mark : marks) {
            RunRecord run;
            // Turns a mark back into its verdict by trying verdictMark on each one. A character
            // that matches none leaves the run's default verdict in place.
            for (Verdict verdict : allVerdicts) {
                if (verdictMark(verdict) == mark) run.verdict = verdict;
            }
            run.timeSeconds = 0.25;
            // Each run, accepted or not, carries an escape sequence, a carriage return and a
            // newline, so a report that printed a message raw would fail the byte check below.
            run.message = "line\x1b[2J\r\nnext";
            solution.runs.push_back(run);
        }
        report.solutions.push_back(solution);
    }
    // Has to come after the last solution is added, because it judges the runs present at that
    // moment. A test that later changes declarations, runs or faults calls it again.
    checkConformance(report);
    return report;
}

// Returns the closing line with its newline. The search starts at size - 2 to step over the final
// newline; when no earlier one exists, npos + 1 wraps to 0 and the whole text comes back.
std::string lastLine(const std::string& text) {
    return text.substr(text.rfind('\n', text.size() - 2) + 1);
}

TEST(TextReport, MatrixGroupsTestsByTen) {
    PackageReport report = reportOf(
        23, {{"quick", "......................."}, {"a_long_name", "..W.......T.........RMP"}});
    // The marks start two columns after the longest name, here 11 + 2 = 13. A label is 7 wide over
    // a group of 10, hence four spaces between labels where the groups have one.
    EXPECT_EQ(formatMatrix(report, false),
              "             001-010    011-020    021-023\n"
              "quick        .......... .......... ...\n"
              "a_long_name  ..W....... T......... RMP\n");
}

// 70 tests a band beside names of 20 characters, every line within 100 columns, each band with
// its own header.
TEST(TextReport, TheMatrixWrapsInBandsThatFitAHundredColumns) {
    // 69 dots and a W fill the first band exactly, so the W is test 070 and the T is test 073. A
    // band cut one test early or late would move the W.
    const std::string marks = std::string(69, '.') + "W" + "..T..";
    PackageReport report = reportOf(75, {{"a_name_of_20_letters", marks}, {"short", marks}});
    // The seven full groups of the first band: 22 columns of name and gap, 70 marks and 6
    // separators make 98. An eighth group would need 109.
    const std::string band =
        ".......... .......... .......... .......... .......... .......... "
        ".........W";
    const std::string expected =
        "                      001-010    011-020    021-030    031-040    041-050    051-060    "
        "061-070\n"
        "a_name_of_20_letters  " +
        band +
        "\n"
        "short                 " +
        band +
        "\n"
        "                      071-075\n"
        "a_name_of_20_letters  ..T..\n"
        "short                 ..T..\n";
    const std::string matrix = formatMatrix(report, false);
    EXPECT_EQ(matrix, expected);
    std::size_t start = 0;
    // Measures each line without its newline, since end is the newline's own position.
    for (std::size_t end; (end = matrix.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 100u) << matrix.substr(start, end - start);
}

TEST(TextReport, TheLegendNamesEveryMarkInOneLine) {
    EXPECT_EQ(matrixLegend(false), "marks: .=AC W=WA P=PE T=TLE M=MLE R=RTE C=CE !=FAIL -=not run");
    EXPECT_EQ(matrixLegend(true),
              "marks: .=AC W=WA P=PE T=TLE M=MLE R=RTE C=CE !=FAIL -=not run; reversed: a verdict "
              "not permitted");
    const std::string text = formatTextReport(reportOf(2, {{"s", ".W"}}), false);
    // The legend must follow directly after the last matrix row, with no blank line between them.
    EXPECT_NE(text.find("\ns         .W\n" + matrixLegend(false) + "\n"), std::string::npos)
        << text;
}

TEST(TextReport, ExactlyTenTestsMakeOneGroup) {
    PackageReport report = reportOf(10, {{"s", "....W....."}});
    // Checks the boundary: a full group must not open an empty second one or leave a trailing
    // space. A one-letter name still gets a column of 8 plus the gap of 2.
    EXPECT_EQ(formatMatrix(report, false), "          001-010\ns         ....W.....\n");
}

TEST(TextReport, PlainReportHasNoEscapeOrControlBytes) {
    PackageReport report = reportOf(3, {{"s", ".WT"}});
    // Verbose is needed here, because the lines for single runs are the ones that quote the
    // programs' messages.
    std::string text = formatTextReport(report, false, true);
    for (char c : text) {
        // Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned
        // (above 0x7e). A tab fails too.
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << static_cast<int>(c);
    }
    // The doubled backslashes expect the control bytes spelled out as visible text. The TLE stands
    // at 0.25 of the limit because reportOf gives each run 0.25 s whatever its verdict.
    EXPECT_NE(
        text.find("mismatch: s on test 003 (plan): TLE at 0.25 of the time limit, not permitted "
                  "(permitted: AC WA); \"line\\x1b[2J\\r\\nnext\"\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            "s         AC 1 WA 1 TLE 1         slowest 0.250 s (0.25 TL)   NOT as declared\n"),
        std::string::npos)
        << text;
    // Only the T counts, as WA is permitted; a count of one also takes the singular word.
    EXPECT_EQ(lastLine(text), "package NOT sound: 1 mismatch\n");
}

// Without --verbose a solution's runs against its declaration are its one line and a count; with
// it, the runs follow. The package's own faults are listed either way.
TEST(TextReport, BrokenDeclarationsAreOneLineEachAndTheRunsOnlyWhenVerbose) {
    PackageReport report = reportOf(4, {{"fine", "..W."}, {"bad", ".TTR"}});
    report.packageFaults.push_back({"test set: a fault", ""});
    // Run again so that the fault just added becomes a mismatch. The three run mismatches from
    // reportOf's own check are not counted twice, as the total of 5 below shows.
    checkConformance(report);
    // Added after the check, as the export's problems are: never folded away.
    report.mismatches.push_back("export: bad.cpp opens a file");
    // The suggested declaration is the permitted list extended by the verdicts got: AC, WA plus
    // TLE (002, 003) and RTE (004). The solution named fine gets no line, its W being permitted.
    const std::string summary =
        "mismatch: test set: a fault\n"
        "not as declared: bad: got TLE on 2 of 4 tests (002, 003) and RTE on 1 of 4 tests (004), "
        "which permitted: [AC, WA] does not allow: declare permitted: [AC, WA, TLE, RTE], or fix "
        "it\n";
    const std::string runs =
        "mismatch: bad on test 002 (plan): TLE at 0.25 of the time limit, not permitted "
        "(permitted: AC WA); \"line\\x1b[2J\\r\\nnext\"\n"
        "mismatch: bad on test 003 (plan): TLE at 0.25 of the time limit, not permitted "
        "(permitted: AC WA); \"line\\x1b[2J\\r\\nnext\"\n"
        "mismatch: bad on test 004 (plan): RTE at 0.25 of the time limit, not permitted "
        "(permitted: AC WA); \"line\\x1b[2J\\r\\nnext\"\n";
    const std::string quiet = formatTextReport(report, false);
    const std::string exportLine = "mismatch: export: bad.cpp opens a file\n";
    // Searching for one unbroken string, from the last solution line to the timing figures, fixes
    // the order and proves that nothing else is printed in between.
    EXPECT_NE(quiet.find("as declared\n" + summary +
                         "3 mismatches of single runs not shown: --verbose lists them, as "
                         "report.json and report.html do\n" +
                         exportLine + "slowest accepted run"),
              std::string::npos)
        << quiet;
    const std::string verbose = formatTextReport(report, false, true);
    EXPECT_NE(verbose.find("as declared\n" + summary + runs + exportLine + "slowest accepted run"),
              std::string::npos)
        << verbose;
    // 5 is one package fault, three runs of bad and one export problem. The summary line is not
    // counted, and hiding the runs does not lower the total.
    EXPECT_EQ(lastLine(quiet), "package NOT sound: 5 mismatches\n");
    EXPECT_EQ(lastLine(verbose), lastLine(quiet));
}

// A stopped run's time is the limit's: the line says which one stopped it, so that a time past
// the CPU stop limit reads as the real-time limit's.
TEST(TextReport, TheSlowestRunSaysWhichLimitStoppedIt) {
    struct Row {
        const char* name;
        bool stopped;
        double cpuSeconds, wallSeconds, timeSeconds;
        std::string time;
    };
    // In the stopped rows timeSeconds equals either the CPU or the real time, and the expected
    // text names that clock. With a limit of 1 s, 3.028 s shows as 3.03 TL.
    const Row rows[] = {
        {"finished", false, 0.25, 0.3, 0.25, "slowest 0.250 s (0.25 TL)   "},
        {"at the CPU limit", true, 1.5, 1.6, 1.5,
         "slowest 1.500 s (1.50 TL, stopped at the CPU limit) "},
        {"at the real-time limit", true, 0.1, 3.028, 3.028,
         "slowest 3.028 s (3.03 TL, stopped at the real-time limit) "},
    };
    for (const Row& row : rows) {
        PackageReport report = reportOf(2, {{"s", "TT"}});
        // Permitting TLE makes both runs conform, so the line ends in "as declared" and only the
        // time text differs between rows.
        report.solutions[0].declaration =
            package::parseSubmissions("s: {permitted: [TLE]}", "s.yaml").at(0);
        // Only the second run changes; the first keeps its 0.25 s, so the second is the slowest,
        // or ties with it in the first row.
        RunRecord& run = report.solutions[0].runs[1];
        run.stoppedAtLimit = row.stopped;
        run.cpuSeconds = row.cpuSeconds;
        run.wallSeconds = row.wallSeconds;
        run.timeSeconds = row.timeSeconds;
        checkConformance(report);
        const std::string text = formatTextReport(report, false);
        EXPECT_NE(text.find("\ns         TLE 2                   " + row.time + "as declared\n"),
                  std::string::npos)
            << row.name << "\n"
            << text;
    }
}

TEST(TextReport, ColourMarksVerdictsAndHighlightsTheUndeclared) {
    PackageReport report = reportOf(2, {{"s", ".T"}});
    std::string matrix = formatMatrix(report, true);
    // A permitted mark gets its colour (32, green) and a reset, without reverse video.
    EXPECT_NE(matrix.find("\033[32m.\033[0m"), std::string::npos) << matrix;
    // The undeclared T adds reverse video (7) to its own colour (35, magenta), and a single reset
    // ends both.
    EXPECT_NE(matrix.find("\033[35m\033[7mT\033[0m"), std::string::npos) << matrix;
}

TEST(TextReport, SoundPackageClosesWithItsCounts) {
    // The W on b's first test is permitted, so the package is sound even though not every run was
    // accepted.
    PackageReport report = reportOf(12, {{"a", "............"}, {"b", "W..........."}});
    std::string text = formatTextReport(report, false);
    EXPECT_EQ(lastLine(text), "package sound: 2 solutions on 12 tests behave as declared\n");
}

TEST(TextReport, APartialRunSaysSoWithWhatItRan) {
    struct Row {
        const char* name;
        std::string marks;
        std::string closing;
    };
    // The totals 8 and 63 come from declaredSolutions and testsInSet, while 1 and 3 count what the
    // report holds. Even a mismatch must not lead to a verdict on the package.
    const Row rows[] = {
        {"as declared", "..W",
         "partial run: 1 of 8 solutions on 3 of 63 tests behave as declared; the package as a "
         "whole is not judged\n"},
        {"a mismatch", "..T",
         "partial run: 1 of 8 solutions on 3 of 63 tests: 1 mismatch; the package as a whole is "
         "not judged\n"},
    };
    for (const Row& row : rows) {
        PackageReport report = reportOf(3, {{"s", row.marks}});
        report.partial = true;
        report.declaredSolutions = 8;
        report.testsInSet = 63;
        report.notes.push_back("some tests only");
        std::string text = formatTextReport(report, false);
        EXPECT_EQ(lastLine(text), row.closing) << row.name;
        EXPECT_NE(text.find("\nnote: some tests only\n"), std::string::npos) << text;
    }
}

TEST(TextReport, APartialRunsGapStartsAGroupAndTheColumnsStayUnderTheirLabels) {
    PackageReport report = reportOf(3, {{"s", ".W."}});
    // Three tests would fit one group by position, but the ids jump from 012 to 092, so the label
    // must not read 011-092.
    report.tests[0].id = "011";
    report.tests[1].id = "012";
    report.tests[2].id = "092";
    // The short first group is padded to the full ten columns, which keeps the mark of 092 under
    // its label.
    EXPECT_EQ(formatMatrix(report, false),
              "          011-012    092\n"
              "s         .W         .\n");
}

TEST(TextReport, AGroupOfOneTestIsLabelledWithItsNumber) {
    PackageReport report = reportOf(11, {{"s", "..........W"}});
    // The eleventh test stands alone, so its label is 011 rather than 011-011, and the last group
    // gets no padding after its mark.
    EXPECT_EQ(formatMatrix(report, false), "          001-010    011\ns         .......... W\n");
}

}  // namespace
}  // namespace runner
