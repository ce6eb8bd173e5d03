# cmake -DSCRATCH_DIR=<folder> -P cmake/UnityMembersSelfTest.cmake
# Shows that tamrix_check_unity_members fails a configuration where a unity
# group member is compiled by a second target of its folder that does not
# group it too, naming the file and both targets, and lets one through where
# the second target groups the file as well (in a group with another of its
# files: a target with a single member makes no group).

if(NOT SCRATCH_DIR)
  message(FATAL_ERROR "SCRATCH_DIR is not set")
endif()
set(root "${SCRATCH_DIR}/unity-members-self-test")
file(REMOVE_RECURSE "${root}")

# configure(<case> <second target's own grouping: ON|OFF> <result var> <output var> [<first's extra source>])
function(configure name second_groups result_var output_var)
  set(source "${root}/${name}")
  file(MAKE_DIRECTORY "${source}/lib")
  file(WRITE "${source}/lib/shared.cpp" "int sharedValue() { return 1; }\n")
  file(WRITE "${source}/lib/own.cpp" "int ownValue() { return 2; }\n")
  file(WRITE "${source}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(planted LANGUAGES CXX)
include(${CMAKE_CURRENT_LIST_DIR}/TamrixBuildSpeed.cmake)
set(TAMRIX_UNITY_MEMBERS lib/shared.cpp lib/own.cpp)
add_library(first OBJECT lib/shared.cpp lib/own.cpp ${ARGN})
set(second_own \"\")
if(${second_groups})
  set(second_own lib/own.cpp)
endif()
add_library(second OBJECT lib/shared.cpp \${second_own})
tamrix_unity_build(first)
if(${second_groups})
  tamrix_unity_build(second)
endif()
tamrix_check_unity_members()
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${source}" -B "${source}/build" -G Ninja
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

configure(shared OFF result output)
if(result EQUAL 0)
  message(FATAL_ERROR "a member another target compiles was let through:\n${output}")
endif()
if(NOT output MATCHES "lib/shared.cpp: in unity groups of first, compiled by second too")
  message(FATAL_ERROR "the refusal does not name the file and both targets:\n${output}")
endif()
if(output MATCHES "lib/own.cpp")
  message(FATAL_ERROR "a member no other target compiles was named:\n${output}")
endif()

configure(both_group ON result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a member both targets group was refused:\n${output}")
endif()

# A source a target names twice, which its group would include twice.
configure(twice ON result output lib/own.cpp)
if(result EQUAL 0)
  message(FATAL_ERROR "a source listed twice was let through:\n${output}")
endif()
if(NOT output MATCHES "first lists a source twice: lib/own.cpp")
  message(FATAL_ERROR "the refusal does not name the target and the file:\n${output}")
endif()

file(REMOVE_RECURSE "${root}")
message(STATUS "the unity member check refuses a member another target compiles, and only that, and a source listed twice")
