# Run as a script (cmake -DCLANG=clang++ -DSOURCE_DIR=... -P): every source
# file whose constants are worked out as it compiles (a consteval function,
# a static_assert over a call) passes clang's front end. The test build is
# GCC's, whose constant evaluation allows some thirty times the steps of
# clang's (about a million by default); a check over a table that GCC takes
# could stop the fuzzing build, which only clang makes. Files of ui/ and gui/
# folders are left out (they need Qt's headers and hold no such tables), and
# so are the tests, which the fuzzing build does not compile.
# With -DSELF_TEST=ON -DSCRATCH_DIR=..., the check runs on a scratch tree
# whose one file takes more steps than clang allows, and must fail there.

if(SELF_TEST)
  set(root "${SCRATCH_DIR}/constant_tables_self_test")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/table.cpp"
       "consteval int countOdd() {\n  int n = 0;\n  for (int i = 0; i < 3000000; ++i) n += i & 1;\n"
       "  return n;\n}\nstatic_assert(countOdd() > 0, \"a long walk\");\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCLANG=${CLANG} -DSOURCE_DIR=${root}
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT failed OR NOT output MATCHES "table\\.cpp")
    message(FATAL_ERROR "the check passed a table that clang cannot evaluate:\n${output}")
  endif()
  return()
endif()

file(GLOB_RECURSE candidates RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(checked 0)
set(refused "")
foreach(file IN LISTS candidates)
  if(file MATCHES "^(build|\\.)" OR file MATCHES "(^|/)(ui|gui|tests)/")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" constant_lines REGEX "consteval|static_assert\\([A-Za-z_:]+\\(")
  if(NOT constant_lines)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  execute_process(COMMAND ${CLANG} -x c++ -std=c++20 -fsyntax-only -I${SOURCE_DIR} ${SOURCE_DIR}/${file}
                  RESULT_VARIABLE failed ERROR_VARIABLE errors OUTPUT_QUIET)
  if(failed)
    string(APPEND refused "${file}:\n${errors}\n")
  endif()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no file with tables worked out as it compiles under ${SOURCE_DIR}")
endif()
if(refused)
  message(FATAL_ERROR "clang refuses the constant tables of:\n${refused}")
endif()
message(STATUS "clang takes the constant tables of ${checked} files")
