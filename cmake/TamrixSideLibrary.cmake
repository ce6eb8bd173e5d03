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
