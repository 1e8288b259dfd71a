// CMS's task layout, as its italy_yaml loader reads it, for a Batch task in the task's own
// form: the solution reads haul.in and writes haul.out, the tests keep their own bytes.
//   task.yaml                 name, title, n_input, time_limit, memory_limit, infile, outfile,
//                             public_testcases (the samples), primary_language, tokens off,
//                             score_mode max, the samples a group worth 0 and the other tests
//                             one worth total_value
//   input/inputN.txt          test N + 1 of the package, its bytes as they are (CR LF kept)
//   output/outputN.txt        its answer
//   check/checker             our checker behind export/judge_side/cms_checker_entry.cpp,
//                             compiled here (CMS runs a built checker)
//   statement/statement.pdf   the whole statement, rendered by pdflatex
// CMS does not load jury solutions, so none are exported. The tree is checked as CMS's loader
// needs it (export/cms_task_check.h) before it is returned.
#pragma once

#include "export/formats.h"
#include "export/material.h"

namespace haul_export {

FormatTree writeCms(const ExportMaterial& material);

}  // namespace haul_export
