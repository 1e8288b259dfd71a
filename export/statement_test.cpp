// The statement's transformation: a small fixture rendered whole in each form, the faults that
// stop it (one row each), the HTML form of mathematics, and the real statement/statement.md.
#include "export/statement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "export/export_error.h"
#include "export/material.h"
#include "package/declarations.h"
#include "package/manifest.h"

namespace haul_export {
namespace {

const std::string fixture =
    "# Haul\n\nCarry $n$ units, *quickly*.\n\n"
    "## Input\n\nOne line with $1 \\le n \\le 100\\,000$.\n\n"
    "## Output\n\nOne line.\n\n"
    "## Files and limits\n\nRead `haul.in`, write `haul.out`.\n\n"
    "## Samples\n\n```\n5 10 5\n```\n\nOutput:\n\n```\n0 2\n```\n";

// Changes the first occurrence only: "One line." skips the Input section, whose text goes on "One
// line with", and lands in Output. If `from` is absent, the check fails with the searched text and
// the unchanged source is returned, so a reworded fixture shows up here and not as a puzzling
// difference later.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Binary mode keeps CR LF as stored, which the sample comparison relies on. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Statement, FixtureRendersInEachForm) {
    const JudgeStatements statements = renderStatements(fixture, "Haul");
    // Compared whole, so that a leftover of the dropped sections or a wrong blank line fails too.
    // The added sentences stand as paragraphs of their own at the end of Input and Output.
    EXPECT_EQ(statements.latex,
              "\\problemname{Haul}\n\n"
              "Carry $n$ units, \\emph{quickly}.\n\n"
              "\\section*{Input}\n\n"
              "One line with $1 \\le n \\le 100\\,000$.\n\n"
              "The input is given on standard input.\n\n"
              "\\section*{Output}\n\n"
              "One line.\n\n"
              "Write the output to standard output.\n");
    EXPECT_EQ(statements.markdown,
              "Carry $n$ units, *quickly*.\n\n"
              "## Input {-}\n\n"
              "One line with $1 \\le n \\le 100\\,000$.\n\n"
              "The input is given on standard input.\n\n"
              "## Output {-}\n\n"
              "One line.\n\n"
              "Write the output to standard output.\n");
    // The same bounds as above, now without TeX: `\le` becomes `&le;`, `\,` becomes `&thinsp;`,
    // and the letter n is set in italics while the numbers stay upright.
    EXPECT_EQ(statements.html,
              "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<title>Haul</title>\n</head>\n<body>\n<h1>Haul</h1>\n"
              "<p>Carry <i>n</i> units, <em>quickly</em>.</p>\n"
              "<h2>Input</h2>\n"
              "<p>One line with 1 &le; <i>n</i> &le; 100&thinsp;000.</p>\n"
              "<p>The input is given on standard input.</p>\n"
              "<h2>Output</h2>\n<p>One line.</p>\n"
              "<p>Write the output to standard output.</p>\n"
              "</body>\n</html>\n");
    // ASSERT, since the next lines index the vector. The paragraph "Output:" between the two code
    // blocks must not end up in either half of the pair.
    ASSERT_EQ(statements.samples.size(), 1u);
    EXPECT_EQ(statements.samples[0].input, "5 10 5\n");
    EXPECT_EQ(statements.samples[0].output, "0 2\n");
}

// The bounds join the Input section in LaTeX, where judges' tools read them, after the sentence
// on standard input; the other forms keep the section where it stands.
TEST(Statement, LimitsJoinTheInputSectionInLatex) {
    // The new section is put after Output on purpose: LaTeX has to move it back into Input, while
    // Markdown has to leave it here.
    const std::string source = replaced(fixture, "## Files and limits",
                                        "## Limits\n\n- $1 \\le n$\n\n## Files and limits");
    const JudgeStatements statements = renderStatements(source, "Haul");
    EXPECT_EQ(statements.latex,
              "\\problemname{Haul}\n\n"
              "Carry $n$ units, \\emph{quickly}.\n\n"
              "\\section*{Input}\n\n"
              "One line with $1 \\le n \\le 100\\,000$.\n\n"
              "The input is given on standard input.\n\n"
              "\\subsection*{Limits}\n\n"
              "\\begin{itemize}\n\\item $1 \\le n$\n\n\\end{itemize}\n\n"
              "\\section*{Output}\n\n"
              "One line.\n\n"
              "Write the output to standard output.\n");
    // Finding the two texts side by side shows both that Limits still follows Output and that the
    // sentence closes Output itself, not the whole text.
    EXPECT_NE(statements.markdown.find("Write the output to standard output.\n\n## Limits {-}"),
              std::string::npos);
}

TEST(Statement, DollarsInCodeAndEscapedStayText) {
    // The line holds three unescaped dollars, one of them in code. Were that one counted, `$x$`
    // would lose its partner and the rendering would throw.
    const JudgeStatements statements =
        renderStatements(replaced(fixture, "One line.", "Print `$x` and \\$5, then $x$."), "Haul");
    EXPECT_NE(statements.latex.find("Print \\texttt{\\$x} and \\$5, then $x$."), std::string::npos)
        << statements.latex;
    EXPECT_NE(statements.html.find("Print <code>$x</code> and $5, then <i>x</i>."),
              std::string::npos)
        << statements.html;
}

TEST(Statement, FaultsStopTheExportWithOneLine) {
    const struct {
        const char* name;
        std::string source;
        std::string message;
    } rows[] = {
        {"no title", replaced(fixture, "# Haul\n\n", ""),
         "does not begin with the title, a heading \"# <name>\""},
        {"another title", replaced(fixture, "# Haul", "# Hall"),
         "its title \"Hall\" is not the name \"Haul\" of problem.yaml"},
        {"a second title", replaced(fixture, "## Output", "# Output"),
         "has a second \"# \" heading"},
        {"no Input", replaced(fixture, "## Input", "## Entry"), "has no section \"## Input\""},
        {"no Output", replaced(fixture, "## Output", "## Result"), "has no section \"## Output\""},
        {"no file-based section", replaced(fixture, "## Files and limits", "## Files"),
         "has no section \"## Files and limits\""},
        {"no Samples", replaced(fixture, "## Samples", "## Examples"),
         "has no section \"## Samples\""},
        {"an output block missing", replaced(fixture, "```\n0 2\n```\n", ""),
         "its Samples section holds 1 code blocks, not pairs of an input and an output"},
        {"a dollar without its partner", replaced(fixture, "$n$ units", "$n units"),
         "line 3: a \"$\" without its closing \"$\" on that line"},
        {"haul.in outside the file-based section", replaced(fixture, "One line.", "Read haul.in."),
         "the exported problem.en.tex still names haul.in: keep the file-based form in "
         "\"## Files and limits\""},
        {"mathematics the HTML cannot show", replaced(fixture, "$n$ units", "$\\frac{n}{2}$ units"),
         "the mathematics \"\\frac{n}{2}\" uses \"\\frac\", which the HTML statement cannot show "
         "(known: \\le \\ge \\lt \\gt \\times \\cdot \\ldots \\,)"},
    };
    for (const auto& row : rows) {
        try {
            renderStatements(row.source, "Haul");
            // Not fatal, so the remaining rows still run after one that rendered.
            ADD_FAILURE() << row.name << ": rendered";
        } catch (const ExportError& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.name;
        }
    }
}

TEST(Statement, MathematicsAsHtml) {
    // Neighbouring letters share one italic element ("Bx"), digits stay outside it ("50x" gives
    // `50<i>x</i>`), and spaces and commas pass through. A bare ">" and `\gt` give the same
    // entity.
    const struct {
        std::string tex;
        std::string html;
    } rows[] = {
        {"n", "<i>n</i>"},
        {"Bx + Ty", "<i>Bx</i> + <i>Ty</i>"},
        {"50x + 4y \\ge n", "50<i>x</i> + 4<i>y</i> &ge; <i>n</i>"},
        {"1 \\le T < B \\le 1000", "1 &le; <i>T</i> &lt; <i>B</i> &le; 1000"},
        {"100\\,000", "100&thinsp;000"},
        {"a \\times b \\cdot c > d \\gt e \\lt f",
         "<i>a</i> &times; <i>b</i> &middot; <i>c</i> &gt; <i>d</i> &gt; <i>e</i> &lt; <i>f</i>"},
        {"1, \\ldots, n", "1, &hellip;, <i>n</i>"},
        {"x & y", "<i>x</i> &amp; <i>y</i>"},
    };
    for (const auto& row : rows) EXPECT_EQ(mathToHtml(row.tex), row.html) << row.tex;
    // The last entry is a single backslash with no command after it.
    for (const char* unknown : {"n^2", "a_i", "\\sqrt n", "\\frac{1}{2}", "\\"}) {
        EXPECT_THROW(mathToHtml(unknown), ExportError) << unknown;
    }
}

// The one source: it tells the file-based form's contestant what they need, and its exported
// forms keep none of it but the samples, which are the test set's first tests.
// The PDF's document keeps the task's own form whole: the title, every section (the files and
// limits, the samples), mathematics as TeX.
TEST(Statement, DocumentForAPdfIsTheWholeStatement) {
    const std::string document = statementDocument(fixture, "Haul");
    // `rfind` with position 0 tests for a prefix without searching the rest of the text.
    EXPECT_EQ(document.rfind("\\documentclass[11pt,a4paper]{article}\n", 0), 0u);
    for (const char* part :
         {"\\title{Haul}", "\\maketitle", "\\section*{Input}", "\\section*{Files and limits}",
          "\\texttt{haul.in}", "\\section*{Samples}", "\\begin{verbatim}\n5 10 5\n\\end{verbatim}",
          "$1 \\le n \\le 100\\,000$", "\\emph{quickly}", "\\pdftrailerid{}"}) {
        EXPECT_NE(document.find(part), std::string::npos) << part << " in\n" << document;
    }
    // 15 is the length of the expected ending: 14 characters and the line feed.
    EXPECT_EQ(document.substr(document.size() - 15), "\\end{document}\n");
    // That sentence belongs to the judges' forms; this document keeps haul.in and haul.out.
    EXPECT_EQ(document.find("The input is given on standard input."), std::string::npos);
    EXPECT_THROW(statementDocument(fixture, "Other"), ExportError);
    EXPECT_THROW(statementDocument("No title\n", "Haul"), ExportError);
}

TEST(Statement, TheRealStatement) {
    const std::string source = readFile(std::string(PACKAGE_ROOT) + "/statement/statement.md");
    // Runs from the heading to the end of the source. Without the heading, `substr` gets `npos`
    // and throws, which fails the test.
    const std::string fileForm = source.substr(source.find("## Files and limits"));
    for (const char* needed : {"`haul.in`", "`haul.out`", "CR LF"}) {
        EXPECT_NE(fileForm.find(needed), std::string::npos) << needed;
    }
    // The title is checked against problem.yaml and not a literal, so renaming the problem in just
    // one of the two files fails here.
    const std::string name =
        package::loadProblem(std::string(PACKAGE_ROOT) + "/problem.yaml").metadata.name;
    const JudgeStatements statements = renderStatements(source, name);

    EXPECT_EQ(statements.latex.rfind("\\problemname{" + name + "}\n\n", 0), 0u);
    for (const char* section : {"\\section*{Input}", "\\section*{Output}"}) {
        EXPECT_NE(statements.latex.find(section), std::string::npos) << section;
    }
    for (const std::string* text : {&statements.latex, &statements.markdown, &statements.html}) {
        for (const char* left :
             {"Samples", "Files and limits", "Time limit", "CR LF", "110 20 2"}) {
            EXPECT_EQ(text->find(left), std::string::npos) << left << " in\n" << *text;
        }
        // `unsigned char` matters: where plain `char` is signed, a byte such as 0xE2 would be -30
        // and pass the comparison.
        for (unsigned char c : *text) {
            EXPECT_LT(c, 0x80) << "only ASCII: the usual PDF fonts lack other signs";
        }
    }
    EXPECT_NE(statements.latex.find("$1 \\le n \\le 100\\,000$"), std::string::npos);
    EXPECT_NE(statements.markdown.find("$1 \\le n \\le 100\\,000$"), std::string::npos);
    EXPECT_NE(statements.markdown.find("## Input {-}\n"), std::string::npos);
    // Looks through the whole text, so the title may not return as a heading of any level.
    EXPECT_EQ(statements.markdown.find("# " + name), std::string::npos);
    EXPECT_NE(statements.html.find("<h1>" + name + "</h1>"), std::string::npos);

    const std::vector<package::TestCase> tests = package::loadTestSet(TESTSET_DIR);
    ASSERT_EQ(statements.samples.size(), 2u);
    for (std::size_t i = 0; i < statements.samples.size(); ++i) {
        // The statement's blocks end their lines with LF, so the test's input goes through
        // `lineFeedForm` first. The answer file is compared byte for byte. Samples and tests are
        // paired by index, so the samples must come first in the set, in the statement's order.
        EXPECT_EQ(statements.samples[i].input, lineFeedForm(readFile(tests[i].inputPath)));
        EXPECT_EQ(statements.samples[i].output, readFile(tests[i].answerPath));
    }
}

}  // namespace
}  // namespace haul_export
