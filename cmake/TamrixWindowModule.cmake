# The window module, libtamrix_windows.so beside the program: the window
# library's objects and the toolkit's libraries. The program loads it only
# for a start with windows (app/shell/windowed_start.h), so a run without
# windows loads none of them. The module leaves the engine's symbols
# undefined and binds them to the program at load time: the program links
# every engine member the module needs and exports just the module's
# symbols (cmake/WindowModuleExports.cmake), so that there is one engine.
get_target_property(tamrix_window_libraries tamrix_ui LINK_LIBRARIES)
list(REMOVE_ITEM tamrix_window_libraries tamrix_engine)
add_library(tamrix_windows MODULE $<TARGET_OBJECTS:tamrix_ui>)
target_link_libraries(tamrix_windows PRIVATE ${tamrix_window_libraries})
# It needs only the system's libraries. Its run path is the installed one
# ($ORIGIN) in the build tree too: the build tree's would be empty entries
# that keep room for the install's, which the loader takes as the current
# folder.
set_target_properties(tamrix_windows PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app
                      INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)

set(tamrix_window_script ${PROJECT_BINARY_DIR}/window_module/engine_for_windows.rsp)
set(tamrix_window_list ${PROJECT_BINARY_DIR}/window_module/engine_for_windows.list)
add_custom_command(OUTPUT ${tamrix_window_script} ${tamrix_window_list}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/window_module
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DMODULE=$<TARGET_FILE:tamrix_windows>
          -DSCRIPT=${tamrix_window_script} -DLIST=${tamrix_window_list}
          -P ${PROJECT_SOURCE_DIR}/cmake/WindowModuleExports.cmake
  DEPENDS tamrix_windows ${PROJECT_SOURCE_DIR}/cmake/WindowModuleExports.cmake
          ${PROJECT_SOURCE_DIR}/cmake/WriteIfChanged.cmake
  COMMENT "Listing what the window module takes from the program")
add_custom_target(tamrix_window_exports DEPENDS ${tamrix_window_script} ${tamrix_window_list})
add_dependencies(tamrix tamrix_window_exports)
# The symbols are undefined before the linker reads the engine's archive,
# so that it takes the members that define them. The response file goes to
# the linker as -Wl,@: clang's driver reads a response file that stands as
# an argument of its own (as -Xlinker @ would give it) as its own options.
target_link_options(tamrix PRIVATE "-Wl,@${tamrix_window_script}" "LINKER:--dynamic-list=${tamrix_window_list}")
set_property(TARGET tamrix APPEND PROPERTY LINK_DEPENDS ${tamrix_window_script} ${tamrix_window_list})
