# Fuzz targets of the readers of outside bytes. Each target is one source
# that defines LLVMFuzzerTestOneInput, with a corpus folder beside it.
#
# In the test build (the dev preset) the targets of one fuzz/ folder are
# compiled into one replay program, each with its entry point renamed to
# tamrix_fuzz_entry_<target>, and one CTest test runs every target of the
# folder over its checked-in corpus in turn, under the sanitizers of that
# build: one process start and one leak check for the folder, not one for
# each target. The targets of a folder thus share a process and run in the
# order they are declared; a target that changes the process (its
# environment, the active workfile) puts it back before it returns, and two
# targets of a folder do not define the same external name.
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
    # The targets, one file each and well over a hundred of them, spent most
    # of their compilation reading the standard headers; they compile with
    # the support library's flags and share its precompiled ones.
    tamrix_precompile_headers(tamrix_fuzz_support ${TAMRIX_PCH_STANDARD_HEADERS})
  endif()
endif()

# tamrix_add_fuzz_target(<target> TEST <test name> SOURCE <file> CORPUS <folder>)
function(tamrix_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "TEST;SOURCE;CORPUS" "" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  if(TAMRIX_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    set_property(GLOBAL APPEND PROPERTY TAMRIX_FUZZ_TARGETS ${name})
    target_link_libraries(${name} PRIVATE tamrix_fuzz_support)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}_found)
    file(MAKE_DIRECTORY ${found})
    add_test(NAME ${ARG_TEST}
             COMMAND ${name} -max_total_time=${TAMRIX_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                     ${found} ${corpus})
    math(EXPR limit "${TAMRIX_FUZZ_SECONDS} + 120")
    # Fontconfig keeps a little of what it parses of the system's font
    # configuration, which a target that matches a font reaches: a leak of
    # that library, not of this program (cmake/lsan-fuzz.supp).
    set_tests_properties(${ARG_TEST} PROPERTIES TIMEOUT ${limit}
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-fuzz.supp")
  else()
    # The TEST name is the fuzz build's; here the folder's test names the
    # target of a failing input.
    add_library(${name} OBJECT ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE tamrix_fuzz_support)
    target_compile_definitions(${name} PRIVATE LLVMFuzzerTestOneInput=tamrix_fuzz_entry_${name})
    tamrix_reuse_precompiled_headers(${name} tamrix_fuzz_support)
    set_property(DIRECTORY APPEND PROPERTY TAMRIX_FUZZ_REPLAY_TARGETS ${name})
    set_property(DIRECTORY APPEND PROPERTY TAMRIX_FUZZ_REPLAY_CORPORA ${corpus})
    get_property(deferred DIRECTORY PROPERTY TAMRIX_FUZZ_REPLAY_DEFERRED)
    if(NOT deferred)
      set_property(DIRECTORY PROPERTY TAMRIX_FUZZ_REPLAY_DEFERRED ON)
      cmake_language(DEFER CALL _tamrix_fuzz_replay_folder)
    endif()
  endif()
endfunction()

# The replay program and test of the fuzz/ folder being read, called once
# the folder's CMakeLists.txt has been read, when its targets have all
# their sources, definitions and libraries.
function(_tamrix_fuzz_replay_folder)
  get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  get_filename_component(folder ${parent} NAME)
  get_property(targets DIRECTORY PROPERTY TAMRIX_FUZZ_REPLAY_TARGETS)
  get_property(corpora DIRECTORY PROPERTY TAMRIX_FUZZ_REPLAY_CORPORA)
  set(declarations "")
  set(rows "")
  set(arguments "")
  set(libraries "")
  foreach(target corpus IN ZIP_LISTS targets corpora)
    string(APPEND declarations "extern \"C\" int tamrix_fuzz_entry_${target}(const uint8_t*, size_t);\n")
    string(APPEND rows "    {\"${target}\", &tamrix_fuzz_entry_${target}},\n")
    list(APPEND arguments ${target}=${corpus})
    # An object library's own libraries reach the program only when it
    # links them itself (object files do not pass on through objects).
    get_target_property(linked ${target} LINK_LIBRARIES)
    if(linked)
      list(APPEND libraries ${linked})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay_targets.cpp)
  file(CONFIGURE OUTPUT ${table} @ONLY CONTENT
"// Written by cmake/TamrixFuzzing.cmake: the fuzz targets of this folder.
#include \"platform/testing/fuzz_replay.h\"

@declarations@
namespace tamrix::fuzzing {

std::span<const ReplayTarget> replayTargets() {
  static const ReplayTarget targets[] = {
@rows@  };
  return targets;
}

}  // namespace tamrix::fuzzing
")
  set(program ${folder}_fuzz_replay)
  add_executable(${program} ${table})
  target_link_libraries(${program} PRIVATE tamrix_fuzz_replay ${targets} ${libraries})
  set_property(GLOBAL APPEND PROPERTY TAMRIX_FUZZ_TARGETS ${program})
  add_test(NAME FuzzCorpus.${folder} COMMAND ${program} ${arguments})
  list(LENGTH targets count)
  math(EXPR limit "120 + 30 * ${count}")
  set_tests_properties(FuzzCorpus.${folder} PROPERTIES TIMEOUT ${limit})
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
