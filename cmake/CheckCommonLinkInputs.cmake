cmake_minimum_required(VERSION 3.25)
# Fails when the common library of the side libraries takes in more than the
# platform and runtime code it may carry: a source outside platform/ and
# runtime/ (or of the block heap), a library of the
# program linked to it, or a symbol of ours that its archive needs but does
# not define (which the shared libraries could only get from the engine).
# Run with -DINPUTS=<tamrix_common_inputs.cmake> -DSOURCE_DIR=<tree> -DNM=<nm>.
include(${INPUTS})

set(blockHeap
  runtime/address_space_manager.cpp
  runtime/block_list_allocator.cpp
  runtime/heap_lock.cpp
  runtime/heap_report.cpp
  runtime/object_allocator.cpp
  runtime/process_heap.cpp)

set(offences "")
foreach(source IN LISTS COMMON_SOURCES)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${COMMON_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
  # The unity groups the build writes include sources that are listed
  # themselves.
  cmake_path(IS_PREFIX COMMON_BINARY_DIR "${path}" NORMALIZE generated)
  if(generated)
    continue()
  endif()
  cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE relative)
  if(NOT relative MATCHES "^(platform|runtime)/")
    list(APPEND offences "source above the runtime floor: ${relative}")
  elseif(relative IN_LIST blockHeap)
    list(APPEND offences "source of the block heap: ${relative}")
  endif()
endforeach()

foreach(library IN LISTS COMMON_LIBRARIES)
  if(library MATCHES "^tamrix_|Qt")
    list(APPEND offences "links ${library}")
  endif()
endforeach()

# Symbols of namespace tamrix, mangled (their demangled forms carry brackets
# that CMake lists do not survive).
execute_process(COMMAND ${NM} --format=posix ${COMMON_ARCHIVE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${COMMON_ARCHIVE}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(defined "")
set(needed "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^ ]+) ([A-Za-z])( |$)")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(kind ${CMAKE_MATCH_2})
  if(NOT name MATCHES "6tamrix")
    continue()
  endif()
  if(kind STREQUAL "U")
    list(APPEND needed ${name})
  else()
    list(APPEND defined ${name})
  endif()
endforeach()
list(REMOVE_DUPLICATES needed)
foreach(name IN LISTS needed)
  if(NOT name IN_LIST defined)
    list(APPEND offences "needs ${name}, which it does not define")
  endif()
endforeach()

if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "tamrix_common takes in more than it may:\n  ${text}")
endif()
list(LENGTH COMMON_SOURCES sourceCount)
list(LENGTH defined symbolCount)
message(STATUS "tamrix_common: ${sourceCount} sources, ${symbolCount} symbols of its own, nothing from above")
