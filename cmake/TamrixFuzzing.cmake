# Fuzz targets of the readers of outside bytes. Each target is one source
# that defines LLVMFuzzerTestOneInput, with a corpus folder beside it.
#
# In the test build (the dev preset) a replay driver runs the target over
# its checked-in corpus as a CTest test, under the sanitizers of that build.
# Under TAMRIX_FUZZ (the fuzz preset: clang with libFuzzer) the target is a
# libFuzzer program, and its CTest test searches from the corpus for
# TAMRIX_FUZZ_SECONDS, keeping what it finds in the build tree.

option(TAMRIX_FUZZ "Build the fuzz targets as libFuzzer programs (clang)" OFF)
set(TAMRIX_FUZZ_SECONDS 60 CACHE STRING "How long each fuzz test searches in the fuzz build")

if(TAMRIX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TAMRIX_FUZZ needs clang and its libFuzzer")
endif()

set(TAMRIX_FUZZ_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/testing)
if(TAMRIX_BUILD_TESTS OR TAMRIX_FUZZ)
  add_library(tamrix_fuzz_support STATIC ${TAMRIX_FUZZ_SUPPORT_DIR}/fuzz_support.cpp)
  target_link_libraries(tamrix_fuzz_support PUBLIC tamrix_engine)
  if(NOT TAMRIX_FUZZ)
    add_library(tamrix_fuzz_replay OBJECT ${TAMRIX_FUZZ_SUPPORT_DIR}/fuzz_replay_main.cpp)
    target_link_libraries(tamrix_fuzz_replay PUBLIC tamrix_fuzz_support)
  endif()
endif()

# tamrix_add_fuzz_target(<target> TEST <test name> SOURCE <file> CORPUS <folder>)
function(tamrix_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "TEST;SOURCE;CORPUS" "" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  add_executable(${name} ${ARG_SOURCE})
  set_property(GLOBAL APPEND PROPERTY TAMRIX_FUZZ_TARGETS ${name})
  if(TAMRIX_FUZZ)
    target_link_libraries(${name} PRIVATE tamrix_fuzz_support)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}_found)
    file(MAKE_DIRECTORY ${found})
    add_test(NAME ${ARG_TEST}
             COMMAND ${name} -max_total_time=${TAMRIX_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                     ${found} ${corpus})
    math(EXPR limit "${TAMRIX_FUZZ_SECONDS} + 120")
    set_tests_properties(${ARG_TEST} PROPERTIES TIMEOUT ${limit})
  else()
    target_link_libraries(${name} PRIVATE tamrix_fuzz_replay)
    add_test(NAME ${ARG_TEST} COMMAND ${name} ${corpus})
    set_tests_properties(${ARG_TEST} PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# tamrix_fuzz_targets_all(): the target fuzz_targets builds every fuzz target
# and nothing else (the fuzz build needs neither the program nor its windows).
function(tamrix_fuzz_targets_all)
  get_property(targets GLOBAL PROPERTY TAMRIX_FUZZ_TARGETS)
  add_custom_target(fuzz_targets)
  if(targets)
    add_dependencies(fuzz_targets ${targets})
  endif()
endfunction()
