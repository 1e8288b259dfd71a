# Builds the validator with the reader for Windows by a cross compiler, so that the reader's
# Windows branches (the console colouring of the verdict word, binary standard streams) compile,
# warning-free, as a judge on Windows would build them. They are built, not run.
# cmake -DCXX=x86_64-w64-mingw32-g++-posix -DROOT=<package> -DREADER_DIR=<reader folder>
#       -DREADER_SOURCES="a.cpp;b.cpp" -DOUTPUT=<validator.exe> -P windows_build.cmake
if(NOT CXX OR NOT EXISTS "${CXX}")
  message(FATAL_ERROR "no cross compiler for Windows (${CXX}); "
                      "scripts/install_deps.sh --for-tests installs g++-mingw-w64-x86-64-posix")
endif()
set(sources "${ROOT}/validator/main.cpp")
foreach(source IN LISTS READER_SOURCES)
  list(APPEND sources "${READER_DIR}/${source}")
endforeach()
execute_process(
  COMMAND "${CXX}" -std=c++17 -O2 -Wall -Wextra -Werror -static "-I${ROOT}" -o "${OUTPUT}"
          ${sources}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the Windows build of the validator failed:\n${errors}")
endif()
