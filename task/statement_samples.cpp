// Reading the statement's samples with cmark.
#include "task/statement_samples.h"

#include <cmark.h>

#include <memory>

#include "markdown/plain_text.h"

namespace task {
namespace {

// Lets unique_ptr release the tree through cmark. Freeing the document node frees its descendants
// too, so only the root may be owned this way.
struct NodeFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

}  // namespace

std::vector<std::string> statementSampleBlocks(const std::string& statementText) {
    const std::unique_ptr<cmark_node, NodeFree> document(
        cmark_parse_document(statementText.data(), statementText.size(), CMARK_OPT_DEFAULT));
    std::vector<std::string> blocks;
    bool inSamples = false;
    // Walks only the document's direct children, so a code block nested in a list or a quote is
    // not collected.
    for (cmark_node* node = cmark_node_first_child(document.get()); node != nullptr;
         node = cmark_node_next(node)) {
        const cmark_node_type type = cmark_node_get_type(node);
        // A level-3 heading falls through and leaves the section open.
        if (type == CMARK_NODE_HEADING && cmark_node_get_heading_level(node) <= 2) {
            inSamples = cmark_node_get_heading_level(node) == 2 &&
                        markdown::plainText(node) == samplesSection;
        } else if (inSamples && type == CMARK_NODE_CODE_BLOCK) {
            // Copies the text, which belongs to the node and goes when the tree is freed.
            blocks.push_back(cmark_node_get_literal(node));
        }
    }
    return blocks;
}

}  // namespace task
