// The statement as judges read it, made from the one source statement/statement.md.
//
// The source is CommonMark with mathematics between "$" signs (TeX, on one line, never in
// code). Its parts:
//   - "# <problem name>" first: the title (a judge takes the name from problem.yaml, so the
//     title must equal it and is left out of the exported text);
//   - "## Input", "## Output" and any other sections, exported as they are, but for
//     "## Limits", which the LaTeX form makes a \subsection* at the end of Input (judges' tools
//     read a statement's bounds from its Input section);
//   - "## Files and limits": what a contestant of the file-based form needs (haul.in,
//     haul.out, the CR LF line end, the limits); a judge tells its own limits and runs a
//     solution on standard input and output, so this section is left out of the exports and
//     the Input and Output sections gain a sentence about standard input and output instead;
//   - "## Samples": pairs of code blocks, input then output; a judge shows the samples itself
//     from data/sample, so they are left out too, but they are read and returned.
// Rendering is cmark's (CommonMark to LaTeX, to CommonMark and to HTML); mathematics is kept
// out of cmark's way and put back as TeX, or as plain HTML for the page of a judge that renders
// no TeX.
#pragma once

#include <string>
#include <vector>

namespace haul_export {

struct StatementSample {
    std::string input;  // the code block's text, each line ending with LF
    std::string output;
};

struct JudgeStatements {
    std::string latex;     // legacy problem_statement/problem.en.tex, from \problemname{...}
    std::string markdown;  // 2023-07 statement/problem.en.md: no title, headings "## X {-}"
    std::string html;      // a whole HTML page with the title
    std::vector<StatementSample> samples;
};

// Throws ExportError when the source lacks a part above, its title is not `problemName`, a "$"
// has no partner, its mathematics uses what the HTML page cannot show, or an exported text
// still names haul.in or haul.out.
JudgeStatements renderStatements(const std::string& source, const std::string& problemName);

// The whole statement as one LaTeX document for a PDF, in the task's own form (haul.in and
// haul.out, the CR LF line end, the limits, the samples): the title, then every section as it
// is, mathematics as TeX. Uses only LaTeX's base classes and packages. Throws ExportError as
// renderStatements does.
std::string statementDocument(const std::string& source, const std::string& problemName);

// The solution description (statement/solution.md: "# <problem name>", then sections "## ...",
// CommonMark with "$" mathematics as in the statement) as slides for a contest's solution
// session: each section one beamer frame, titled with the problem (\problemtitle, which the
// session's document defines) and the section's heading.
// Throws ExportError for a source without the title or with no section, a title other than
// `problemName`, and a "$" without its partner.
std::string solutionSlides(const std::string& source, const std::string& problemName);

// One mathematics span (the TeX between the "$" signs) as HTML: letters in italics, \le, \ge,
// \lt, \gt, \times, \cdot, \ldots and "\," as their signs, "<", ">", "&" escaped. Throws
// ExportError for any other command and for "{", "}", "^" and "_".
std::string mathToHtml(const std::string& tex);

}  // namespace haul_export
