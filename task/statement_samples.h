// The samples of the task's statement, read from its Markdown by cmark: the code blocks of the
// section "## Samples", in order, a sample's input followed by its output. The runner's and the
// test set's check that the samples are the first tests read them here.
#pragma once

#include <string>
#include <vector>

namespace task {

// The title of the section that holds the samples (a level-2 heading).
inline constexpr const char* samplesSection = "Samples";

// The code blocks (fenced or indented) between the heading "## Samples" and the next heading of
// level 1 or 2, each as cmark gives it: its lines with LF ends. Empty when there is no such
// section.
std::vector<std::string> statementSampleBlocks(const std::string& statementText);

}  // namespace task
