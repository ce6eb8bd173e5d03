cmake_minimum_required(VERSION 3.25)
# Fails when a side library shows other symbols than the exports its version
# script lists, or lacks one of them. Run with -DLIBRARY=<shared library>
# -DMAP=<version script> -DNM=<nm>.
file(STRINGS ${MAP} lines)
set(exports "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*);[ \t]*$")
    list(APPEND exports ${CMAKE_MATCH_1})
  endif()
endforeach()

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbolLines "${symbols}")
set(visible "")
foreach(line IN LISTS symbolLines)
  if(line MATCHES "^([^ ]+) [A-Za-z]( |$)")
    list(APPEND visible ${CMAKE_MATCH_1})
  endif()
endforeach()

set(offences "")
foreach(name IN LISTS exports)
  if(NOT name IN_LIST visible)
    list(APPEND offences "export ${name} is missing")
  endif()
endforeach()
foreach(name IN LISTS visible)
  # C++ names and our namespace must stay inside; the linker's own markers
  # (_end, _edata, ...) may show.
  if(name MATCHES "^_Z|tamrix" OR (NOT name IN_LIST exports AND NOT name MATCHES "^_"))
    list(APPEND offences "visible symbol ${name} is no export")
  endif()
endforeach()

if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "${LIBRARY}:\n  ${text}")
endif()
