// The solution description as slides: each section one frame with its heading, mathematics as
// TeX, and the faults of a source named in one line; the real description renders.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "export/export_error.h"
#include "export/statement.h"

namespace haul_export {
namespace {

// Turning an ExportError into text lets one table hold both good output and faults, compared by
// the same equality. Any other exception escapes and fails the test.
std::string slidesOrError(const std::string& source) {
    try {
        return solutionSlides(source, "Haul");
    } catch (const ExportError& error) {
        return std::string("error: ") + error.what();
    }
}

TEST(SolutionSlides, EachSectionIsOneFrame) {
    struct Row {
        const char* name;
        const char* source;
        const char* expected;
    };
    // The first row pins the exact LaTeX, including the blank line between frames and the single
    // newline at the end. The other rows each break one rule; the lone dollar sits on the fifth
    // line of its source, counting from one and including blank lines.
    const Row rows[] = {
        {"two sections, mathematics and a list",
         "# Haul\n\n## The *idea*\n\nTry $x \\le q + 1$ and $\\{0, 1\\}$.\n\n"
         "## Traps\n\n- one\n- two `a_b`\n",
         "\\begin{frame}[fragile]\n\\frametitle{\\problemtitle{} -- The \\emph{idea}}\n"
         "Try $x \\le q + 1$ and $\\{0, 1\\}$.\n\\end{frame}\n\n"
         "\\begin{frame}[fragile]\n\\frametitle{\\problemtitle{} -- Traps}\n"
         "\\begin{itemize}\n\\item one\n\n\\item two \\texttt{a\\_b}\n\n\\end{itemize}\n"
         "\\end{frame}\n"},
        {"no title", "## A\n\nText.\n",
         "error: does not begin with the title, a heading \"# <name>\""},
        {"another title", "# Hauling\n\n## A\n",
         "error: its title \"Hauling\" is not the name \"Haul\" of problem.yaml"},
        {"text before the first section", "# Haul\n\nIntro.\n\n## A\n",
         "error: has text between the title and its first section \"## ...\", which no slide "
         "holds"},
        {"no section", "# Haul\n", "error: has no section \"## ...\""},
        {"a second title", "# Haul\n\n## A\n\n# Haul\n", "error: has a second \"# \" heading"},
        {"a lone dollar", "# Haul\n\n## A\n\nCosts $5.\n",
         "error: line 5: a \"$\" without its closing \"$\" on that line"},
    };
    // EXPECT_EQ goes on after a mismatch, so one run reports each failing row by its name.
    for (const Row& row : rows) EXPECT_EQ(slidesOrError(row.source), row.expected) << row.name;
}

TEST(SolutionSlides, ThePackagesDescriptionRenders) {
    std::ifstream file(std::string(PACKAGE_ROOT) + "/statement/solution.md", std::ios::binary);
    // The assertion ends the test here, because an unopened file would otherwise be rendered as an
    // empty source and fail with a misleading error about the title.
    ASSERT_TRUE(file) << "the package has no statement/solution.md";
    std::ostringstream source;
    source << file.rdbuf();
    const std::string slides = solutionSlides(source.str(), "Haul");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(slides.rfind("\\begin{frame}", 0), 0u);
    EXPECT_EQ(slides.find('$' + std::string("HaulMath")), std::string::npos);
    // A placeholder left in the output would mean that a formula was taken out of the source and
    // not put back.
    EXPECT_EQ(slides.find("HaulMath"), std::string::npos);
}

}  // namespace
}  // namespace haul_export
