# The steps of `cmake --install` that CMake has no rule for, included by the
# install script (cmake/Install.cmake). They write into the destination only.
# The install script sets TAMRIX_STRIP, TAMRIX_OBJCOPY, TAMRIX_READELF, the
# debug folder under the prefix (TAMRIX_DEBUG_DIR) and whether the debug
# information is kept (TAMRIX_INSTALL_DEBUG_FILES).

function(tamrix_run_install_tool)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    string(REPLACE ";" " " line "${ARGN}")
    message(FATAL_ERROR "${line} failed: ${why}")
  endif()
endfunction()

# An installed program or library made as a package ships it: its run path
# "$ORIGIN" (when `set_run_path`), its debug information, when kept, moved
# to <debug folder>/.build-id/xx/rest.debug by its build id and named in the
# file's debug link, and the file stripped.
# --strip would take the debug information that TAMRIX_INSTALL_DEBUG_FILES
# keeps: refused before anything is copied.
function(tamrix_refuse_strip_with_debug_files)
  if(TAMRIX_INSTALL_DEBUG_FILES AND CMAKE_INSTALL_DO_STRIP)
    message(FATAL_ERROR "--strip takes the debug information that TAMRIX_INSTALL_DEBUG_FILES keeps: "
                        "the install strips by itself, leave --strip out")
  endif()
endfunction()

function(tamrix_finish_installed_file file set_run_path)
  if(set_run_path)
    file(RPATH_SET FILE "${file}" NEW_RPATH "\$ORIGIN")
  endif()
  set(debug "")
  if(TAMRIX_INSTALL_DEBUG_FILES)
    execute_process(COMMAND "${TAMRIX_READELF}" -n "${file}" OUTPUT_VARIABLE notes RESULT_VARIABLE failed)
    if(failed OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
      message(FATAL_ERROR "${file} has no build id to name its debug file by")
    endif()
    set(debug "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TAMRIX_DEBUG_DIR}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
    cmake_path(GET debug PARENT_PATH folder)
    file(MAKE_DIRECTORY "${folder}")
    message(STATUS "Installing: ${debug}")
    tamrix_run_install_tool("${TAMRIX_OBJCOPY}" --only-keep-debug --compress-debug-sections=zlib "${file}" "${debug}")
    file(CHMOD "${debug}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${debug}" PARENT_SCOPE)
  endif()
  if(NOT CMAKE_INSTALL_DO_STRIP)
    tamrix_run_install_tool("${TAMRIX_STRIP}" "${file}")
  endif()
  if(debug)
    tamrix_run_install_tool("${TAMRIX_OBJCOPY}" "--add-gnu-debuglink=${debug}" "${file}")
  endif()
endfunction()

# The Exec word of a program in a desktop entry: the path as it is where it
# holds none of the characters the entry format reserves, else in double
# quotes with '"', '`', '$' and '\' escaped; '%' is doubled, and the
# entry's own escape then doubles every backslash. As the program writes it
# for a user's entry (app/shell/file_associations.cpp).
function(tamrix_desktop_exec_word program out)
  string(REPLACE "%" "%%" word "${program}")
  string(REGEX MATCH "[ \t\n\"'\\\\><~|&;$*?#()`]" reserved "${program}")
  if(reserved STREQUAL "")
    set(${out} "${word}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\" "\\\\\\\\" word "${word}")
  foreach(c "\"" "`" "$")
    string(REPLACE "${c}" "\\\\${c}" word "${word}")
  endforeach()
  set(${out} "\"${word}\"" PARENT_SCOPE)
endfunction()

# The desktop entry, from its template, for the program at `program` (the
# prefix's bin/tamrix), written to `destination`.
function(tamrix_install_desktop_entry template program destination)
  tamrix_desktop_exec_word("${program}" TAMRIX_DESKTOP_EXEC)
  file(READ "${template}" text)
  string(CONFIGURE "${text}" text @ONLY)
  message(STATUS "Installing: ${destination}")
  file(WRITE "${destination}" "${text}")
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${destination}" PARENT_SCOPE)
endfunction()

# The prefix's own list of what its installs put there, `manifest` (a path
# under the prefix), one installed path a line as the files stand once
# installed (without DESTDIR), the list itself among them: CMake's
# install_manifest.txt sits in the build tree, which the user of a prefix
# of their own may not be able to write, and holds the last install's
# files only. A later install adds its files to the list.
function(tamrix_write_prefix_manifest manifest)
  set(target "$ENV{DESTDIR}${manifest}")
  set(listed "")
  if(EXISTS "${target}")
    file(STRINGS "${target}" listed)
  endif()
  set(destdir "$ENV{DESTDIR}")
  string(LENGTH "${destdir}" skip)
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(FIND "${file}" "${destdir}" at)
    if(skip GREATER 0 AND at EQUAL 0)
      string(SUBSTRING "${file}" ${skip} -1 file)
    endif()
    list(APPEND listed "${file}")
  endforeach()
  list(APPEND listed "${manifest}")
  list(REMOVE_DUPLICATES listed)
  list(JOIN listed "\n" text)
  message(STATUS "Installing: ${target}")
  file(WRITE "${target}" "${text}\n")
endfunction()
