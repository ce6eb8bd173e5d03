# The Python interpreter of the build's scripts and of the tests, found once
# before any find_package(Python3). The python3 first on PATH may be a
# version manager's launcher, which runs shell scripts of its own to choose
# an interpreter each time it starts (tens of milliseconds, more than many
# a test's own work, in each of some two hundred tests): the build and the
# tests start the interpreter it chooses here, by that interpreter's own
# path. A Python3_EXECUTABLE given to the configuration is kept.
if(NOT DEFINED Python3_EXECUTABLE)
  find_program(TAMRIX_PYTHON3_ON_PATH NAMES python3)
  if(TAMRIX_PYTHON3_ON_PATH)
    execute_process(COMMAND "${TAMRIX_PYTHON3_ON_PATH}" -c "import sys; print(sys.executable)"
                    OUTPUT_VARIABLE tamrix_python3 OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND IS_ABSOLUTE "${tamrix_python3}" AND EXISTS "${tamrix_python3}")
      set(Python3_EXECUTABLE "${tamrix_python3}" CACHE FILEPATH "The Python interpreter of the build and its tests")
    endif()
  endif()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
