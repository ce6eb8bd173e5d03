# What `cmake --install` puts where. The program reads its data, its
# libraries and its helper programs from its own folder (the folder of the
# running executable), so they all go to one folder, lib/tamrix, which
# bin/tamrix links to; they find each other's libraries through $ORIGIN.
# The desktop's files go under share/: the entry and the MIME package of the
# program's own types, and the icon. The shipped client goes to bin/ as
# tamrix-client and, as the module tamrix_client, to Python's folder of the
# prefix.
#
# The install is what a package ships: the programs and libraries are
# stripped, their debug information kept, where asked, in files of their own
# under lib/debug named by each file's build id (where gdb looks for them
# below its debug folder), and nothing is written into the build tree, which
# may belong to another user: the desktop entry is written straight into its
# place, and CMake's install_manifest.txt only where the build tree can be
# written. The install-time steps are in cmake/InstallSteps.cmake.

include(GNUInstallDirs)
set(TAMRIX_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/tamrix CACHE STRING
    "The program's folder under the prefix: the program, its libraries and data")
option(TAMRIX_INSTALL_DEBUG_FILES
       "Install the debug information of the programs and libraries as separate files under lib/debug" OFF)
# The steps' functions; TAMRIX_INSTALL_DEBUG_FILES given to
# `cmake -D... -P cmake_install.cmake` overrides the configured choice.
install(CODE "
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallSteps.cmake\")
  if(NOT DEFINED TAMRIX_INSTALL_DEBUG_FILES)
    set(TAMRIX_INSTALL_DEBUG_FILES ${TAMRIX_INSTALL_DEBUG_FILES})
  endif()
  set(TAMRIX_STRIP \"${CMAKE_STRIP}\")
  set(TAMRIX_OBJCOPY \"${CMAKE_OBJCOPY}\")
  set(TAMRIX_READELF \"${CMAKE_READELF}\")
  set(TAMRIX_DEBUG_DIR \"${CMAKE_INSTALL_LIBDIR}/debug\")
  tamrix_refuse_strip_with_debug_files()")
find_package(Python3 COMPONENTS Interpreter)
set(TAMRIX_INSTALL_PYTHON_DIR lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/dist-packages CACHE STRING
    "Where the client's Python module goes under the prefix")

set(tamrix_installed_targets tamrix tamrix_windows TamrixUpdateLauncher TamrixMgr TamrixOdbc TamrixOleDbProvider
    TamrixOleDbProviderUi SeasInput SeasBridge Formulon tx_dset tx_dbase)
get_target_property(tamrix_engine_kind tamrix_engine TYPE)
if(tamrix_engine_kind STREQUAL "SHARED_LIBRARY")
  list(APPEND tamrix_installed_targets tamrix_engine)
endif()
# The run path: "$ORIGIN" in the installed tree, where the files lie
# together. The build tree's files are linked with "$ORIGIN", the build
# folders of the shared libraries of the tree they link and the folders
# outside the tree they were linked from (BUILD_WITH_INSTALL_RPATH), and the
# install sets each copy's to "$ORIGIN", which fits in it. Left to CMake,
# the build tree's run path would end in empty entries, the room it keeps
# for its own rewrite at the install; the loader reads an empty entry as
# the folder a run is started in, and would load a library of the right
# name from it.
function(tamrix_output_folder target out)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  else()
    get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
  endif()
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# The folders of the tree's shared libraries that `target` links, directly
# or through the static and object libraries it links.
function(tamrix_linked_library_folders target out)
  set(folders)
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(direct ${current} LINK_LIBRARIES)
    get_target_property(passed ${current} INTERFACE_LINK_LIBRARIES)
    foreach(item IN LISTS direct passed)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(NOT TARGET "${item}" OR item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      get_target_property(kind ${item} TYPE)
      get_target_property(imported ${item} IMPORTED)
      if(imported)
        continue()
      elseif(kind STREQUAL "SHARED_LIBRARY")
        tamrix_output_folder(${item} folder)
        list(APPEND folders ${folder})
      else()
        list(APPEND queue ${item})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# What the install copies, built by one target, which `make demo` builds
# beside the program; an install from a build tree that lacks any of it ends
# before it copies anything, with that command.
set(tamrix_present_targets "")
foreach(target IN LISTS tamrix_installed_targets)
  if(TARGET ${target})
    list(APPEND tamrix_present_targets ${target})
  endif()
endforeach()
add_custom_target(installable DEPENDS ${tamrix_present_targets} reference)
set(tamrix_installed_files "")
foreach(target IN LISTS tamrix_present_targets)
  list(APPEND tamrix_installed_files "$<TARGET_FILE:${target}>")
endforeach()
# The build folder as the command names it, in quotes where it holds a blank.
set(tamrix_build_folder_word "${PROJECT_BINARY_DIR}")
if(tamrix_build_folder_word MATCHES " ")
  set(tamrix_build_folder_word "'${PROJECT_BINARY_DIR}'")
endif()
install(CODE "
  set(tamrix_built_files \"${tamrix_installed_files}\")
  foreach(file IN LISTS tamrix_built_files)
    if(NOT EXISTS \"\${file}\")
      message(FATAL_ERROR \"\${file} is not built: cmake --build ${tamrix_build_folder_word} --target installable builds what the install copies\")
    endif()
  endforeach()")
install(CODE "
  if(NOT EXISTS \"${TAMRIX_HELP_FOLDER}/Tamrix7Help/index.html\" OR NOT EXISTS \"${TAMRIX_MAN_PAGE}\")
    message(FATAL_ERROR \"The language reference is not built: cmake --build ${tamrix_build_folder_word} --target installable builds what the install copies\")
  endif()" COMPONENT docs)

foreach(target IN LISTS tamrix_present_targets)
  install(TARGETS ${target} RUNTIME DESTINATION ${TAMRIX_INSTALL_PROGRAM_DIR}
          LIBRARY DESTINATION ${TAMRIX_INSTALL_PROGRAM_DIR} NAMELINK_SKIP)
  # A file already linked with its installed run path (the window module) keeps it.
  get_target_property(linked_as_installed ${target} BUILD_WITH_INSTALL_RPATH)
  set(set_run_path ON)
  if(linked_as_installed)
    set(set_run_path OFF)
  else()
    tamrix_output_folder(${target} own)
    tamrix_linked_library_folders(${target} folders)
    set(run_path "$ORIGIN" ${folders})
    list(REMOVE_ITEM run_path ${own})
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${run_path}"
                          INSTALL_RPATH_USE_LINK_PATH ON)
  endif()
  install(CODE "tamrix_finish_installed_file(
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAMRIX_INSTALL_PROGRAM_DIR}/$<TARGET_FILE_NAME:${target}>\" ${set_run_path})")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/stats/unitroot/data/urctab.bin DESTINATION ${TAMRIX_INSTALL_PROGRAM_DIR})
# The link and the desktop entry name the prefix of the install, which
# `cmake --install --prefix` may set anew: the entry is made from its
# template for that prefix, in its place.
install(CODE "
  set(bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${bin}\")
  file(RELATIVE_PATH target \"\${bin}\" \"\${CMAKE_INSTALL_PREFIX}/${TAMRIX_INSTALL_PROGRAM_DIR}/tamrix\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${bin}/tamrix -> \${target}\")
  file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${bin}/tamrix\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${bin}/tamrix\")
  tamrix_install_desktop_entry(\"${PROJECT_SOURCE_DIR}/app/shell/desktop/tamrix.desktop.in\" \"\${bin}/tamrix\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tamrix.desktop\")")

install(PROGRAMS ${PROJECT_SOURCE_DIR}/app/automation/tamrix_client.py DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME tamrix-client)
install(FILES ${PROJECT_SOURCE_DIR}/app/automation/tamrix_client.py DESTINATION ${TAMRIX_INSTALL_PYTHON_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/app/shell/desktop/tamrix.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/app/shell/desktop/tamrix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Installed in place (no DESTDIR), the desktop's tools build their caches;
# a package runs them when it is installed.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    if(update_mime)
      execute_process(COMMAND \${update_mime} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    endif()
    if(update_desktop)
      execute_process(COMMAND \${update_desktop} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    endif()
  endif()")

# The documents: the language reference that Help opens (the program finds
# share/doc/tamrix above its own folder), the users' README and the
# examples' data beside it, and the man page; the build made them
# (doc/CMakeLists.txt). A component of their own, which the help test
# installs alone.
install(DIRECTORY ${TAMRIX_HELP_FOLDER}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tamrix COMPONENT docs)
install(FILES ${TAMRIX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT docs)

# The prefix's list of its installed files, which an uninstall removes
# (the README): written beside the program after everything else.
install(CODE "tamrix_write_prefix_manifest(\"\${CMAKE_INSTALL_PREFIX}/${TAMRIX_INSTALL_PROGRAM_DIR}/install_manifest.txt\")")

# Last: CMake writes install_manifest.txt into the build tree after every
# step; from a build tree the installing user cannot write, the install ends
# here without it.
install(CODE "
  execute_process(COMMAND test -w \"${PROJECT_BINARY_DIR}\" RESULT_VARIABLE unwritable)
  if(unwritable)
    message(STATUS \"The build tree cannot be written: no install_manifest.txt\")
    return()
  endif()")
