# One GoogleTest binary per top-level folder, registered with CTest test by test.

find_package(GTest REQUIRED)
include(GoogleTest)

# tamrix_add_test_binary(<name> SOURCES <files...> [LIBRARIES <libs...>])
# More sources may follow with target_sources in the same CMakeLists.txt; the
# binary's unity groups are made at the end of it.
function(tamrix_add_test_binary name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tamrix_test_support tamrix_engine
                        GTest::gmock ${ARG_LIBRARIES})
  # Every test binary compiles with the flags of the test support library, so
  # they all share its precompiled GoogleTest and standard headers.
  tamrix_reuse_precompiled_headers(${name} tamrix_test_support)
  # Listing happens when CTest runs, so a build never executes test code.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tamrix_finish_test_binary [[${name}]])")
endfunction()

# The fixture folder of a test binary is tests/data beside its sources, named
# by TAMRIX_TEST_DATA_DIR. The path is absolute, so only the files that use it
# get it: every other file then compiles the same in any clone and is found in
# the compiler cache. (A file that starts using it needs a fresh configure,
# which `make test` always does.)
function(tamrix_finish_test_binary name)
  get_target_property(sources ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
    if(NOT EXISTS "${path}")
      continue()
    endif()
    file(STRINGS "${path}" uses REGEX "TAMRIX_TEST_DATA_DIR" LIMIT_COUNT 1)
    if(uses)
      set_property(SOURCE "${path}" TARGET_DIRECTORY ${name} APPEND PROPERTY
                   COMPILE_DEFINITIONS "TAMRIX_TEST_DATA_DIR=\"${dir}/data\"")
    endif()
  endforeach()
  tamrix_unity_build(${name})
endfunction()
