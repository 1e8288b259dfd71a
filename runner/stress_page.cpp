// Drawing the stress page.
#include "runner/stress_page.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "package/verdict.h"
#include "runner/html_page.h"
#include "runner/messages.h"
#include "runner/page_messages.h"
#include "stress/messages.h"
#include "stress/plan_line.h"

namespace runner {

namespace {

using html::escaped;
using html::fact;

// One decimal is a tenth of an SVG unit: in the tested plot, 50 runs per second on a scale up to
// 150 lands at 180 - 50/150 * 170 = 123.33 and prints as 123.3.
std::string coordinate(double value) { return messages::fixed(value, 1); }

// The smallest of 1, 2 or 5 times a power of ten at or above `value` (> 0).
double roundStep(double value) {
    // The largest power of ten not above the value: 37.5 gives 10, and the loop then tries 10, 20
    // and 50 and returns 50. Zero has no logarithm, hence the precondition.
    const double power = std::pow(10, std::floor(std::log10(value)));
    for (double factor : {1.0, 2.0, 5.0}) {
        // The slack absorbs rounding in the caller's division, so a value a hair above 0.01 still
        // gets the step 0.01 and not 0.02.
        if (power * factor >= value * (1 - 1e-9)) return power * factor;
    }
    // Reached when the value is above five times its power: 0.075 gives 0.1.
    return 10 * power;
}

// Decimals that tell a step's ticks apart: none for whole steps, one for tenths, ...
int decimalsOf(double step) {
    // A step of 0.05 has a logarithm of about -1.3, whose floor -2 gives two decimals. The small
    // addend keeps an exact power of ten from falling to the next floor through rounding, which
    // would add a needless decimal.
    return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
}

// Runs per second between successive samples, over the seconds of the search: each span drawn
// flat from its start to its end, so that the line starts where the search did. The plot is
// drawn small enough that its text stays readable when a phone shrinks it to its width.
std::string ratePlot(const std::vector<StressRateSample>& samples) {
    struct Span {
        double from, to, rate;
    };
    std::vector<Span> spans;
    // Each span needs two samples, so none or a single one leaves the list empty.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double span = samples[i].seconds - samples[i - 1].seconds;
        // Two samples at the same moment would divide by zero.
        if (span <= 0) continue;
        // The counts are unsigned and subtracted before the cast, so they must not fall from one
        // sample to the next, or the difference would wrap to a huge rate.
        spans.push_back({samples[i - 1].seconds, samples[i].seconds,
                         static_cast<double>(samples[i].runs - samples[i - 1].runs) / span});
    }
    // Returns before any scaling, since without a span the longest time stays 0 and roundStep
    // cannot take it.
    if (spans.empty()) return "<p>" + escaped(messages::stressPageTooShort()) + "</p>\n";
    double longest = 0, fastest = 0;
    for (const Span& span : spans) {
        longest = std::max(longest, span.to);
        fastest = std::max(fastest, span.rate);
    }
    // Round ends on both axes, four ticks or fewer, each label its own.
    const double rateStep = roundStep(std::max(fastest, 1.0) / 4);
    // A rate below 1 is scaled as 1, so a search with no runs still gets an axis. A fastest rate
    // of 150 gives the step 50 and the top 150; the small subtraction stops a quotient just above
    // 3 from adding a fourth, empty step.
    const double top = rateStep * std::ceil(std::max(fastest, 1.0) / rateStep - 1e-9);
    const double timeStep = roundStep(longest / 4);
    // Same rounding for time: 21 seconds give the step 10 and the end 30.
    const double end = timeStep * std::ceil(longest / timeStep - 1e-9);
    // The margins hold the texts inside the 400 by 230 view box: rate labels left of 50, time
    // labels at 196 and the axis title at 224.
    const double left = 50, right = 388, upper = 10, lower = 180, height = 230;
    const auto xOf = [&](double seconds) { return left + seconds / end * (right - left); };
    // SVG's y grows downwards, so a higher rate is subtracted from the lower edge.
    const auto yOf = [&](double rate) { return lower - rate / top * (lower - upper); };
    // Starts by closing an attribute value, so the text put before it must end inside an open
    // quote.
    const std::string font = "\" font-size=\"13\">";
    std::string svg = "<svg class=\"rate\" viewBox=\"0 0 400 230\" width=\"400\" height=\"230\" "
                      "role=\"img\" aria-label=\"" +
                      escaped(messages::stressPageRateLabel()) +
                      "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
    const int rateDecimals = decimalsOf(rateStep);
    // Multiplying a whole tick number keeps rounding errors from adding up as they would in a
    // running sum, and the slack admits the tick at the top itself.
    for (int tick = 0; tick * rateStep <= top * (1 + 1e-9); ++tick) {
        const double rate = tick * rateStep;
        const std::string y = coordinate(yOf(rate));
        svg += "<line x1=\"" + coordinate(left) + "\" x2=\"" + coordinate(right) + "\" y1=\"" + y +
               "\" y2=\"" + y + "\" stroke=\"#BBBBBB\" stroke-width=\"0.5\"/><text x=\"" +
               coordinate(left - 4) + "\" y=\"" + y +
               "\" text-anchor=\"end\" dominant-baseline=\"middle" + font +
               messages::fixed(rate, rateDecimals) + "</text>\n";
    }
    const int timeDecimals = decimalsOf(timeStep);
    for (int tick = 0; tick * timeStep <= end * (1 + 1e-9); ++tick) {
        const double seconds = tick * timeStep;
        svg += "<text x=\"" + coordinate(xOf(seconds)) + "\" y=\"" + coordinate(lower + 16) +
               "\" text-anchor=\"middle" + font + messages::fixed(seconds, timeDecimals) +
               " s</text>\n";
    }
    std::string line;
    for (const Span& span : spans) {
        const std::string y = coordinate(yOf(span.rate));
        // Two points of equal height per span; where the next span starts at the same x, the
        // polyline joins them with a vertical step.
        line += (line.empty() ? "" : " ") + coordinate(xOf(span.from)) + "," + y + " " +
                coordinate(xOf(span.to)) + "," + y;
    }
    // Written after the grid lines because SVG paints in document order, which puts the curve over
    // them.
    svg +=
        "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"#0072B2\" stroke-width=\"2\"/>\n";
    svg += "<line x1=\"" + coordinate(left) + "\" x2=\"" + coordinate(left) + "\" y1=\"" +
           coordinate(upper) + "\" y2=\"" + coordinate(lower) +
           "\" stroke=\"#000000\"/><line x1=\"" + coordinate(left) + "\" x2=\"" +
           coordinate(right) + "\" y1=\"" + coordinate(lower) + "\" y2=\"" + coordinate(lower) +
           "\" stroke=\"#000000\"/>\n<text x=\"" + coordinate((left + right) / 2) + "\" y=\"" +
           coordinate(height - 6) + "\" text-anchor=\"middle" + font +
           escaped(messages::stressPageTimeAxis()) + "</text>\n<text x=\"12\" y=\"" +
           coordinate((upper + lower) / 2) + "\" transform=\"rotate(-90 12 " +
           coordinate((upper + lower) / 2) + ")\" text-anchor=\"middle" + font +
           escaped(messages::stressPageRateAxis()) + "</text>\n</svg>";
    return "<figure>\n" + svg + "\n</figure>\n";
}

// Leaves out the row tags, since the caller puts a cell with the step's name or number in front.
std::string inputCells(const stress::StressInput& input) {
    return "<td>" + std::to_string(input.n) + "</td><td>" + std::to_string(input.b) + "</td><td>" +
           std::to_string(input.t) + "</td>";
}

std::string solutionSection(const stress::SolutionOutcome& solution, int slowLoadLimit,
                            const stress::StressInputs& inputs) {
    std::string body = "<section class=\"solution\" data-solution=\"" + escaped(solution.name) +
                       "\">\n<h3>" + escaped(solution.name) + "</h3>\n";
    // Without a finding there is no verdict, message or table to show, so this branch closes the
    // section itself.
    if (!solution.finding) {
        return body + "<p>" +
               escaped(stress::messages::notBroken(solution.runs, solution.limitedToSmallLoads,
                                                   slowLoadLimit)) +
               "</p>\n</section>\n";
    }
    const stress::Finding& finding = *solution.finding;
    const std::string code = package::verdictCode(finding.verdict);
    const html::VerdictStyle& style = html::verdictStyle(code);
    body += "<p><span class=\"key v-" + escaped(code) + "\">" + style.letter + "</span> " +
            escaped(stress::messages::broken(finding.run, code, finding.declared)) + "</p>\n";
    // The plan line comes from the shrunk input, not from the last row of the path, so it is there
    // even when the path is empty.
    body += "<p>" + escaped(messages::stressPagePlanLine()) + " <code>" +
            escaped(stress::planLine(inputs, finding.shrunk)) + "</code></p>\n";
    // The message is first turned into text and then escaped for HTML: a byte 0xff shows as \xff,
    // and a tag in it shows as characters.
    body += "<p>" + escaped(messages::stressPageMessage()) + " <code>" +
            escaped(stress::messages::runMessage(finding.message)) + "</code></p>\n";
    body += "<div class=\"scroll\">\n<table class=\"shrinking\">\n<thead><tr>";
    for (const std::string& heading : messages::stressPageStepColumns())
        body += "<th scope=\"col\">" + escaped(heading) + "</th>";
    body += "</tr></thead>\n<tbody>\n<tr class=\"step\"><td>" +
            escaped(messages::stressPageFound(finding.run)) + "</td>" + inputCells(finding.found) +
            "</tr>\n";
    // Numbered from 1 because the input as found is the row above; an empty path leaves that row
    // alone.
    for (std::size_t i = 0; i < finding.shrinkPath.size(); ++i) {
        body += "<tr class=\"step\"><td>" + std::to_string(i + 1) + "</td>" +
                inputCells(finding.shrinkPath[i]) + "</tr>\n";
    }
    body += "</tbody>\n</table>\n</div>\n</section>\n";
    return body;
}

}  // namespace

std::string formatStressPage(const stress::StressReport& report,
                             const stress::StressSettings& settings, const StressPageFacts& facts) {
    const std::string title = stress::messages::header(
        settings.seed, report.solutions.size(), settings.referenceName, settings.slowLoadLimit);
    const bool asDeclared = report.asDeclared();
    // The explicit string is needed because the conditional yields a plain pointer, and two
    // pointers cannot be joined with a plus.
    std::string body = "<header class=\"verdict " + std::string(asDeclared ? "good" : "bad") +
                       "\">\n<h1>" + escaped(title) + "</h1>\n<p>" +
                       escaped(asDeclared ? messages::stressPageAsDeclared()
                                          : messages::stressPageNotAsDeclared()) +
                       "</p>\n<dl class=\"facts\">\n";
    // A search of no measured length reports a rate of 0 instead of dividing by zero; 300 runs in
    // 3 seconds give 100.
    const double perSecond =
        report.searchSeconds > 0 ? static_cast<double>(report.runs) / report.searchSeconds : 0;
    body +=
        fact(messages::stressPageRuns(),
             stress::messages::rate(report.runs, report.searchSeconds, settings.jobs, perSecond));
    body += fact(messages::stressPageSolutionRuns(), std::to_string(report.solutionRuns));
    body += fact(messages::pageTimeLimit(), html::seconds(settings.judge.timeLimitSeconds));
    body += fact(messages::pageIsolation(),
                 facts.isolated ? messages::isolationNamespaces() : messages::isolationNone());
    body += "</dl>\n</header>\n<h2>" + escaped(messages::stressPageRate()) + "</h2>\n" +
            ratePlot(facts.rate) + "<h2>" + escaped(messages::stressPageSolutions()) + "</h2>\n";
    // The inputs are dereferenced for each solution, so the settings must hold them whenever the
    // report has solutions.
    for (const stress::SolutionOutcome& solution : report.solutions)
        body += solutionSection(solution, settings.slowLoadLimit, *settings.inputs);
    return html::document(
        title, body,
        "section.solution{margin-bottom:1rem}table.shrinking td{text-align:right}"
        "figure{margin:.5rem 0}");
}

std::string writeStressPage(const std::string& path, const stress::StressReport& report,
                            const stress::StressSettings& settings, const StressPageFacts& facts) {
    // Beside its place and renamed there, so that a reader never sees half a page.
    const std::string temporary = path + ".partial-" + std::to_string(getpid());
    // The process number in the name keeps runs writing the same page at once from sharing a
    // partial file. A failed open is not tested here, as the stream then ignores the write and
    // stays failed until the check below.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << formatStressPage(report, settings, facts);
    // Closing flushes what is still buffered, so a full disk may show only now; the check has to
    // come after it.
    file.close();
    // After a failed write the rename is not tried, so a page already at the path stays as it was.
    // Either failure removes the partial file.
    if (!file || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return messages::cannotWritePage(path);
    }
    return "";
}

}  // namespace runner
