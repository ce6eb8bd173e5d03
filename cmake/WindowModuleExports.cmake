# Run as a script (cmake -DNM=... -DMODULE=... -DSCRIPT=... -DLIST=... -P):
# from the window module's dynamic symbols, the two files the program links
# with so that the module finds the engine in it.
# - SCRIPT, a response file of the linker's with an --undefined for every
#   symbol the module leaves undefined, so that the engine members it needs
#   are linked into the program even where nothing else of the program calls
#   them (every linker reads the option; mold before 2.0 refuses a script's
#   EXTERN);
# - LIST, the program's dynamic list: those symbols and the weak and unique
#   ones the module carries itself (inline functions, their statics, class
#   tables), so that the module binds to the program's one copy of each.
# A file is rewritten only when its text changes, so that an unchanged list
# does not relink the program.
execute_process(COMMAND ${NM} -D --format=posix ${MODULE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
set(undefined "")
set(exported "")
foreach(line IN LISTS symbols)
  if(line MATCHES "^([A-Za-z0-9_.$]+)(@[^ ]*)? ([UwvWVu]) ")
    set(name "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_3 STREQUAL "U")
      string(APPEND undefined "--undefined=${name}\n")
    endif()
    string(APPEND exported "  ${name};\n")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)
write_if_changed(${SCRIPT} "${undefined}")
write_if_changed(${LIST} "{\n${exported}};\n")
