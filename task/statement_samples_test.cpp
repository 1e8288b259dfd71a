// Reading the statement's samples: the code blocks of the section "## Samples" alone, in order,
// however Markdown writes them.
#include "task/statement_samples.h"

#include <gtest/gtest.h>

namespace task {
namespace {

// Runs statementSampleBlocks on small Markdown texts and compares the blocks it returns, contents
// and order alike. The rows vary how a block is written, where the section begins and ends, and
// what happens when there is no such section.
TEST(StatementSamples, ReadsTheCodeBlocksOfTheSamplesSectionAlone) {
    struct Row {
        const char* name;
        std::string statement;
        std::vector<std::string> blocks;
    };
    // Each expected block keeps its final LF but neither its fences nor its indentation. In the
    // row with four backticks, the inner line of three is too short to close the block and so is
    // content. The row with "### One" shows that a deeper heading leaves the section open.
    const Row rows[] = {
        {"fenced blocks",
         "# T\n## Samples\n```\n58 20 2\n```\ntext\n```\n1 2\n```\n",
         {"58 20 2\n", "1 2\n"}},
        {"tilde fences and an indented block",
         "## Samples\n~~~\n5 10 3\n~~~\n\n    1 1\n",
         {"5 10 3\n", "1 1\n"}},
        {"a fence indented by a space", "## Samples\n ```\n5 10 3\n ```\n", {"5 10 3\n"}},
        {"a fence longer than three", "## Samples\n````\n```\n````\n", {"```\n"}},
        {"the next section ends it", "## Samples\n```\na\n```\n## Notes\n```\nb\n```\n", {"a\n"}},
        {"a subsection does not",
         "## Samples\n```\na\n```\n### One\n```\nb\n```\n",
         {"a\n", "b\n"}},
        {"blocks before it are not samples",
         "## Input\n```\nx\n```\n## Samples\n```\na\n```\n",
         {"a\n"}},
        {"an info string is left out", "## Samples\n```text\na\n```\n", {"a\n"}},
        {"a heading in a block is text", "## Samples\n```\n## Notes\n```\n", {"## Notes\n"}},
        {"no samples section", "# T\n```\na\n```\n", {}},
        {"another title", "## Sample\n```\na\n```\n", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(statementSampleBlocks(row.statement), row.blocks) << row.name;
}

}  // namespace
}  // namespace task
