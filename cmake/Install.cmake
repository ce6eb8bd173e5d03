# What `cmake --install` puts where. The program reads its data, its
# libraries and its helper programs from its own folder (the folder of the
# running executable), so they all go to one folder, lib/tamrix, which
# bin/tamrix links to; they find each other's libraries through $ORIGIN.
# The desktop's files go under share/: the entry and the MIME package of the
# program's own types, and the icon. The shipped client goes to bin/ as
# tamrix-client and, as the module tamrix_client, to Python's folder of the
# prefix.

include(GNUInstallDirs)
set(TAMRIX_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/tamrix CACHE STRING
    "The program's folder under the prefix: the program, its libraries and data")
find_package(Python3 COMPONENTS Interpreter)
set(TAMRIX_INSTALL_PYTHON_DIR lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/dist-packages CACHE STRING
    "Where the client's Python module goes under the prefix")

set(tamrix_installed_targets tamrix tamrix_windows TamrixUpdateLauncher TamrixMgr TamrixOdbc TamrixOleDbProvider
    TamrixOleDbProviderUi SeasInput SeasBridge Formulon tx_dset tx_dbase)
get_target_property(tamrix_engine_kind tamrix_engine TYPE)
if(tamrix_engine_kind STREQUAL "SHARED_LIBRARY")
  list(APPEND tamrix_installed_targets tamrix_engine)
endif()
foreach(target IN LISTS tamrix_installed_targets)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target} RUNTIME DESTINATION ${TAMRIX_INSTALL_PROGRAM_DIR}
            LIBRARY DESTINATION ${TAMRIX_INSTALL_PROGRAM_DIR} NAMELINK_SKIP)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/stats/unitroot/data/urctab.bin DESTINATION ${TAMRIX_INSTALL_PROGRAM_DIR})
# The link and the desktop entry name the prefix of the install, which
# `cmake --install --prefix` may set anew.
install(CODE "
  set(bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${bin}\")
  file(RELATIVE_PATH target \"\${bin}\" \"\${CMAKE_INSTALL_PREFIX}/${TAMRIX_INSTALL_PROGRAM_DIR}/tamrix\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${bin}/tamrix -> \${target}\")
  file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${bin}/tamrix\" SYMBOLIC)
  # The entry runs the program by its full path, which holds no character
  # the entry format reserves as long as the prefix holds none.
  set(TAMRIX_DESKTOP_EXEC \"\${bin}/tamrix\")
  configure_file(\"${PROJECT_SOURCE_DIR}/app/shell/desktop/tamrix.desktop.in\"
                 \"${PROJECT_BINARY_DIR}/desktop/tamrix.desktop\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/desktop/tamrix.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")")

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
