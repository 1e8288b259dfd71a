// Drawing report.html from the report's document. Everything is written out here as text: the
// page has no script, so a tooltip is an element's title and a plot is inline SVG.
#include "runner/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "runner/messages.h"

namespace runner {

namespace html {

namespace {

// The length of the UTF-8 sequence that starts at `i`, or 0 when it is not one.
std::size_t utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned long lowest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    unsigned long point = lead & (0xff >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        point = point << 6 | (byte(i + k) & 0x3f);
    }
    // Overlong forms, surrogates and points past U+10FFFF are no text.
    if (point < lowest || (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff) return 0;
    return length;
}

double channel(const std::string& colour, std::size_t at) {
    const double value = std::stoi(colour.substr(at, 2), nullptr, 16) / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const std::string& colour) {
    return 0.2126 * channel(colour, 1) + 0.7152 * channel(colour, 3) + 0.0722 * channel(colour, 5);
}

}  // namespace

std::string escaped(const std::string& text) {
    static const char* const hexDigits = "0123456789abcdef";
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length > 0) {
                result.append(text, i, length);
                i += length;
                continue;
            }
        }
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            case '\'':
                result += "&#39;";
                break;
            case '\n':
            case '\t':
                result += static_cast<char>(c);
                break;
            default:
                if (c < 0x20 || c >= 0x7f) {
                    result += "\\x";
                    result += hexDigits[c >> 4];
                    result += hexDigits[c & 15];
                } else {
                    result += static_cast<char>(c);
                }
        }
        ++i;
    }
    return result;
}

// The colours follow the palette of Okabe and Ito, which readers with any common colour-vision
// deficiency tell apart; accepted is its green made light, so that the other verdicts stand out.
const std::vector<VerdictStyle>& verdictStyles() {
    static const std::vector<VerdictStyle> styles = {
        {"AC", 'A', "#B8E8D5", "#000000", "accepted"},
        {"WA", 'W', "#D55E00", "#000000", "wrong answer"},
        {"PE", 'P', "#CC79A7", "#000000", "presentation error"},
        {"TLE", 'T', "#0072B2", "#FFFFFF", "time limit exceeded"},
        {"MLE", 'M', "#56B4E9", "#000000", "memory limit exceeded"},
        {"RTE", 'R', "#F0E442", "#000000", "run-time error"},
        {"FAIL", 'F', "#000000", "#FFFFFF", "checker failure"},
    };
    return styles;
}

const VerdictStyle& verdictStyle(const std::string& code) {
    for (const VerdictStyle& style : verdictStyles()) {
        if (code == style.code) return style;
    }
    return verdictStyles().back();
}

double contrastRatio(const std::string& first, const std::string& second) {
    const double a = luminance(first), b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::string seconds(double value) { return messages::fixed(value, 3) + " s"; }

std::string mebibytes(double bytes) {
    return messages::fixed(bytes / (1024.0 * 1024.0), 1) + " MiB";
}

std::string document(const std::string& title, const std::string& body,
                     const std::string& extraStyle) {
    std::string style =
        "body{font-family:sans-serif;margin:0 auto;padding:0 1rem 2rem;max-width:90rem;"
        "color:#000;background:#fff;line-height:1.4}"
        "h1{font-size:1.5rem;margin:.5rem 0}h2{font-size:1.25rem;margin-top:2rem;"
        "border-bottom:1px solid #777}h3{font-size:1rem;margin:1rem 0 .25rem}"
        ".verdict{padding:.5rem 1rem;border:3px solid;margin:1rem 0}"
        ".verdict.good{border-color:#009E73;background:#E6F5EF}"
        ".verdict.bad{border-color:#D55E00;background:#FBEDE3}"
        ".verdict.part{border-color:#0072B2;background:#E5F0F7}"
        "dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:.1rem 1rem;margin:.5rem 0}"
        "dl.facts dt{font-weight:bold}dl.facts dd{margin:0}"
        "@media (max-width:40rem){dl.facts{grid-template-columns:1fr}dl.facts dd{margin-left:1rem}}"
        ".scroll{overflow-x:auto;max-width:100%}"
        "table{border-collapse:collapse;font-size:.875rem}"
        "th,td{border:1px solid #999;padding:.125rem .375rem;text-align:left;vertical-align:top}"
        "code,.mono{font-family:monospace}"
        ".legend{display:flex;flex-wrap:wrap;gap:.25rem 1rem;padding:0;list-style:none}"
        ".key{display:inline-block;min-width:1.4em;text-align:center;font-family:monospace;"
        "font-weight:bold;border:1px solid #555}"
        "svg{max-width:100%;height:auto}"
        "nav ul{display:flex;flex-wrap:wrap;gap:0 1rem;padding:0;list-style:none}"
        "a{color:#0050A0}"
        "@media print{nav{display:none}.scroll{overflow:visible}h2{break-after:avoid}"
        "figure,tr{break-inside:avoid}}";
    for (const VerdictStyle& verdict : verdictStyles()) {
        style += std::string(".v-") + verdict.code + "{background:" + verdict.background +
                 ";color:" + verdict.text + "}";
    }
    // Print the colours too: they are half of what tells the verdicts apart.
    style += "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}";
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           escaped(title) + "</title>\n<style>\n" + style + extraStyle + "\n</style>\n</head>\n" +
           "<body>\n" + body + "</body>\n</html>\n";
}

}  // namespace html

namespace {

using html::escaped;
using html::VerdictStyle;
using Json = ReportDocument;

std::string text(const Json& value, const char* key) {
    auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

double number(const Json& value, const char* key) {
    auto found = value.find(key);
    return found != value.end() && found->is_number() ? found->get<double>() : 0.0;
}

bool flag(const Json& value, const char* key) {
    auto found = value.find(key);
    return found != value.end() && found->is_boolean() && found->get<bool>();
}

// A member that may be missing: null then.
const Json& member(const Json& value, const char* key) {
    static const Json none;
    auto found = value.find(key);
    return found != value.end() ? *found : none;
}

const Json& list(const Json& value, const char* key) {
    static const Json empty = Json::array();
    auto found = value.find(key);
    return found != value.end() && found->is_array() ? *found : empty;
}

std::set<std::string> codes(const Json& array) {
    std::set<std::string> result;
    for (const Json& code : array) {
        if (code.is_string()) result.insert(code.get<std::string>());
    }
    return result;
}

std::string joined(const std::set<std::string>& parts, const std::string& separator) {
    std::string result;
    for (const std::string& part : parts) result += (result.empty() ? "" : separator) + part;
    return result;
}

std::string element(const std::string& tag, const std::string& content,
                    const std::string& attributes = "") {
    return "<" + tag + (attributes.empty() ? "" : " " + attributes) + ">" + content + "</" + tag +
           ">";
}

std::string fact(const std::string& term, const std::string& value) {
    return element("dt", escaped(term)) + element("dd", escaped(value)) + "\n";
}

// What the page knows of a solution's declaration, from its permitted and required verdicts.
struct Declared {
    std::set<std::string> permitted, required;
    bool mustBeAccepted() const { return permitted == std::set<std::string>{"AC"}; }
    bool mustExceedTimeLimit() const { return required == std::set<std::string>{"TLE"}; }
};

Declared declaredOf(const Json& solution) {
    return {codes(list(solution, "permitted")), codes(list(solution, "required"))};
}

// A run breaks its solution's declaration by itself: its verdict is not permitted, or an
// accepted run of a solution that must be accepted takes more than half the time limit.
bool runMismatches(const Json& run, const Declared& declared) {
    const std::string verdict = text(run, "verdict");
    if (declared.permitted.count(verdict) == 0) return true;
    return declared.mustBeAccepted() && number(run, "timeShare") > 0.5;
}

std::string runSummary(const Json& run, const std::string& plan, double timeLimit) {
    std::string summary = messages::pageRunSummary(
        text(run, "test"), plan, text(run, "verdict"), html::seconds(number(run, "timeSeconds")),
        messages::share(number(run, "timeSeconds"), timeLimit),
        html::mebibytes(number(run, "memoryBytes")), text(run, "message"));
    const Json& attempts = list(run, "attemptTimes");
    if (attempts.size() > 1) {
        std::string times;
        for (const Json& time : attempts)
            times += (times.empty() ? "" : ", ") + html::seconds(time.get<double>());
        summary += "\n" + (flag(run, "attemptsDisagree") ? messages::pageAttemptsDisagree(times)
                                                         : messages::pageAttempts(times));
    }
    return summary;
}

std::string headline(const Json& report) {
    if (!flag(report, "complete")) return messages::pageIncomplete(text(report, "reason"));
    const int mismatches = static_cast<int>(list(report, "mismatches").size());
    const std::size_t solutions = list(report, "solutions").size();
    const std::size_t tests = list(report, "tests").size();
    if (flag(report, "partial")) {
        return messages::partialRun(
            solutions, static_cast<std::size_t>(number(report, "declaredSolutions")), tests,
            static_cast<std::size_t>(number(report, "testsInSet")), mismatches);
    }
    if (flag(report, "sound"))
        return messages::packageSound(static_cast<int>(solutions), static_cast<int>(tests));
    return messages::packageNotSound(mismatches);
}

std::string verdictSection(const Json& report) {
    const bool complete = flag(report, "complete");
    const char* kind = !complete                 ? "bad"
                       : flag(report, "partial") ? (flag(report, "asDeclared") ? "part" : "bad")
                       : flag(report, "sound")   ? "good"
                                                 : "bad";
    std::string body = "<header class=\"verdict " + std::string(kind) + "\" id=\"verdict\">\n" +
                       element("h1", escaped(headline(report))) + "\n";
    body += "<dl class=\"facts\">\n";
    if (complete) {
        const Json& limits = member(report, "limits");
        const double timeLimit = number(limits, "timeLimitSeconds");
        body += fact(messages::pageTimeLimit(),
                     messages::pageTimeLimitValue(
                         html::seconds(timeLimit), messages::fixed(number(limits, "stopFactor"), 1),
                         html::seconds(timeLimit * number(limits, "stopFactor"))));
        body +=
            fact(messages::pageMemoryLimit(), html::mebibytes(number(limits, "memoryLimitBytes")));
        body +=
            fact(messages::pageOutputLimit(), html::mebibytes(number(limits, "outputLimitBytes")));
        body += fact(messages::pageProcesses(), messages::fixed(number(limits, "processes"), 0));
        body += fact(messages::pageRepeats(),
                     messages::pageRepeatsValue(messages::fixed(number(limits, "repeatBand"), 2)));
    }
    body += fact(messages::pageIsolation(), text(report, "isolation"));
    body += fact(messages::pageAccounting(), text(report, "accounting"));
    if (complete) {
        body += fact(messages::pageStarted(), text(report, "startedAt"));
        body +=
            fact(messages::pageTook(), messages::fixed(number(report, "elapsedSeconds"), 1) + " s");
        const auto notable = [&](const char* key) {
            const Json& run = member(report, key);
            if (!run.is_object()) return std::string(messages::none());
            return messages::fixed(number(run, "timeShare"), 2) + " TL (" + text(run, "solution") +
                   ", test " + text(run, "test") + ")";
        };
        body += fact(messages::pageSlowestAccepted(), notable("slowestAccepted"));
        body += fact(messages::pageFastestTimeLimit(), notable("fastestTimeLimit"));
    }
    body += "</dl>\n";
    const Json& mismatches = list(report, "mismatches");
    if (!mismatches.empty()) {
        body +=
            element("h2", escaped(messages::pageMismatches())) + "\n<ol class=\"mismatches\">\n";
        for (const Json& mismatch : mismatches)
            body += element("li", escaped(mismatch.get<std::string>())) + "\n";
        body += "</ol>\n";
    }
    const Json& notes = list(report, "notes");
    if (!notes.empty()) {
        body += "<ul>\n";
        for (const Json& note : notes)
            body += element("li", escaped(messages::notePrefix() + note.get<std::string>())) + "\n";
        body += "</ul>\n";
    }
    body += "</header>\n";
    return body;
}

std::string legend() {
    std::string body = "<ul class=\"legend\">\n";
    for (const VerdictStyle& verdict : html::verdictStyles()) {
        body += "<li><span class=\"key v-" + std::string(verdict.code) + "\">" + verdict.letter +
                "</span> " + verdict.code + " " + verdict.name + "</li>\n";
    }
    body += "<li><span class=\"key mismatch v-AC\">A</span> " +
            escaped(messages::pageMismatchKey()) + "</li>\n</ul>\n";
    return body;
}

std::map<std::string, std::string> planLines(const Json& report) {
    std::map<std::string, std::string> plans;
    for (const Json& test : list(report, "tests")) plans[text(test, "id")] = text(test, "plan");
    return plans;
}

std::string matrixSection(const Json& report) {
    const Json& tests = list(report, "tests");
    const double timeLimit = number(member(report, "limits"), "timeLimitSeconds");
    const std::map<std::string, std::string> plans = planLines(report);
    std::string body = element("h2", escaped(messages::pageMatrix()), "id=\"matrix\"") + "\n" +
                       element("p", escaped(messages::pageMatrixHelp())) + "\n" + legend();
    body += "<div class=\"scroll\">\n<table class=\"matrix\">\n<thead><tr><th scope=\"col\">" +
            escaped(messages::pageSolution()) + "</th>";
    for (std::size_t i = 0; i < tests.size(); ++i) {
        body += std::string("<th scope=\"col\" class=\"test") + (i % 10 == 0 ? " group" : "") +
                "\"><span>" + escaped(text(tests[i], "id")) + "</span></th>";
    }
    body += "</tr></thead>\n<tbody>\n";
    for (const Json& solution : list(report, "solutions")) {
        const Declared declared = declaredOf(solution);
        const std::string name = text(solution, "name");
        std::string declaration = messages::pagePermitted(joined(declared.permitted, ", "));
        if (!declared.required.empty())
            declaration += "; " + messages::pageRequired(joined(declared.required, " or "));
        const bool matched = flag(solution, "matched");
        // The declaration under the name, in the row's heading: the matrix needs the width.
        body += "<tr class=\"solution\" data-solution=\"" + escaped(name) +
                "\"><th scope=\"row\">" + escaped(name) + "<br><span class=\"declared\">" +
                escaped(declaration) + "</span><br><strong class=\"declared " +
                (matched ? "as-declared" : "not-as-declared") + "\">" +
                escaped(matched ? messages::asDeclared() : messages::notAsDeclared()) +
                "</strong></th>";
        if (!flag(solution, "programFound")) {
            body += "<td colspan=\"" + std::to_string(std::max<std::size_t>(tests.size(), 1)) +
                    "\">" + escaped(messages::pageNoProgram(text(solution, "program"))) + "</td>";
        }
        const Json& runs = list(solution, "runs");
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const Json& run = runs[i];
            const std::string verdict = text(run, "verdict");
            const bool mismatch = runMismatches(run, declared);
            const std::string test = text(run, "test");
            auto plan = plans.find(test);
            std::string title = runSummary(run, plan == plans.end() ? "" : plan->second, timeLimit);
            if (mismatch) title += "\n" + messages::pageNotAsDeclared();
            body += "<td class=\"run v-" + escaped(verdict) + (mismatch ? " mismatch" : "") +
                    (i % 10 == 0 ? " group" : "") + "\" data-test=\"" + escaped(test) +
                    "\" title=\"" + escaped(title) + "\">" + html::verdictStyle(verdict).letter +
                    "</td>";
        }
        body += "</tr>\n";
    }
    body += "</tbody>\n</table>\n</div>\n";
    return body;
}

// CPU time on a logarithmic scale, from a millisecond to past the stop limit: 0.002 s and 1.5 s
// are both read off it.
struct TimeScale {
    double low = 0.001, high = 2;
    double top = 8, bottom = 176;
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

std::string timePlot(const Json& report, const Json& solution) {
    const Json& limits = member(report, "limits");
    const double timeLimit = number(limits, "timeLimitSeconds");
    const double stopFactor = number(limits, "stopFactor");
    const double band = number(limits, "repeatBand");
    const Declared declared = declaredOf(solution);
    const Json& runs = list(solution, "runs");
    const std::map<std::string, std::string> plans = planLines(report);

    TimeScale scale;
    scale.high = timeLimit * stopFactor * 1.4;
    for (const Json& run : runs)
        scale.high = std::max(scale.high, number(run, "timeSeconds") * 1.2);
    const double left = 58, right = 634, width = 680, height = 206;
    const std::size_t count = std::max<std::size_t>(runs.size(), 1);
    const double step = (right - left) / static_cast<double>(count);

    const std::string name = text(solution, "name");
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
            "\" text-anchor=\"end\" dominant-baseline=\"middle\" font-size=\"10\">" +
            escaped(decade < 1 ? messages::fixed(
                                     decade, static_cast<int>(std::lround(-std::log10(decade)))) +
                                     " s"
                               : messages::fixed(decade, 0) + " s") +
            "</text>\n";
    }
    // The stop limit's label sits above its line, the time limit's below, as the two lie close.
    const struct {
        double share;
        std::string label;
        const char* dash;
        const char* baseline;
    } lines[] = {{1, "TL", "", "hanging"},
                 {0.5, "TL/2", "6 3", "middle"},
                 {stopFactor, messages::fixed(stopFactor, 1) + " TL", "2 2", "auto"}};
    for (const auto& line : lines) {
        const std::string y = coordinate(scale.yOf(line.share * timeLimit));
        svg += std::string("<line class=\"limit\" x1=\"") + coordinate(left) + "\" x2=\"" +
               coordinate(right) + "\" y1=\"" + y + "\" y2=\"" + y +
               "\" stroke=\"#000000\" stroke-width=\"1\"" +
               (*line.dash ? std::string(" stroke-dasharray=\"") + line.dash + "\"" : "") +
               "/><text x=\"" + coordinate(right + 4) + "\" y=\"" + y + "\" dominant-baseline=\"" +
               line.baseline + "\" font-size=\"10\">" + escaped(line.label) + "</text>\n";
    }
    svg += "<line x1=\"" + coordinate(left) + "\" x2=\"" + coordinate(left) + "\" y1=\"" +
           coordinate(scale.top) + "\" y2=\"" + coordinate(scale.bottom) +
           "\" stroke=\"#000000\"/><line x1=\"" + coordinate(left) + "\" x2=\"" +
           coordinate(right) + "\" y1=\"" + coordinate(scale.bottom) + "\" y2=\"" +
           coordinate(scale.bottom) + "\" stroke=\"#000000\"/>\n";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Json& run = runs[i];
        const double x = left + (static_cast<double>(i) + 0.5) * step;
        if (i % 10 == 0) {
            svg += "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(scale.bottom + 13) +
                   "\" text-anchor=\"middle\" font-size=\"10\">" + escaped(text(run, "test")) +
                   "</text>\n";
        }
        const std::string verdict = text(run, "verdict");
        const VerdictStyle& style = html::verdictStyle(verdict);
        auto plan = plans.find(text(run, "test"));
        svg += "<g class=\"point v-" + escaped(verdict) +
               (runMismatches(run, declared) ? " mismatch" : "") + "\" data-test=\"" +
               escaped(text(run, "test")) + "\" fill=\"" + style.background +
               "\" stroke=\"#000000\" stroke-width=\"0.75\"><title>" +
               escaped(runSummary(run, plan == plans.end() ? "" : plan->second, timeLimit)) +
               "</title>" + marker(verdict, x, scale.yOf(number(run, "timeSeconds"))) + "</g>\n";
    }
    svg += "<text x=\"" + coordinate((left + right) / 2) + "\" y=\"" + coordinate(height - 2) +
           "\" text-anchor=\"middle\" font-size=\"10\">" + escaped(messages::pagePlotAxis()) +
           "</text>\n<text x=\"12\" y=\"" + coordinate((scale.top + scale.bottom) / 2) +
           "\" transform=\"rotate(-90 12 " + coordinate((scale.top + scale.bottom) / 2) +
           ")\" text-anchor=\"middle\" font-size=\"10\">" + escaped(messages::pagePlotTimeAxis()) +
           "</text>\n</svg>";
    return svg;
}

std::string timesSection(const Json& report) {
    std::string body = element("h2", escaped(messages::pageTimes()), "id=\"times\"") + "\n" +
                       element("p", escaped(messages::pageTimesHelp())) +
                       "\n<div class=\"plots\">\n";
    for (const Json& solution : list(report, "solutions")) {
        const std::string name = text(solution, "name");
        if (!flag(solution, "programFound")) continue;
        double slowest = 0;
        for (const Json& run : list(solution, "runs"))
            slowest = std::max(slowest, number(run, "timeSeconds"));
        body += "<figure>\n" + timePlot(report, solution) + "\n" +
                element("figcaption",
                        escaped(messages::pagePlotCaption(name, html::seconds(slowest)))) +
                "\n</figure>\n";
    }
    return body + "</div>\n";
}

std::string testsSection(const Json& report) {
    const Json& tests = list(report, "tests");
    // Which wrong solutions each test catches: a run of a solution that need not be accepted
    // everywhere, with a verdict other than AC.
    std::map<std::string, std::vector<std::string>> catches;
    for (const Json& solution : list(report, "solutions")) {
        if (declaredOf(solution).mustBeAccepted()) continue;
        for (const Json& run : list(solution, "runs")) {
            if (text(run, "verdict") != "AC")
                catches[text(run, "test")].push_back(text(solution, "name") + " (" +
                                                     text(run, "verdict") + ")");
        }
    }
    std::string body = element("h2", escaped(messages::pageTests()), "id=\"tests\"") + "\n" +
                       element("p", escaped(messages::pageTestsHelp())) + "\n";
    body += "<div class=\"scroll\">\n<table class=\"tests\">\n<thead><tr>";
    for (const std::string& heading : messages::pageTestColumns())
        body += element("th", escaped(heading), "scope=\"col\"");
    body += "</tr></thead>\n<tbody>\n";
    for (const Json& test : tests) {
        const std::string id = text(test, "id");
        body += "<tr id=\"test-" + escaped(id) + "\">" +
                element("th", escaped(id), "scope=\"row\"") +
                element("td", escaped(text(test, "plan")), "class=\"mono\"");
        auto load = test.find("load");
        if (load != test.end() && load->is_object()) {
            for (const char* key : {"n", "B", "T"})
                body += element("td", messages::fixed(number(*load, key), 0));
            body += element("td", messages::fixed(number(test, "leastPrice"), 0));
        } else {
            body += "<td colspan=\"4\">" + escaped(messages::pageLoadUnknown()) + "</td>";
        }
        std::string coverage;
        for (const Json& cell : list(test, "coverage"))
            coverage += element("li", escaped(cell.get<std::string>()));
        body += element("td", coverage.empty() ? "" : element("ul", coverage));
        std::string caught;
        for (const std::string& name : catches[id])
            caught +=
                (caught.empty() ? "" : "<br>") + element("span", escaped(name), "class=\"caught\"");
        body += element("td", caught) + "</tr>\n";
    }
    body += "</tbody>\n</table>\n</div>\n";
    return body;
}

std::string coverageSection(const Json& report) {
    const Json& required = list(report, "requiredCoverage");
    std::string body = element("h2", escaped(messages::pageCoverage()), "id=\"coverage\"") + "\n";
    if (required.empty())
        return body + element("p", escaped(messages::pageCoverageNotChecked())) + "\n";
    std::map<std::string, std::vector<std::string>> reachedBy;
    for (const Json& test : list(report, "tests")) {
        for (const Json& cell : list(test, "coverage"))
            reachedBy[cell.get<std::string>()].push_back(text(test, "id"));
    }
    std::size_t reached = 0;
    for (const Json& cell : required) reached += reachedBy.count(cell.get<std::string>());
    body += element("p", escaped(messages::pageCoverageSummary(reached, required.size()))) + "\n";
    body += "<div class=\"scroll\">\n<table class=\"coverage\">\n<thead><tr>" +
            element("th", escaped(messages::pageCoverageCell()), "scope=\"col\"") +
            element("th", escaped(messages::pageCoverageTests()), "scope=\"col\"") +
            "</tr></thead>\n<tbody>\n";
    for (const Json& cell : required) {
        const std::string name = cell.get<std::string>();
        auto found = reachedBy.find(name);
        std::string tests;
        if (found == reachedBy.end()) {
            tests = "<strong>" + escaped(messages::pageNoTestReaches()) + "</strong>";
        } else {
            for (const std::string& id : found->second)
                tests += (tests.empty() ? "" : " ") +
                         element("a", escaped(id), "href=\"#test-" + escaped(id) + "\"");
        }
        body += "<tr>" + element("td", escaped(name)) + element("td", tests) + "</tr>\n";
    }
    body += "</tbody>\n</table>\n</div>\n";
    return body;
}

std::string selfTestsSection(const Json& report) {
    std::string body =
        element("h2", escaped(messages::pageSelfTests()), "id=\"self-tests\"") + "\n";
    const std::vector<std::pair<std::string, std::string>> kinds = messages::pageSelfTestKinds();
    for (const auto& [kind, heading] : kinds) {
        std::vector<std::string> passed;
        std::vector<std::pair<std::string, std::string>> failed;
        for (const Json& selfTest : list(report, "selfTests")) {
            if (text(selfTest, "kind") != kind) continue;
            if (flag(selfTest, "passed")) {
                passed.push_back(text(selfTest, "name"));
            } else {
                failed.push_back({text(selfTest, "name"), text(selfTest, "message")});
            }
        }
        body += element("h3", escaped(messages::pageSelfTestCount(heading, passed.size(),
                                                                  passed.size() + failed.size())));
        body += "\n";
        if (!failed.empty()) {
            body += "<ul class=\"failed\">\n";
            for (const auto& [name, message] : failed)
                body +=
                    element("li", "<strong>" + escaped(name) + "</strong>: " + escaped(message)) +
                    "\n";
            body += "</ul>\n";
        }
        if (!passed.empty()) {
            std::string names;
            for (const std::string& name : passed)
                names += (names.empty() ? "" : ", ") + escaped(name);
            body += element("p", escaped(messages::pagePassed()) + " " + names, "class=\"mono\"") +
                    "\n";
        }
    }
    return body;
}

std::string exportsSection(const Json& report) {
    std::string body = element("h2", escaped(messages::pageExports()), "id=\"exports\"") + "\n";
    const Json& exports = list(report, "exports");
    if (exports.empty()) {
        return body +
               element("p", escaped(flag(report, "sound") ? messages::pageNotExportedYet()
                                                          : messages::pageNotExported())) +
               "\n";
    }
    body += "<div class=\"scroll\">\n<table class=\"exports\">\n<thead><tr>";
    for (const std::string& heading : messages::pageExportColumns())
        body += element("th", escaped(heading), "scope=\"col\"");
    body += "</tr></thead>\n<tbody>\n";
    for (const Json& exported : exports) {
        body += "<tr>" + element("td", escaped(text(exported, "format"))) +
                element("td", escaped(text(exported, "directory")), "class=\"mono\"") +
                element("td", escaped(text(exported, "zip")), "class=\"mono\"") +
                element("td", messages::fixed(number(exported, "files"), 0)) +
                element("td", messages::fixed(number(exported, "zipBytes"), 0)) + "</tr>\n";
    }
    body += "</tbody>\n</table>\n</div>\n";
    return body;
}

const char* const reportStyle =
    "table.matrix td.run{font-family:monospace;font-weight:bold;font-size:.7rem;"
    "text-align:center;vertical-align:middle;padding:0;min-width:.6rem;border-color:#FFFFFF}"
    "table.matrix th{line-height:1.2}"
    // The solutions' names stay in sight while a narrow screen scrolls the matrix.
    "table.matrix th[scope=row],table.matrix thead th:first-child{position:sticky;left:0;"
    "background:#FFFFFF;z-index:1}"
    "table.matrix .group{border-left:2px solid #000000}"
    "table.matrix .declared{font-size:.75rem;font-weight:normal;white-space:nowrap}"
    "table.matrix strong.declared{font-weight:bold}"
    "table.matrix th.test{padding:0;font-size:.55rem;font-weight:normal;line-height:1}"
    "table.matrix th.test span{writing-mode:vertical-rl}"
    ".mismatch{outline:2px solid #000000;outline-offset:-2px;text-decoration:underline}"
    ".not-as-declared{color:#A03C00}"
    "table.tests ul{margin:0;padding-left:1rem}.caught{white-space:nowrap}"
    "figure{margin:.5rem 0}figcaption{font-size:.875rem}"
    // A long list of mismatches scrolls on a screen, so that the matrix stays in sight; on paper
    // it is printed whole.
    "ol.mismatches{max-height:24rem;overflow-y:auto;border:1px solid #999;background:#FFFFFF;"
    "margin:0;padding:.5rem .5rem .5rem 2.5rem}"
    "@media print{ol.mismatches{max-height:none;overflow:visible}}"
    ".plots{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,34rem),1fr));"
    "gap:0 1rem}";

}  // namespace

std::string formatHtmlReport(const ReportDocument& report) {
    std::string body = verdictSection(report);
    if (flag(report, "complete")) {
        body += "<nav><ul>";
        for (const auto& [anchor, label] : messages::pageSections())
            body += element("li", element("a", escaped(label), "href=\"#" + anchor + "\""));
        body += "</ul></nav>\n";
        body += matrixSection(report) + timesSection(report) + testsSection(report) +
                coverageSection(report) + selfTestsSection(report) + exportsSection(report);
    }
    return html::document(headline(report), body, reportStyle);
}

}  // namespace runner
