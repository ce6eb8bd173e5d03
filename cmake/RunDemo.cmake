# Runs the example program headless in a folder of its own and checks what it
# leaves there, so that the README's first command keeps working.
# Called with -DTAMRIX=<program> -DDEMO=<examples/demo.prg> -DWORK_DIR=<folder>.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/out/demo")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "${TAMRIX}" -b "${DEMO}"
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
# 1^2 + ... + 12^2 = 12 * 13 * 25 / 6 = 650, and sqrt(650 / 12) = 7.35980...;
# output 100 * 1.03^12 = 142.576088..., investment 0.4 * that - 5 = 52.030435...,
# growth 3 percent, all read back from the saved workfile.
foreach(expected "Sum of the squares of 1 to 12: 650" "Root mean square: 7.3598"
        "Output in 2012 read back from out/demo/demo.wf1: 142.57608868" "Investment in 2012: 52.0304354"
        "Growth in 2005 (percent): 3")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the demo's log lacks \"${expected}\":\n${text}")
  endif()
endforeach()
# The saved workfile: a file of the workfile format that the program read back.
set(saved "${WORK_DIR}/out/demo/demo.wf1")
if(NOT EXISTS "${saved}")
  message(FATAL_ERROR "the demo saved no workfile at ${saved}")
endif()
file(SIZE "${saved}" saved_size)
if(saved_size LESS 1024)
  message(FATAL_ERROR "the demo's workfile is only ${saved_size} bytes")
endif()
# The results file OUTPUT wrote: output in 2012 to two decimals, the
# statistics table of the accounts and the sum of squares.
set(results "${WORK_DIR}/out/demo/results.txt")
if(NOT EXISTS "${results}")
  message(FATAL_ERROR "the demo wrote no results file at ${results}")
endif()
file(READ "${results}" printed)
foreach(expected "2012\t142.58" " Jarque-Bera" " Observations\t 12" "TOTAL\t650")
  string(FIND "${printed}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the demo's results lack \"${expected}\":\n${printed}")
  endif()
endforeach()
# The graph of the accounts: a PNG file 6 inches wide at the screen's
# resolution, its width read from the image header (bytes 16 to 19).
set(picture "${WORK_DIR}/out/demo/accounts.png")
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
