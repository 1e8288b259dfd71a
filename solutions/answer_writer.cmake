# The answer writer: the one solution that solutions/submissions.yaml permits exactly [AC]. It
# writes the jury answers of the test set, and the checker's tests judge the others beside it.
# Read at configure time, before any folder, so that no folder depends on the order they are
# added in. The build reads each declaration's "permitted: [...]" line, the form the file uses;
# a declaration written otherwise, or no single solution permitted exactly [AC], stops the
# configuration with the reason. testset_content_test checks that the runner's reading of the
# declarations (package/declarations.h) names the same solution.
#
# As a script, for its test: cmake -DSUBMISSIONS=FILE -P answer_writer.cmake prints the writer.
if(CMAKE_SCRIPT_MODE_FILE)
  set(submissions_file "${SUBMISSIONS}")
else()
  set(submissions_file "${PROJECT_SOURCE_DIR}/solutions/submissions.yaml")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${submissions_file}")
endif()
file(STRINGS "${submissions_file}" submissions_lines)

set(declared_solutions "")
set(exactly_accepted "")
set(solution "")
foreach(line IN LISTS submissions_lines)
  if(line MATCHES "^([A-Za-z0-9_]+):[ ]*$")
    set(solution "${CMAKE_MATCH_1}")
    list(APPEND declared_solutions "${solution}")
    set(permitted_of_${solution} "")
  elseif(solution AND line MATCHES "^[ ]+permitted:[ ]*\\[([^]]*)\\][ ]*$")
    string(REPLACE " " "" permitted "${CMAKE_MATCH_1}")
    set(permitted_of_${solution} "${permitted}")
    if(permitted STREQUAL "AC")
      list(APPEND exactly_accepted "${solution}")
    endif()
  endif()
endforeach()

foreach(solution IN LISTS declared_solutions)
  if(permitted_of_${solution} STREQUAL "")
    message(FATAL_ERROR "${submissions_file}: ${solution}: the build reads what a solution is "
                        "permitted only as one line \"permitted: [...]\"")
  endif()
endforeach()
list(LENGTH exactly_accepted accepted_count)
if(NOT accepted_count EQUAL 1)
  list(JOIN exactly_accepted ", " named)
  message(FATAL_ERROR "${submissions_file}: ${accepted_count} solutions are permitted exactly [AC] "
                      "(${named}); the test set's answers need one to write them")
endif()
set(HAUL_ANSWER_WRITER "${exactly_accepted}")
if(CMAKE_SCRIPT_MODE_FILE)
  message("${HAUL_ANSWER_WRITER}")
endif()
