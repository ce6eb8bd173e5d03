# Starts the built program without -b on a program, with a display (Qt's
# offscreen platform or a given X server), and checks that it ended with
# status 0 and left its log. With SCREENSHOT set, the program is expected to
# wait after writing MARKER; the root window is then taken with xwd, kept as
# SCREENSHOT, checked not to be one colour, and the program is told to end
# by the file STOP.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/config ${WORK_DIR}/tmp)
file(COPY ${PROGRAM} DESTINATION ${WORK_DIR})
get_filename_component(name ${PROGRAM} NAME)
set(environment HOME=${WORK_DIR} XDG_CONFIG_HOME=${WORK_DIR}/config XDG_DATA_HOME=${WORK_DIR}/share TMPDIR=${WORK_DIR}/tmp)
if(DEFINED X_DISPLAY)
  list(APPEND environment DISPLAY=${X_DISPLAY} --unset=QT_QPA_PLATFORM)
else()
  list(APPEND environment --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${TAMRIX} ${name}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status TIMEOUT 120
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the windowed program ended with ${status}:\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK_DIR}/${LOG})
  message(FATAL_ERROR "no log ${LOG} was written:\n${err}")
endif()
file(READ ${WORK_DIR}/${LOG} log)
if(NOT log MATCHES "${EXPECTED}")
  message(FATAL_ERROR "the log holds\n${log}\nnot ${EXPECTED}")
endif()
