// Per solution its CPU time per test, a point per run on a logarithmic scale, against the time
// limit, half of it, the stop limit and the margins where a run is repeated. The points of one
// verdict are the vertices of one path, each drawn by its verdict's marker (defined once for the
// page): 16 solutions on 400 tests are 6400 points, a few bytes each. The plot is drawn small
// enough that its text stays readable when a phone shrinks it to its width.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "runner/html_page.h"
#include "runner/html_report_sections.h"
#include "runner/messages.h"
#include "runner/page_messages.h"

namespace runner::report_page {

namespace {

using html::element;
using html::escaped;

// CPU time on a logarithmic scale, from a millisecond to past the stop limit: 0.002 s and 1.5 s
// are both read off it.
struct TimeScale {
    double low = 0.001, high = 2;
    double top = 8, bottom = 226;
    double yOf(double seconds) const {
        const double clamped = std::min(std::max(seconds, low), high);
        return bottom - (std::log10(clamped) - std::log10(low)) /
                            (std::log10(high) - std::log10(low)) * (bottom - top);
    }
};

std::string coordinate(double value) { return messages::fixed(value, 1); }

// A marker per verdict, its shape as well as its colour telling the verdict.
std::string marker(const std::string& verdict, double x, double y) {
    const auto points = [&](std::initializer_list<std::pair<double, double>> offsets) {
        std::string list;
        for (const auto& [dx, dy] : offsets)
            list += (list.empty() ? "" : " ") + coordinate(x + dx) + "," + coordinate(y + dy);
        return "<polygon points=\"" + list + "\"/>";
    };
    if (verdict == "AC")
        return "<circle cx=\"" + coordinate(x) + "\" cy=\"" + coordinate(y) + "\" r=\"3.5\"/>";
    if (verdict == "WA") return points({{-3.5, -3.5}, {3.5, -3.5}, {3.5, 3.5}, {-3.5, 3.5}});
    if (verdict == "PE") return points({{0, -4.5}, {4.5, 0}, {0, 4.5}, {-4.5, 0}});
    if (verdict == "TLE") return points({{0, -4.5}, {4.5, 3.5}, {-4.5, 3.5}});
    if (verdict == "MLE") return points({{0, 4.5}, {4.5, -3.5}, {-4.5, -3.5}});
    if (verdict == "RTE")
        return points({{-4, -1.5},
                       {-1.5, -1.5},
                       {-1.5, -4},
                       {1.5, -4},
                       {1.5, -1.5},
                       {4, -1.5},
                       {4, 1.5},
                       {1.5, 1.5},
                       {1.5, 4},
                       {-1.5, 4},
                       {-1.5, 1.5},
                       {-4, 1.5}});
    return points(
        {{0, -5}, {1.5, -1.5}, {5, 0}, {1.5, 1.5}, {0, 5}, {-1.5, 1.5}, {-5, 0}, {-1.5, -1.5}});
}

// A marker's id: "m-" and the verdict's code, and "-x" for runs against their declaration.
std::string markerId(const std::string& verdict, bool mismatch) {
    return "m-" + verdict + (mismatch ? "-x" : "");
}

// Every verdict's marker, plain and against its declaration (drawn with a heavier outline), in
// a figure of no size that every plot of the page refers to.
std::string markerDefinitions() {
    std::string defs =
        "<svg class=\"markers\" width=\"0\" height=\"0\" aria-hidden=\"true\" "
        "style=\"position:absolute\" xmlns=\"http://www.w3.org/2000/svg\"><defs>\n";
    for (const html::VerdictStyle& style : html::verdictStyles()) {
        for (bool mismatch : {false, true}) {
            defs += "<marker id=\"" + markerId(style.code, mismatch) +
                    "\" markerUnits=\"userSpaceOnUse\" viewBox=\"-7 -7 14 14\" "
                    "markerWidth=\"14\" markerHeight=\"14\" refX=\"0\" refY=\"0\" "
                    "overflow=\"visible\"><g fill=\"" +
                    std::string(style.background) + "\" stroke=\"#000000\" stroke-width=\"" +
                    (mismatch ? "2" : "0.75") + "\">" + marker(style.code, 0, 0) + "</g></marker>\n";
        }
    }
    return defs + "</defs></svg>\n";
}

std::string timePlot(const PackageReport& report, const SolutionResult& solution) {
    const double timeLimit = report.limits.timeLimitSeconds;
    const double stopFactor = report.stopFactor;
    const double band = repeatBand;
    const SolutionDeclaration& declared = solution.declaration;
    const std::size_t runCount = report.shownRuns(solution);

    TimeScale scale;
    scale.high = timeLimit * stopFactor * 1.4;
    for (std::size_t i = 0; i < runCount; ++i)
        scale.high = std::max(scale.high, solution.runs[i].timeSeconds * 1.2);
    const double left = 68, right = 428, width = 480, height = 264;
    const std::size_t count = std::max<std::size_t>(runCount, 1);
    const double step = (right - left) / static_cast<double>(count);
    // A test's name every ten tests, or every twenty, ..., at least 40 units apart.
    const std::size_t labelEvery =
        10 * static_cast<std::size_t>(std::ceil(40 / (10 * step) - 1e-9));

    const std::string& name = declared.name;
    std::string svg = "<svg class=\"plot\" data-solution=\"" + escaped(name) + "\" viewBox=\"0 0 " +
                      coordinate(width) + " " + coordinate(height) + "\" width=\"" +
                      messages::fixed(width, 0) + "\" height=\"" + messages::fixed(height, 0) +
                      "\" role=\"img\" aria-label=\"" + escaped(messages::pagePlotLabel(name)) +
                      "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
    // The repeat margins: runs in these bands are repeated and judged by their median.
    std::vector<std::pair<double, double>> bands = {{1 - band, 1 + band}};
    if (declared.mustBeAccepted()) bands.push_back({0.5 - band, 0.5 + band});
    if (declared.mustExceedTimeLimit()) bands.push_back({stopFactor - band, stopFactor});
    for (const auto& [from, to] : bands) {
        const double yTop = scale.yOf(to * timeLimit), yBottom = scale.yOf(from * timeLimit);
        svg +=
            "<rect class=\"margin\" x=\"" + coordinate(left) + "\" y=\"" + coordinate(yTop) +
            "\" width=\"" + coordinate(right - left) + "\" height=\"" + coordinate(yBottom - yTop) +
            "\" fill=\"#D8D8D8\"><title>" +
            escaped(messages::pageMarginTitle(messages::fixed(from, 2), messages::fixed(to, 2))) +
            "</title></rect>\n";
    }
    for (double decade = 0.001; decade <= scale.high; decade *= 10) {
        const std::string y = coordinate(scale.yOf(decade));
        svg +=
            "<line x1=\"" + coordinate(left) + "\" x2=\"" + coordinate(right) + "\" y1=\"" + y +
            "\" y2=\"" + y + "\" stroke=\"#BBBBBB\" stroke-width=\"0.5\"/>" + "<text x=\"" +
            coordinate(left - 4) + "\" y=\"" + y +
            "\" text-anchor=\"end\" dominant-baseline=\"middle\" font-size=\"15\">" +
            escaped(decade < 1 ? messages::fixed(
                                     decade, static_cast<int>(std::lround(-std::log10(decade)))) +
                                     " s"
                               : messages::fixed(decade, 0) + " s") +
            "</text>\n";
    }
    // The stop limit's label sits above its line, the time limit's and its half's below, as the
    // three lie close.
    const struct {
        double share;
        std::string label;
        const char* dash;
        const char* baseline;
    } lines[] = {{1, "TL", "", "hanging"},
                 {0.5, "TL/2", "6 3", "hanging"},
                 {stopFactor, messages::fixed(stopFactor, 1) + " TL", "2 2", "auto"}};
    for (const auto& line : lines) {
        const std::string y = coordinate(scale.yOf(line.share * timeLimit));
        svg += std::string("<line class=\"limit\" x1=\"") + coordinate(left) + "\" x2=\"" +
               coordinate(right) + "\" y1=\"" + y + "\" y2=\"" + y +
               "\" stroke=\"#000000\" stroke-width=\"1\"" +
               (*line.dash ? std::string(" stroke-dasharray=\"") + line.dash + "\"" : "") +
               "/><text x=\"" + coordinate(right + 4) + "\" y=\"" + y + "\" dominant-baseline=\"" +
               line.baseline + "\" font-size=\"15\">" + escaped(line.label) + "</text>\n";
    }
    svg += "<line x1=\"" + coordinate(left) + "\" x2=\"" + coordinate(left) + "\" y1=\"" +
           coordinate(scale.top) + "\" y2=\"" + coordinate(scale.bottom) +
           "\" stroke=\"#000000\"/><line x1=\"" + coordinate(left) + "\" x2=\"" +
           coordinate(right) + "\" y1=\"" + coordinate(scale.bottom) + "\" y2=\"" +
           coordinate(scale.bottom) + "\" stroke=\"#000000\"/>\n";
    // The points of a verdict, apart from the runs against their declaration, each kind a path.
    struct Points {
        std::string verdict;
        bool mismatch;
        std::string data;
        std::size_t count;
    };
    std::vector<Points> paths;
    for (std::size_t i = 0; i < runCount; ++i) {
        const RunRecord& run = solution.runs[i];
        const double x = left + (static_cast<double>(i) + 0.5) * step;
        if (i % labelEvery == 0) {
            svg += "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(scale.bottom + 17) +
                   "\" text-anchor=\"middle\" font-size=\"15\">" + escaped(report.tests[i].id) +
                   "</text>\n";
        }
        const std::string verdict = verdictCode(run.verdict);
        const bool mismatch = runMismatches(report, declared, run);
        auto kind = std::find_if(paths.begin(), paths.end(), [&](const Points& path) {
            return path.verdict == verdict && path.mismatch == mismatch;
        });
        // Whole units up the scale are finer than a marker: a byte less a point.
        const std::string vertex =
            coordinate(x) + " " + messages::fixed(scale.yOf(run.timeSeconds), 0);
        if (kind == paths.end()) {
            paths.push_back({verdict, mismatch, "M" + vertex, 1});
        } else {
            kind->data += "L" + vertex;
            ++kind->count;
        }
    }
    for (const Points& path : paths) {
        // A verdict without a style of its own is drawn as the one it falls back to.
        const std::string marker =
            "url(#" + markerId(html::verdictStyle(path.verdict).code, path.mismatch) + ")";
        // A lone point is a line of no length: a path of a moveto alone shows no marker.
        svg += "<path class=\"points v-" + escaped(path.verdict) +
               (path.mismatch ? " mismatch" : "") + "\" d=\"" + path.data +
               (path.count == 1 ? "h0" : "") +
               "\" fill=\"none\" stroke=\"none\" marker-start=\"" + marker + "\" marker-mid=\"" +
               marker + "\" marker-end=\"" + marker + "\"><title>" +
               escaped(messages::pagePlotPoints(path.verdict, path.count, path.mismatch)) +
               "</title></path>\n";
    }
    svg += "<text x=\"" + coordinate((left + right) / 2) + "\" y=\"" + coordinate(height - 2) +
           "\" text-anchor=\"middle\" font-size=\"15\">" + escaped(messages::pagePlotAxis()) +
           "</text>\n<text x=\"12\" y=\"" + coordinate((scale.top + scale.bottom) / 2) +
           "\" transform=\"rotate(-90 12 " + coordinate((scale.top + scale.bottom) / 2) +
           ")\" text-anchor=\"middle\" font-size=\"15\">" + escaped(messages::pagePlotTimeAxis()) +
           "</text>\n</svg>";
    return svg;
}

}  // namespace

std::string timesSection(const PackageReport& report) {
    std::string body = element("h2", escaped(messages::pageTimes()), "id=\"times\"") + "\n" +
                       element("p", escaped(messages::pageTimesHelp())) +
                       "\n" + markerDefinitions() + "<div class=\"plots\">\n";
    for (const SolutionResult& solution : report.solutions) {
        const std::string& name = solution.declaration.name;
        if (!solution.programFound) continue;
        double slowest = 0;
        for (std::size_t i = 0; i < report.shownRuns(solution); ++i)
            slowest = std::max(slowest, solution.runs[i].timeSeconds);
        body += "<figure>\n" + timePlot(report, solution) + "\n" +
                element("figcaption",
                        escaped(messages::pagePlotCaption(name, html::seconds(slowest)))) +
                "\n</figure>\n";
    }
    return body + "</div>\n";
}

}  // namespace runner::report_page
