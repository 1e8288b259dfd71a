// The pieces every page of the runner shares. Everything is written out as text: a page has no
// script, so a tooltip is an element's title and a plot is inline SVG.
#include "runner/html_page.h"

#include <algorithm>
#include <cmath>

#include "runner/messages.h"

namespace runner {

namespace html {

namespace {

// The length of the UTF-8 sequence that starts at `i`, or 0 when it is not one.
std::size_t utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // A lone continuation byte, the leads 0xc0 and 0xc1, which could only begin overlong forms,
    // and leads above 0xf4 match no branch and give 0, as does plain ASCII, which the caller
    // handles itself.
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
    // Checked before the loop reads on, so a sequence cut off by the end of the text is refused
    // and nothing past the end is read.
    if (i + length > text.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4. For
    // c3 a9 the point starts as 3, and the loop makes it 3 << 6 | 0x29 = 0xe9.
    unsigned long point = lead & (0xff >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        point = point << 6 | (byte(i + k) & 0x3f);
    }
    // Overlong forms, surrogates and points past U+10FFFF are no text.
    if (point < lowest || (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff) return 0;
    return length;
}

// Turns one sRGB channel into linear light between 0 and 1. `at` is the index of the first of its
// two hex digits; std::stoi throws when no hex digit stands there.
double channel(const std::string& colour, std::size_t at) {
    const double value = std::stoi(colour.substr(at, 2), nullptr, 16) / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The offsets 1, 3 and 5 step over the "#" to red, green and blue, so the colour must be written
// "#RRGGBB". The weights add up to 1: black gives 0, white 1.
double luminance(const std::string& colour) {
    return 0.2126 * channel(colour, 1) + 0.7152 * channel(colour, 3) + 0.0722 * channel(colour, 5);
}

}  // namespace

std::string escaped(const std::string& text) {
    static const char* const hexDigits = "0123456789abcdef";
    std::string result;
    // The loop header does not advance: a valid sequence moves `i` by its whole length, everything
    // else by one byte at the end of the body.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length > 0) {
                // Copied whole, since no byte of a multi-byte sequence can be a markup character.
                // When the length is 0, only this one byte falls through to the switch and the
                // next is tried afresh: e2 82 before "A" becomes "\xe2\x82A".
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
                // Takes control bytes, DEL and the bytes from 0x80 up that began no valid
                // sequence. The high half is written first, so ESC becomes "\x1b".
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
    // Built once and kept for the life of the program, so references to its entries stay valid.
    // FAIL must stay last, because verdictStyle falls back on the last entry. Each code also
    // becomes part of a CSS class name in document().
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
    // Larger over smaller, so the order of the arguments does not matter. The 0.05 keeps the
    // divisor above zero: black and white give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::string seconds(double value) { return messages::fixed(value, 3) + " s"; }

std::string mebibytes(double bytes) {
    return messages::fixed(bytes / (1024.0 * 1024.0), 1) + " MiB";
}

std::string element(const std::string& tag, const std::string& content,
                    const std::string& attributes) {
    // The attributes go in as they are, so the caller quotes and escapes their values; the space
    // before them is written only when there are some.
    return "<" + tag + (attributes.empty() ? "" : " " + attributes) + ">" + content + "</" + tag +
           ">";
}

// Both strings must arrive as plain text: one escaped beforehand would be escaped twice and show
// its entities to the reader.
std::string fact(const std::string& term, const std::string& value) {
    return element("dt", escaped(term)) + element("dd", escaped(value)) + "\n";
}

std::string document(const std::string& title, const std::string& body,
                     const std::string& extraStyle) {
    // Wide tables scroll inside .scroll instead of widening the page on a narrow screen; paper
    // cannot scroll, so printing makes the overflow visible.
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
        // One class per verdict, such as .v-WA, so a cell's colours come from the same table as
        // its letter. The browser test looks for these class names.
        style += std::string(".v-") + verdict.code + "{background:" + verdict.background +
                 ";color:" + verdict.text + "}";
    }
    // Print the colours too: they are half of what tells the verdicts apart.
    style += "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}";
    // Only the title is escaped here; the body must be finished markup. `extraStyle` comes after
    // the shared rules, so it wins over them at equal specificity.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           escaped(title) + "</title>\n<style>\n" + style + extraStyle + "\n</style>\n</head>\n" +
           "<body>\n" + body + "</body>\n</html>\n";
}

}  // namespace html

}  // namespace runner
