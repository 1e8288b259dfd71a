// The page a jury looks at, report.html: one self-contained HTML file (inline CSS and SVG, no
// script, nothing fetched) drawn from the report's document, the same one report.json holds, so
// the two always agree. From the top: the verdict on the package with every mismatch, the limits,
// the isolation and accounting, when it ran and how long it took; the matrix of solutions by
// tests; per solution its CPU time per test against the time limit; the test set with each
// test's load, prices, the structures of the answer it reaches and the solutions it catches;
// the coverage the test set must reach; the self-tests; the exports.
//
// The pieces every page of the runner shares (the escaper, the document with its stylesheet,
// the verdicts' letters and colours) are in `html`, for the stress page too.
#pragma once

#include <string>
#include <vector>

#include "runner/json_report.h"

namespace runner {

std::string formatHtmlReport(const ReportDocument& report);

namespace html {

// Text made safe for an element or a quoted attribute: & < > " ' escaped, a byte sequence
// that is not UTF-8 and a control byte other than LF and TAB shown as "\xNN".
std::string escaped(const std::string& text);

// The whole document: doctype, language, character set, viewport, the title and the shared
// stylesheet (plus `extraStyle`), then the body.
std::string document(const std::string& title, const std::string& body,
                     const std::string& extraStyle = "");

// A verdict's code ("AC", "WA", "PE", "TLE", "MLE", "RTE", "FAIL") as a letter, and its
// colours: the background of its cell and point, and the text drawn on it.
struct VerdictStyle {
    const char* code;
    char letter;
    const char* background;
    const char* text;
    const char* name;  // in words, for the legend
};
const std::vector<VerdictStyle>& verdictStyles();
// The style of a code; an unknown code gets the checker failure's.
const VerdictStyle& verdictStyle(const std::string& code);

// The contrast ratio of two colours "#RRGGBB", as accessibility guidelines define it: 1 to 21.
double contrastRatio(const std::string& first, const std::string& second);

// "0.002 s", "1.509 s"; "12.3 MiB".
std::string seconds(double value);
std::string mebibytes(double bytes);

}  // namespace html

}  // namespace runner
