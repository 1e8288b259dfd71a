// What cmark's tree of a Markdown text says as plain text, for the readers of the statement (its
// samples, its export to the judges' formats), which find sections by their headings.
#pragma once

#include <cmark.h>

#include <string>

namespace markdown {

// The text of a node's inline content as a reader sees it: its text and code spans in order,
// without the marks of emphasis, links or code; a line break within it is a space.
std::string plainText(cmark_node* node);

}  // namespace markdown
