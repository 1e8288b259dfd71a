# Builds the test set from the plan: NNN.in, NNN.ans and manifest.tsv in OUTPUT_DIR.
#
# cmake -DPLAN=plan.txt -DMANUAL_DIR=manual -DGENERATOR=generator -DSOLVER=haul_scan
#       -DOUTPUT_DIR=dir -P make_testset.cmake
# A plan line is "manual FILE" (a hand-written test, copied byte for byte) or
# "gen ARGUMENTS..." (the generator's output for those arguments); empty lines and lines
# starting with # make no test. Each answer is what SOLVER writes for the test (a NAME.py is
# run with python3). Instead of SOLVER, -DANSWER_WRITER_OF=declared_answer_writer
# -DSUBMISSIONS=submissions.yaml -DSOLUTIONS_DIR=dir name it from the declarations.
# manifest.tsv is written last, so it exists only after a complete run.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOLVER AND DEFINED ANSWER_WRITER_OF)
  execute_process(COMMAND "${ANSWER_WRITER_OF}" "${SUBMISSIONS}" "${SOLUTIONS_DIR}"
                  OUTPUT_VARIABLE SOLVER ERROR_VARIABLE why RESULT_VARIABLE named
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT named EQUAL 0)
    string(STRIP "${why}" why)
    message(FATAL_ERROR "${why}")
  endif()
endif()
foreach(variable PLAN MANUAL_DIR GENERATOR SOLVER OUTPUT_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make_testset: ${variable} is not set")
  endif()
endforeach()
set(solver_command "${SOLVER}")
if(SOLVER MATCHES "[.]py$")
  set(solver_command python3 "${SOLVER}")
endif()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(REMOVE "${OUTPUT_DIR}/manifest.tsv")
# Tests of an older, longer plan must not survive.
file(GLOB stale_tests "${OUTPUT_DIR}/[0-9][0-9][0-9].in" "${OUTPUT_DIR}/[0-9][0-9][0-9].ans")
if(stale_tests)
  file(REMOVE ${stale_tests})
endif()

file(READ "${PLAN}" plan_text)
# The plan is split into lines through a CMake list, where these bytes have a meaning.
if(plan_text MATCHES "[][;\\]")
  message(FATAL_ERROR "make_testset: ${PLAN} holds one of the bytes ; [ ] \\")
endif()
string(REPLACE "\n" ";" plan_lines "${plan_text}")

set(work_dir "${OUTPUT_DIR}/answer_work")
file(REMOVE_RECURSE "${work_dir}")
file(MAKE_DIRECTORY "${work_dir}")

# Ends the run at a bad plan line; the tests made so far stay, without a manifest.
function(fail_at where text)
  file(REMOVE_RECURSE "${work_dir}")
  message(FATAL_ERROR "make_testset: ${where}: ${text}")
endfunction()

set(manifest "")
set(test_number 0)
set(line_number 0)
foreach(line IN LISTS plan_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^[ \t]*$" OR line MATCHES "^#")
    continue()
  endif()
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  list(POP_FRONT words kind)
  set(where "${PLAN}:${line_number}")

  math(EXPR test_number "${test_number} + 1")
  if(test_number GREATER 999)
    fail_at("${where}" "more than 999 tests")
  endif()
  string(LENGTH "${test_number}" digits)
  if(digits EQUAL 1)
    set(name "00${test_number}")
  elseif(digits EQUAL 2)
    set(name "0${test_number}")
  else()
    set(name "${test_number}")
  endif()
  set(test_file "${OUTPUT_DIR}/${name}.in")

  if(kind STREQUAL "manual")
    list(LENGTH words count)
    if(NOT count EQUAL 1)
      fail_at("${where}" "manual takes one file name")
    endif()
    if(NOT EXISTS "${MANUAL_DIR}/${words}")
      fail_at("${where}" "no file ${MANUAL_DIR}/${words}")
    endif()
    file(COPY_FILE "${MANUAL_DIR}/${words}" "${test_file}")
  elseif(kind STREQUAL "gen")
    execute_process(COMMAND "${GENERATOR}" ${words}
                    OUTPUT_FILE "${test_file}"
                    ERROR_VARIABLE generator_error
                    RESULT_VARIABLE generator_result)
    if(NOT generator_result EQUAL 0)
      string(STRIP "${generator_error}" generator_error)
      fail_at("${where}" "${generator_error}")
    endif()
  else()
    fail_at("${where}" "a line starts with manual, gen or #")
  endif()

  file(COPY_FILE "${test_file}" "${work_dir}/haul.in")
  file(REMOVE "${work_dir}/haul.out")
  execute_process(COMMAND ${solver_command} WORKING_DIRECTORY "${work_dir}"
                  RESULT_VARIABLE solver_result)
  if(NOT solver_result EQUAL 0 OR NOT EXISTS "${work_dir}/haul.out")
    fail_at("${where}" "${SOLVER} wrote no answer (${solver_result})")
  endif()
  file(COPY_FILE "${work_dir}/haul.out" "${OUTPUT_DIR}/${name}.ans")

  string(APPEND manifest "${name}\t${line}\n")
endforeach()

file(REMOVE_RECURSE "${work_dir}")
file(WRITE "${OUTPUT_DIR}/manifest.tsv" "${manifest}")
