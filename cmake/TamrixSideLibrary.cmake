# Shared libraries with C exports (the side libraries), built from object
# libraries over tamrix_common.

# tamrix_add_shared_library(<name> <version script> <object libraries...>)
# A side library from object libraries: only the version script's symbols
# are visible, and a symbol it needs but does not carry fails the link
# (except under Clang's sanitizers, whose runtimes only the program links).
function(tamrix_add_shared_library name map)
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  if(NOT (TAMRIX_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()

# tamrix_link_own_common(<shared library>)
# A shared library without a version script that carries its own copy of
# tamrix_common, as an outside server does: the copy's symbols stay out of its
# exports, so that loaded beside the engine it never binds to the engine's.
function(tamrix_link_own_common name)
  target_link_libraries(${name} PRIVATE tamrix_common)
  target_link_options(${name} PRIVATE "LINKER:--exclude-libs,$<TARGET_FILE_NAME:tamrix_common>")
endfunction()

# tamrix_defer_dependencies(<side library> <object library> <libraries...>)
# The side library loads the libraries named (as find_library names them) at
# its first call into each, as the program loads its own
# (platform/sys/deferred_loader.h): its entries of their functions are
# written from what the object library and tamrix_common leave undefined, and
# it is linked --as-needed, so that loading the side library loads none of
# them. A library it takes data from, not only functions, stays linked. So
# does ODBC's installer library (odbcinst), which the driver manager loads
# and unloads again around each connection unless something keeps it loaded:
# unloaded, it loses the settings it read and reads them anew each time. The
# entries are written for x86-64; elsewhere the side library links them.
function(tamrix_defer_dependencies name objects)
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    return()
  endif()
  set(files "")
  foreach(library IN LISTS ARGN)
    find_library(TAMRIX_DEFERRED_${library} NAMES ${library} REQUIRED)
    list(APPEND files ${TAMRIX_DEFERRED_${library}})
  endforeach()
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${name}_deferred_entries.s)
  add_custom_command(OUTPUT ${entries}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP}
            "-DCALLERS=$<JOIN:$<TARGET_OBJECTS:${objects}>,\;>\;$<TARGET_FILE:tamrix_common>"
            "-DLIBRARIES=$<JOIN:${files},\;>" -DOUTPUT=${entries}
            -P ${PROJECT_SOURCE_DIR}/cmake/DeferredLibraryEntries.cmake
    DEPENDS ${objects} tamrix_common $<TARGET_OBJECTS:${objects}> $<TARGET_FILE:tamrix_common>
            ${PROJECT_SOURCE_DIR}/cmake/DeferredLibraryEntries.cmake ${PROJECT_SOURCE_DIR}/cmake/WriteIfChanged.cmake
    COMMENT "Listing the functions ${name} calls in the libraries it loads at their first call")
  set_source_files_properties(${entries} PROPERTIES LANGUAGE ASM)
  target_sources(${name} PRIVATE ${entries} ${PROJECT_SOURCE_DIR}/platform/sys/deferred_loader.cpp
                                 ${PROJECT_SOURCE_DIR}/platform/sys/deferred_side_loader.cpp)
  target_link_options(${name} PRIVATE "LINKER:--as-needed")
endfunction()
