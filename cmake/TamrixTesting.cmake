# One GoogleTest binary per top-level folder, which CTest runs as a few
# processes (GoogleTest's shards) rather than one process per test: starting
# a sanitized binary costs more than most of its tests.

find_package(GTest REQUIRED)

# Qt's test library gives every target that links it the absolute paths of
# the target's source and build folders as definitions, for QFINDTESTDATA,
# which these tests do not use (their fixtures are found through
# TAMRIX_TEST_DATA_DIR). Those paths would make each compilation of a window
# test differ from clone to clone, and the compiler cache miss all of them.
find_package(Qt6 REQUIRED COMPONENTS Test)
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

# The BLAS kernels every test runs with (cmake/BlasKernelForTests.cmake).
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${PROJECT_SOURCE_DIR}/cmake/BlasKernelForTests.cmake)

# The shards of each binary: a quarter of the processors this configuration
# may use (so the CPU affinity of `taskset` counts), rounded up. More shards
# spread one binary's tests over more processors; each costs a start, and
# the set-ups its tests share: on two processors the binaries alone keep
# both busy, and a second shard of each cost a sixth more.
set(TAMRIX_TEST_SHARDS "" CACHE STRING
    "Processes per test binary under CTest (empty: from the processor count)")
if(TAMRIX_TEST_SHARDS)
  set(tamrix_test_shards ${TAMRIX_TEST_SHARDS})
else()
  execute_process(COMMAND nproc OUTPUT_VARIABLE tamrix_processors
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT tamrix_processors MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT tamrix_processors QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  math(EXPR tamrix_test_shards "(${tamrix_processors} + 3) / 4")
endif()
# Each of those runs shards of its own side by side (scripts/run-shards), so
# that every binary runs as at least TAMRIX_TEST_LEAST_SHARDS processes:
# many tests wait (on a timer, a peer, a child, a window), and where CTest
# runs no more tests than there are processors the others' shards fill the
# time a waiting one leaves: on two processors the unit tests took two
# thirds of the time they took with one process a binary.
set(TAMRIX_TEST_LEAST_SHARDS 4 CACHE STRING "Fewest processes that run each test binary's tests under CTest")
math(EXPR tamrix_test_side_by_side "(${TAMRIX_TEST_LEAST_SHARDS} + ${tamrix_test_shards} - 1) / ${tamrix_test_shards}")
math(EXPR tamrix_test_total_shards "${tamrix_test_shards} * ${tamrix_test_side_by_side}")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The test binaries' own files compile without optimisation in the dev and
# debug builds: they are most of a cold build, and optimising them under the
# sanitizers takes more than twice as long, while the engine they test keeps
# the preset's flags.
option(TAMRIX_OPTIMIZE_TEST_CODE "Compile the test binaries' own files with the build's optimisation" OFF)
if(TAMRIX_OPTIMIZE_TEST_CODE)
  set(TAMRIX_TEST_CODE_OPTIONS "")
else()
  set(TAMRIX_TEST_CODE_OPTIONS "$<$<CONFIG:Dev>:-O0>")
endif()

# A shard that runs longer than this fails, so a test that hangs cannot hold
# the run; its last "[ RUN      ]" line names it.
set(TAMRIX_TEST_SHARD_TIMEOUT 600 CACHE STRING "Seconds a shard of a test binary may run")

# The test binaries' files compile in bigger unity groups than the engine's:
# at -O0 most of a test file's time is reading and instantiating the headers
# it shares with the others (GoogleTest's above all), which a group does
# once, and little is left to spread over more processors.
set(TAMRIX_TEST_UNITY_GROUP_SIZE 8 CACHE STRING
    "Fewest files of a test binary's unity group on average; groups hold up to twice as many")

# The declaration behind TAMRIX_TEST_DATA_DIR, seen by every test file: from
# the precompiled header when there is one, otherwise included first.
set(TAMRIX_TEST_DATA_DIR_HEADER platform/testing/test_data_dir.h)

# tamrix_add_test_binary(<name> SOURCES <files...> [LIBRARIES <libs...>] [OWN_PRECOMPILED_HEADERS])
# OWN_PRECOMPILED_HEADERS: the binary compiles with other flags than the test
# support (Qt's definitions, and the position-independent code Qt asks for),
# those of tamrix_window_test_support, and shares its precompiled header, which
# holds the Qt headers of the windows besides the test support's.
# More sources may follow with target_sources in the same CMakeLists.txt; the
# binary's unity groups are made at the end of it.
function(tamrix_add_test_binary name)
  cmake_parse_arguments(ARG "OWN_PRECOMPILED_HEADERS" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tamrix_test_support tamrix_engine
                        GTest::gmock ${ARG_LIBRARIES})
  # The fixture folder's path is compiled into one small generated file, so
  # the test files stay the same in every clone for the compiler cache.
  set(data_dir_source "${CMAKE_CURRENT_BINARY_DIR}/${name}_data_dir.cpp")
  file(CONFIGURE OUTPUT "${data_dir_source}" @ONLY CONTENT
"// Generated by the build: the fixture folder of ${name}.
#include \"${TAMRIX_TEST_DATA_DIR_HEADER}\"

const char* tamrixTestDataDirectory() { return \"${CMAKE_CURRENT_SOURCE_DIR}/data\"; }
const char* tamrixTestSourceRoot() { return \"${PROJECT_SOURCE_DIR}\"; }
const char* tamrixTestBuildRoot() { return \"${PROJECT_BINARY_DIR}\"; }
")
  target_sources(${name} PRIVATE "${data_dir_source}")
  set_source_files_properties("${data_dir_source}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_compile_definitions(${name} PRIVATE
    "TAMRIX_TEST_DATA_DIR=std::string(::tamrixTestDataDirectory()) + \"\"")
  # Every test binary compiles with the flags of the test support library, so
  # they all share its precompiled GoogleTest and standard headers; the
  # window tests share the window test support's.
  if(TAMRIX_PRECOMPILED_HEADERS AND ARG_OWN_PRECOMPILED_HEADERS)
    tamrix_reuse_precompiled_headers(${name} tamrix_window_test_support)
  elseif(TAMRIX_PRECOMPILED_HEADERS)
    tamrix_reuse_precompiled_headers(${name} tamrix_test_support)
  else()
    target_compile_options(${name} PRIVATE -include ${TAMRIX_TEST_DATA_DIR_HEADER})
  endif()
  tamrix_add_test_shards(${name})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tamrix_unity_build [[${name}]]
                 GROUP_SIZE [[${TAMRIX_TEST_UNITY_GROUP_SIZE}]])")
endfunction()

# tamrix_add_test_shards(<test binary>)
# The binary's CTest tests <binary>.<i>of<n>: part i of n, each running every
# n-th test in one process, or its shards side by side, each in a process of
# its own. A failing shard's output holds GoogleTest's lines of every test it
# ran, the failing ones with their messages and, at the end, their full
# names. The parts start before the program suite's tests (their COST is
# higher), which are shorter and fill the processors at the end.
function(tamrix_add_test_shards name)
  math(EXPR last "${tamrix_test_shards} - 1")
  # The side-by-side shards are stopped a little before CTest's time, so
  # that their output shows where each one was.
  math(EXPR seconds "${TAMRIX_TEST_SHARD_TIMEOUT} * 19 / 20")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${name}.${number}of${tamrix_test_shards})
    if(tamrix_test_side_by_side EQUAL 1)
      add_test(NAME ${test} COMMAND ${name})
      set_tests_properties(${test} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${tamrix_test_shards};GTEST_SHARD_INDEX=${index}")
    else()
      math(EXPR first "${index} * ${tamrix_test_side_by_side}")
      add_test(NAME ${test}
               COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/run-shards
                       --total ${tamrix_test_total_shards} --first ${first} --count ${tamrix_test_side_by_side}
                       --seconds ${seconds} $<TARGET_FILE:${name}>)
    endif()
    set_tests_properties(${test} PROPERTIES TIMEOUT ${TAMRIX_TEST_SHARD_TIMEOUT} COST 100 LABELS unit)
  endforeach()
endfunction()

# tamrix_test_folder(<test binary> <macro> <folder>)
# Names a folder of the source or the build tree, such as a fuzz corpus or
# where a library the tests load is built, in a test binary's files as <macro>,
# without writing the clone's path into their compile commands. Like
# TAMRIX_TEST_DATA_DIR, <macro> is a std::string that a string literal right
# after it extends: MACRO "/file" names a file in the folder.
function(tamrix_test_folder target macro folder)
  cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${folder}" NORMALIZE in_build)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${folder}" NORMALIZE in_tree)
  if(in_build)
    set(root "::tamrixTestBuildRoot()")
    file(RELATIVE_PATH relative "${PROJECT_BINARY_DIR}" "${folder}")
  elseif(in_tree)
    set(root "::tamrixTestSourceRoot()")
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${folder}")
  else()
    message(FATAL_ERROR "tamrix_test_folder: ${folder} is outside the source and build trees")
  endif()
  target_compile_definitions(${target} PRIVATE
    "${macro}=std::string(${root}) + \"/${relative}\"")
endfunction()

# tamrix_test_target_file(<test binary> <macro> <target>...)
# Names the file another target of the build makes (a library or program
# the tests copy or load) as <macro>, a std::string like the folders of
# tamrix_test_folder, again without the clone's path in the compile
# commands. With several pairs: <macro> <target> <macro> <target>...
function(tamrix_test_target_file target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs macro file_target)
    target_compile_definitions(${target} PRIVATE
      "${macro}=std::string(::tamrixTestBuildRoot()) + \"/$<PATH:RELATIVE_PATH,$<TARGET_FILE:${file_target}>,${PROJECT_BINARY_DIR}>\"")
  endwhile()
endfunction()

# tamrix_pin_test_fonts(<test binary>)
# The binary's tests see only the fonts the build installs, through the
# pinned Fontconfig file of the test support (which the window tests also set
# for themselves), so that text measurements and rendered pictures are the
# same on every machine.
function(tamrix_pin_test_fonts name)
  math(EXPR last "${tamrix_test_shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set_property(TEST ${name}.${number}of${tamrix_test_shards} APPEND PROPERTY
      ENVIRONMENT "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/platform/testing/fonts.conf")
  endforeach()
endfunction()
