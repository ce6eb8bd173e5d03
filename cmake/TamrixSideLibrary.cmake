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
