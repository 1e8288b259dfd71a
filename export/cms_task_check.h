// What CMS's italy_yaml loader needs of a task folder, checked before the folder is written.
// The loader itself checks nothing: an input without its output ends the import in a traceback
// with half a task left in the database, and a task.yaml without time_limit or memory_limit
// imports a task without that limit. So the export refuses any task it would take wrongly.
#pragma once

#include "export/file_tree.h"

namespace haul_export {

// Throws ExportError with one line naming the first thing missing or wrong: task.yaml's keys
// (name, title, infile, outfile, positive time_limit and memory_limit, n_input, score_mode
// max, public_testcases within the tests, score_type_parameters whose groups cover every test
// once and whose points add up to total_value), input/inputI.txt and output/outputI.txt for
// every I below n_input and no other test file, check/checker as a program, and
// statement/statement.pdf.
void checkCmsTask(const FileTree& task);

}  // namespace haul_export
