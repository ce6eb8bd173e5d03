# Fails when a file of the engine includes a header of a higher floor, naming
# the file and the line. The floors, from the bottom; a file may include
# headers of its own floor and those below. Folders that are not listed stand
# above every floor and call each other freely. Tests, the test support and
# the benchmarks sit above everything and are not read.
set(floors
  "platform/"
  "runtime/"
  "kernels/"
  "matrix/"
  "stats/"
  "runtime/ordering/")
# The public C headers of the side libraries that the program binds at load
# time: an outside library's interface, which any floor may include. Nothing
# else of those libraries is the program's to include.
set(outsideHeaders
  "formulon/formulon.h")

# The floor of a path: the longest matching prefix of the table, else above all.
function(floor_of path out)
  set(best -1)
  set(bestLength 0)
  set(index 0)
  foreach(prefix IN LISTS floors)
    string(LENGTH "${prefix}" length)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0 AND length GREATER bestLength)
      set(best ${index})
      set(bestLength ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

set(offences "")
foreach(prefix IN LISTS floors)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${prefix}*.h ${SOURCE_DIR}/${prefix}*.cpp ${SOURCE_DIR}/${prefix}*.inc)
  foreach(file IN LISTS sources)
    if(file MATCHES "(^|/)tests/" OR file MATCHES "^platform/testing/")
      continue()
    endif()
    floor_of("${file}" own)
    file(STRINGS ${SOURCE_DIR}/${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        list(FIND outsideHeaders "${CMAKE_MATCH_1}" outside)
        if(NOT outside EQUAL -1)
          continue()
        endif()
        floor_of("${CMAKE_MATCH_1}" target)
        if(target EQUAL -1)
          set(target 99)
        endif()
        if(target GREATER own)
          list(APPEND offences "${file}:${number}: includes ${CMAKE_MATCH_1}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES offences)
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Includes that reach a higher floor:\n  ${text}")
endif()
