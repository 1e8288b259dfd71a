// The pieces every page of the runner shares, the report page and the stress page: the escaper,
// elements, the document with its stylesheet, the verdicts' letters and colours, the units.
#pragma once

#include <string>
#include <vector>

namespace runner::html {

// Text made safe for an element or a quoted attribute: & < > " ' escaped, a byte sequence
// that is not UTF-8 and a control byte other than LF and TAB shown as "\xNN".
std::string escaped(const std::string& text);

// "<tag attributes>content</tag>"; the content is markup already, escaped by the caller.
std::string element(const std::string& tag, const std::string& content,
                    const std::string& attributes = "");

// A term and its value in a list of facts, both escaped, on a line of their own.
std::string fact(const std::string& term, const std::string& value);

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

}  // namespace runner::html
