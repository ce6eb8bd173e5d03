# One GoogleTest binary per top-level folder, registered with CTest test by test.

find_package(GTest REQUIRED)
include(GoogleTest)

# tamrix_add_test_binary(<name> SOURCES <files...> [LIBRARIES <libs...>])
function(tamrix_add_test_binary name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tamrix_test_support tamrix_engine
                        GTest::gmock ${ARG_LIBRARIES})
  target_compile_definitions(${name} PRIVATE
    TAMRIX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # Listing happens when CTest runs, so a build never executes test code.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
endfunction()
