# The answer writer's choice from declarations, one case a row: the declarations, then what
# answer_writer.cmake prints (the writer, or its whole error).
# cmake -DWORK_DIR=DIR -DMODULE=answer_writer.cmake -P answer_writer_test.cmake
set(cases
  "one exactly [AC]" "a:\n  permitted: [AC]\nb:\n  permitted: [AC, WA]\n  required: [WA]\n" "a"
  "spaces in the list" "b:\n  permitted: [ AC, TLE ]\na:\n  permitted: [ AC ]\n" "a"
  "none" "b:\n  permitted: [AC, WA]\n" "0 solutions are permitted exactly [AC] ()"
  "two" "a:\n  permitted: [AC]\nb:\n  permitted: [AC]\n" "2 solutions are permitted exactly [AC] (a, b)"
  "a block list" "a:\n  permitted:\n    - AC\n" "a: the build reads what a solution is permitted only as one line \"permitted: [...]\""
)
set(failures 0)
list(LENGTH cases length)
math(EXPR last "${length} - 1")
foreach(at RANGE 0 ${last} 3)
  math(EXPR text_at "${at} + 1")
  math(EXPR expected_at "${at} + 2")
  list(GET cases ${at} name)
  list(GET cases ${text_at} text)
  list(GET cases ${expected_at} expected)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE "${WORK_DIR}/submissions.yaml" "${text}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSUBMISSIONS=${WORK_DIR}/submissions.yaml
                          -P "${MODULE}"
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  string(REGEX REPLACE "[ \n]+" " " said "${errors}")
  string(STRIP "${said}" said)
  if(expected MATCHES " ")
    if(result EQUAL 0 OR NOT said MATCHES "submissions.yaml: ")
      message(SEND_ERROR "${name}: expected the error \"${expected}\", got (${result}) ${said}")
      math(EXPR failures "${failures} + 1")
    else()
      string(FIND "${said}" "${expected}" found)
      if(found EQUAL -1)
        message(SEND_ERROR "${name}: expected the error \"${expected}\", got ${said}")
        math(EXPR failures "${failures} + 1")
      endif()
    endif()
  elseif(NOT result EQUAL 0 OR NOT said STREQUAL expected)
    message(SEND_ERROR "${name}: expected ${expected}, got (${result}) ${said}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the answer writer's choice failed")
endif()
