// The plain text of a cmark node.
#include "markdown/plain_text.h"

namespace markdown {

std::string plainText(cmark_node* node) {
    std::string text;
    cmark_iter* iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* current = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(current);
        if (event != CMARK_EVENT_ENTER) continue;
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE) {
            text += cmark_node_get_literal(current);
        } else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) {
            // A heading written over two lines reads as one line of words.
            text += ' ';
        }
    }
    cmark_iter_free(iter);
    return text;
}

}  // namespace markdown
