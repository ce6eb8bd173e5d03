# Runs the example program headless in a folder of its own and checks what it
# leaves there, so that the README's first command keeps working.
# Called with -DTAMRIX=<program> -DDEMO=<examples/demo.prg> -DWORK_DIR=<folder>;
# the run's home (its settings and add-ins folders) is <folder>-home.
file(REMOVE_RECURSE "${WORK_DIR}" "${WORK_DIR}-home")
file(MAKE_DIRECTORY "${WORK_DIR}/out/demo" "${WORK_DIR}-home")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "HOME=${WORK_DIR}-home" "${TAMRIX}" -b "${DEMO}"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors
  OUTPUT_VARIABLE output
  INPUT_FILE /dev/null
  TIMEOUT 120)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the demo ended with status ${status}:\n${errors}")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "the demo reported errors:\n${errors}")
endif()
set(log "${WORK_DIR}/out/demo/demo_log.txt")
if(NOT EXISTS "${log}")
  message(FATAL_ERROR "the demo left no message log at ${log}")
endif()
file(READ "${log}" text)
# The demo checks each of its numbers against R's (examples/make_klein.R)
# and stops with an error when one is off; its summary then says so, with
# the two-stage least squares wage coefficient and the dynamic solution of
# consumption in 1941 rounded.
foreach(expected "every estimate, test, forecast and solution agrees with R"
        "Marginal propensity to consume out of wages (TSLS): 0.8102"
        "Consumption in 1941: actual 69.7, dynamic model solution 69.78")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the demo's log lacks \"${expected}\":\n${text}")
  endif()
endforeach()
# The saved workfile: a file of the workfile format that the program read back.
set(saved "${WORK_DIR}/out/demo/klein.wf1")
if(NOT EXISTS "${saved}")
  message(FATAL_ERROR "the demo saved no workfile at ${saved}")
endif()
file(SIZE "${saved}" saved_size)
if(saved_size LESS 1024)
  message(FATAL_ERROR "the demo's workfile is only ${saved_size} bytes")
endif()
# The results file: the tables as aligned text.
set(results "${WORK_DIR}/out/demo/results.txt")
if(NOT EXISTS "${results}")
  message(FATAL_ERROR "the demo wrote no results file at ${results}")
endif()
file(READ "${results}" printed)
foreach(expected "Method: Least Squares" "Method: Two-Stage Least Squares"
        "          W               0.810183    0.044735    18.11069      0.0000"
        "Wald Test:" "Breusch-Godfrey Serial Correlation LM Test" "   1941           69.7    71.87345    1.222765")
  string(FIND "${printed}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the demo's results lack \"${expected}\":\n${printed}")
  endif()
endforeach()
# The graph of actual and solved consumption: a PNG file 6 inches wide at
# the screen's resolution, its width read from the image header (bytes 16
# to 19).
set(picture "${WORK_DIR}/out/demo/consumption.png")
if(NOT EXISTS "${picture}")
  message(FATAL_ERROR "the demo saved no graph at ${picture}")
endif()
file(READ "${picture}" head LIMIT 24 HEX)
string(SUBSTRING "${head}" 2 6 signature)
string(SUBSTRING "${head}" 32 8 width_hex)
math(EXPR width "0x${width_hex}")
if(NOT signature STREQUAL "504e47" OR width LESS 100)
  message(FATAL_ERROR "the demo's graph is no PNG picture of the graph (signature ${signature}, width ${width})")
endif()
file(GLOB left RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
if(NOT left STREQUAL "out")
  message(FATAL_ERROR "the demo wrote outside out/: ${left}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
