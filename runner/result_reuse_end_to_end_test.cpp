// The real runner on the fixture package, run again in the same place: what nothing changed is
// taken from the result store and marked so, a run near a limit is judged again every time, an
// edited program, test or checker is judged again with exactly the runs it decides, --fresh judges
// everything, a damaged store or one of another version is said in one line and never trusted,
// and two runners on one store at once both judge the package right.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"

namespace {

namespace fs = std::filesystem;

const std::string runnerPath = RUNNER_PATH;
const std::string fixtureBuild = FIXTURE_BUILD_DIR;
const std::string fixturePackage = FIXTURE_PACKAGE_DIR;

// Four that are judged once and then reused, and one whose time lies at the time limit: it is
// judged, with its repeats, on every run (AC or TLE, as its attempts fall, both permitted).
const char* const declarations =
    "fx_accept: {permitted: [AC]}\n"
    "fx_wrong: {permitted: [AC, WA], required: [WA]}\n"
    "fx_crash: {permitted: [RTE], required: [RTE]}\n"
    "fx_burn_over: {permitted: [TLE]}\n"
    "fx_burn_at: {permitted: [AC, TLE]}\n";
const std::vector<std::string> reusableSolutions = {"fx_accept", "fx_wrong", "fx_crash",
                                                    "fx_burn_over"};

std::string reusedLine(int runs, int juryRuns) {
    return "reused from the result store: " + std::to_string(runs) + " of 15 runs, " +
           std::to_string(juryRuns) + " of 11 jury runs (--fresh judges every run)";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string withDigitsMasked(const std::string& text) {
    std::string masked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        bool previousDigit = i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
        if (!digit) {
            masked += text[i];
        } else if (!previousDigit) {
            masked += '#';
        }
    }
    return masked;
}

// A package of its own in a fresh directory: the fixture's declarations above, copies of its
// test set, solutions and checker (so that a test can edit them), and one work directory, so
// that every run of a test shares the store beside it.
struct Place {
    TemporaryDirectory directory;
    fs::path root = directory.path();
    Place() {
        std::ofstream(root / "submissions.yaml") << declarations;
        fs::copy(fixturePackage + "/testset", root / "testset");
        fs::copy(fixtureBuild + "/solutions", root / "solutions");
        fs::copy_file(fixtureBuild + "/checker/checker", root / "checker");
    }
    fs::path store() const { return root / "results"; }
    fs::path report() const { return root / "report.json"; }
    fs::path page() const { return root / "report.html"; }
};

ChildResult runRunner(const Place& place, const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {"--package",
                                          fixturePackage,
                                          "--build",
                                          fixtureBuild,
                                          "--submissions",
                                          (place.root / "submissions.yaml").string(),
                                          "--tests",
                                          (place.root / "testset").string(),
                                          "--solutions",
                                          (place.root / "solutions").string(),
                                          "--checker",
                                          (place.root / "checker").string(),
                                          "--work",
                                          (place.root / "work").string(),
                                          "--report",
                                          place.report().string(),
                                          "--wall-limit",
                                          "2",
                                          "-j",
                                          "4",
                                          "--task-rules",
                                          "none",
                                          "--sources",
                                          "none",
                                          "--sums",
                                          "none",
                                          "--repeats",
                                          "2"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return runChild(runnerPath, arguments, "");
}

// A report's lines with digits masked (a run judged again takes its own time), without the lines
// of the run at the time limit (its verdict may fall either way) and the progress lines; `inserted`
// before the matrix, after the notes.
std::vector<std::string> maskedWith(const std::string& report,
                                    const std::vector<std::string>& inserted) {
    std::vector<std::string> lines;
    bool matrix = false;  // its heading is the first line that starts with a blank
    for (const std::string& line : linesOf(report)) {
        // Progress lines come as the machine's pace gives them.
        if (line.rfind("fx_burn_at", 0) == 0 || line.rfind("progress: ", 0) == 0) continue;
        if (!matrix && line.rfind(" ", 0) == 0) {
            matrix = true;
            for (const std::string& extra : inserted) lines.push_back(withDigitsMasked(extra));
        }
        lines.push_back(withDigitsMasked(line));
    }
    return lines;
}

std::vector<std::string> masked(const std::string& text) { return maskedWith(text, {}); }

// The line of a report that says what was reused; empty when none does.
std::string reusedLineOf(const std::string& report) {
    for (const std::string& line : linesOf(report)) {
        if (line.rfind("reused from the result store: ", 0) == 0) return line;
    }
    return "";
}

nlohmann::json reportOf(const Place& place) {
    std::ifstream file(place.report());
    return nlohmann::json::parse(file);
}

// Per solution, which of its runs the report marks reused.
std::map<std::string, std::vector<bool>> reusedRuns(const nlohmann::json& report) {
    std::map<std::string, std::vector<bool>> reused;
    for (const nlohmann::json& solution : report["solutions"]) {
        for (const nlohmann::json& run : solution["runs"])
            reused[solution["name"]].push_back(run["reused"].get<bool>());
    }
    return reused;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The matrix cells whose class names them reused.
std::size_t reusedCells(const std::string& page) {
    const std::string cellStart = "<td class=\"run ";
    std::size_t count = 0;
    for (std::size_t at = page.find(cellStart); at != std::string::npos;
         at = page.find(cellStart, at + 1)) {
        std::size_t classStart = at + cellStart.size();
        std::string classes =
            " " + page.substr(classStart, page.find('"', classStart) - classStart) + " ";
        count += classes.find(" reused ") != std::string::npos;
    }
    return count;
}

TEST(ResultReuse, ARerunTakesWhatNothingChangedAndJudgesTheRunsNearALimitAgain) {
    Place place;
    ChildResult first = runRunner(place);
    ASSERT_EQ(first.exitCode, 0) << first.output << first.errors;
    EXPECT_EQ(first.output.find("reused"), std::string::npos) << first.output;
    const nlohmann::json firstReport = reportOf(place);

    ChildResult second = runRunner(place);
    ASSERT_EQ(second.exitCode, 0) << second.output << second.errors;
    EXPECT_EQ(masked(second.output), maskedWith(first.output, {reusedLine(12, 11)}));
    EXPECT_EQ(second.errors, first.errors);

    const nlohmann::json report = reportOf(place);
    std::map<std::string, std::vector<bool>> expected;
    for (const std::string& name : reusableSolutions) expected[name] = {true, true, true};
    expected["fx_burn_at"] = {false, false, false};
    EXPECT_EQ(reusedRuns(report), expected);
    EXPECT_EQ(report["juryRuns"], 11);
    EXPECT_EQ(report["reusedJuryRuns"], 11);
    // A reused run is the earlier run, to the last bit of its times and bytes of its output.
    for (std::size_t s = 0; s < report["solutions"].size(); ++s) {
        const nlohmann::json& runs = report["solutions"][s]["runs"];
        for (std::size_t t = 0; t < runs.size(); ++t) {
            if (!runs[t]["reused"].get<bool>()) continue;
            nlohmann::json earlier = firstReport["solutions"][s]["runs"][t];
            nlohmann::json now = runs[t];
            earlier.erase("reused");
            now.erase("reused");
            EXPECT_EQ(now, earlier) << report["solutions"][s]["name"] << " on test " << t + 1;
        }
    }
    // The near run was repeated again, not taken from the store.
    for (const nlohmann::json& solution : report["solutions"]) {
        if (solution["name"] != "fx_burn_at") continue;
        for (const nlohmann::json& run : solution["runs"])
            EXPECT_EQ(run["attemptTimes"].size(), 2u);
    }

    const std::string page = readWholeFile(place.page().string());
    EXPECT_EQ(reusedCells(page), 12u);
    EXPECT_EQ(occurrences(page, "reused from an earlier run (--fresh judges it again)"), 12u);
    EXPECT_EQ(occurrences(page, reusedLine(12, 11)), 1u);
    EXPECT_EQ(occurrences(page, "slanted: reused from an earlier run"), 1u) << "the legend";
}

TEST(ResultReuse, FreshJudgesEverythingAndKeepsItForTheNextRun) {
    Place place;
    ASSERT_EQ(runRunner(place).exitCode, 0);
    ChildResult fresh = runRunner(place, {"--fresh"});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output << fresh.errors;
    EXPECT_EQ(fresh.output.find("reused"), std::string::npos) << fresh.output;
    for (const auto& [name, reused] : reusedRuns(reportOf(place)))
        EXPECT_EQ(reused, (std::vector<bool>{false, false, false})) << name;
    EXPECT_EQ(reportOf(place)["reusedJuryRuns"], 0);

    ChildResult next = runRunner(place);
    EXPECT_EQ(reusedLineOf(next.output), reusedLine(12, 11)) << next.output;
}

void appendByte(const fs::path& file) {
    std::ofstream(file, std::ios::binary | std::ios::app) << '\n';
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t entriesIn(const fs::path& store) {
    std::size_t count = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry :
         fs::directory_iterator(store / "entries"))
        ++count;
    return count;
}

// Each edit between two runs, and what the second run then takes from the store: the runs the
// edit does not decide, exactly; a store that cannot be trusted is one line and judged anew.
TEST(ResultReuse, AnEditIsJudgedAgainWithTheRunsItDecidesAlone) {
    using Reused = std::map<std::string, std::vector<bool>>;
    auto all = [](std::vector<bool> tests) {
        Reused reused;
        for (const std::string& name : reusableSolutions) reused[name] = tests;
        reused["fx_burn_at"] = {false, false, false};
        return reused;
    };
    Reused acceptEdited = all({true, true, true});
    acceptEdited["fx_accept"] = {false, false, false};
    struct Row {
        const char* edit;
        // Edits the place after its first run and returns the lines the second run's report
        // adds after the notes of the first.
        std::function<std::vector<std::string>(const Place&)> apply;
        Reused reused;
    };
    const std::vector<Row> rows = {
        {"one solution's program",
         [](const Place& place) {
             appendByte(place.root / "solutions" / "fx_accept");
             return std::vector<std::string>{reusedLine(9, 11)};
         },
         acceptEdited},
        // Other bytes of the same sum: the validator and the checker judge them, and every
        // solution runs on them.
        {"one test",
         [](const Place& place) {
             writeBytes(place.root / "testset" / "002.in", "4 8\n");
             return std::vector<std::string>{reusedLine(8, 9)};
         },
         all({true, false, true})},
        // Only the validator's runs (two self-tests, three tests) are of a program unchanged.
        {"the checker",
         [](const Place& place) {
             appendByte(place.root / "checker");
             return std::vector<std::string>{reusedLine(0, 5)};
         },
         all({false, false, false})},
        {"a store of another version",
         [](const Place& place) {
             writeBytes(place.store() / "format", "haul result store 0\n");
             return std::vector<std::string>{"note: the result store " + place.store().string() +
                                             " is of another version of the runner: ignored, "
                                             "and made anew"};
         },
         all({false, false, false})},
        {"every entry cut short",
         [](const Place& place) {
             std::size_t entries = 0;
             for (const fs::directory_entry& entry :
                  fs::directory_iterator(place.store() / "entries")) {
                 fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
                 ++entries;
             }
             return std::vector<std::string>{"note: the result store " + place.store().string() +
                                             " held " + std::to_string(entries) +
                                             " damaged entries: ignored, their runs judged again"};
         },
         all({false, false, false})},
    };
    for (const Row& row : rows) {
        Place place;
        ChildResult first = runRunner(place);
        ASSERT_EQ(first.exitCode, 0) << row.edit << "\n" << first.output << first.errors;
        std::vector<std::string> inserted = row.apply(place);
        ChildResult second = runRunner(place);
        ASSERT_EQ(second.exitCode, 0) << row.edit << "\n" << second.output << second.errors;
        for (const std::string& line : inserted) {
            EXPECT_NE(second.output.find("\n" + line + "\n"), std::string::npos)
                << row.edit << ": " << line << "\n"
                << second.output;
        }
        // Everything else as the first run said it (a changed checker's self-tests pass alike).
        EXPECT_EQ(masked(second.output), maskedWith(first.output, inserted)) << row.edit;
        EXPECT_EQ(reusedRuns(reportOf(place)), row.reused) << row.edit;
        // Judged anew, it is all taken the next time.
        ChildResult third = runRunner(place);
        EXPECT_EQ(reusedLineOf(third.output), reusedLine(12, 11)) << row.edit << third.output;
    }
}

// Two runners on one store at once: each judges the package right, and what they kept is whole.
TEST(ResultReuse, TwoRunnersOnOneStoreAtOnce) {
    Place place;
    ChildResult results[2];
    std::thread other([&] { results[1] = runRunner(place); });
    results[0] = runRunner(place);
    other.join();
    for (const ChildResult& result : results) {
        EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
        EXPECT_EQ(result.output.find("damaged"), std::string::npos) << result.output;
    }
    // The second may take what the first has kept by then: the rest of their reports agree.
    auto withoutReuse = [](const std::string& report) {
        std::vector<std::string> lines = masked(report);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) {
                                       return line.rfind("reused from the result store", 0) == 0;
                                   }),
                    lines.end());
        return lines;
    };
    EXPECT_EQ(withoutReuse(results[0].output), withoutReuse(results[1].output));
    ChildResult next = runRunner(place);
    EXPECT_EQ(reusedLineOf(next.output), reusedLine(12, 11)) << next.output;
    EXPECT_EQ(next.output.find("damaged"), std::string::npos) << next.output;
    EXPECT_GT(entriesIn(place.store()), 0u);
}

}  // namespace
