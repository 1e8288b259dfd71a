// The plain text of a heading: its words without the marks around them, code spans as written.
#include "markdown/plain_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace markdown {
namespace {

// Lets unique_ptr release a cmark tree. cmark_node_free on the root frees its children as well, so
// a heading taken from the document must not be freed or used after it.
struct NodeFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

TEST(PlainText, AHeadingReadsAsItsWords) {
    const struct {
        const char* markdown;
        const char* text;
    } rows[] = {
        {"## Samples\n", "Samples"},
        {"## *Files* and **limits**\n", "Files and limits"},
        {"## The file `haul.in`\n", "The file haul.in"},
        {"## [Input](#input) format\n", "Input format"},
        {"## A \\$ sign and &amp;\n", "A $ sign and &"},
        {"Setext\nheading\n===\n", "Setext heading"},
        {"Hard\\\nbreak\n---\n", "Hard break"},
        {"##\n", ""},
    };
    // Each source holds a single block, so the document's first child is the heading under test. A
    // bare "##" still makes a heading, one without children, whose text is empty.
    for (const auto& row : rows) {
        const std::string source = row.markdown;
        const std::unique_ptr<cmark_node, NodeFree> document(
            cmark_parse_document(source.data(), source.size(), CMARK_OPT_DEFAULT));
        cmark_node* heading = cmark_node_first_child(document.get());
        // ASSERT, not EXPECT: it leaves the test before plainText is handed a null node.
        ASSERT_NE(heading, nullptr) << row.markdown;
        EXPECT_EQ(plainText(heading), row.text) << row.markdown;
    }
}

}  // namespace
}  // namespace markdown
