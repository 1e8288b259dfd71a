# Builds the test set anew into an empty directory and compares its sums with the
# committed ones: the same inputs give byte-identical tests and answers.
# cmake -DPLAN=... -DMANUAL_DIR=... -DGENERATOR=... -DANSWER_WRITER_OF=... -DSUBMISSIONS=...
#       -DSOLUTIONS_DIR=... -DOUTPUT_DIR=...
#       -DLIST_SUMS=list_sums.sh -DSUMS=sha256sums.txt -P check_regeneration.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DPLAN=${PLAN} -DMANUAL_DIR=${MANUAL_DIR} -DGENERATOR=${GENERATOR}
          -DANSWER_WRITER_OF=${ANSWER_WRITER_OF} -DSUBMISSIONS=${SUBMISSIONS}
          -DSOLUTIONS_DIR=${SOLUTIONS_DIR} -DOUTPUT_DIR=${OUTPUT_DIR}
          -P "${CMAKE_CURRENT_LIST_DIR}/make_testset.cmake"
  RESULT_VARIABLE make_result)
if(NOT make_result EQUAL 0)
  message(FATAL_ERROR "regenerating the test set failed")
endif()
execute_process(COMMAND sh "${LIST_SUMS}" "${OUTPUT_DIR}"
                OUTPUT_VARIABLE fresh_sums RESULT_VARIABLE list_result)
file(READ "${SUMS}" committed_sums)
if(NOT list_result EQUAL 0 OR NOT fresh_sums STREQUAL committed_sums)
  file(WRITE "${OUTPUT_DIR}.sums" "${fresh_sums}")
  execute_process(COMMAND diff -u "${SUMS}" "${OUTPUT_DIR}.sums")
  message(FATAL_ERROR "the regenerated test set differs from ${SUMS}")
endif()
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(REMOVE "${OUTPUT_DIR}.sums")
