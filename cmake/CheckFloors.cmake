# Fails when a product file includes a header of a higher floor, naming the
# file and the line. Every top-level folder with sources is a floor of this
# order, from the bottom; a file may include headers of its own floor and
# those below. A floor inside a folder (import/services/) is the longest
# matching prefix; an area's ui/ folder stands above gui/, so that the window
# foundation cannot reach an area's windows. Tests, fuzz targets, the test support and the benchmarks
# sit above everything and are not read. A folder with sources that the order
# does not name fails too: a new folder takes its place in the order first.
set(floors
  "platform/"
  "runtime/"
  "kernels/"
  "matrix/"
  "stats/"
  "tabulation/"
  "formulon/"
  "readers/"
  "dbengine/"
  "dataset/"
  "seasbridge/"
  "import/services/"
  "objects/"
  "output/"
  "data/"
  "sets/"
  "workfile/"
  "database/"
  "lang/"
  "import/"
  "estimation/"
  "model/"
  "analysis/"
  "graph/"
  "app/"
  "oledb/"
  "manager/"
  "gui/"
  "updater/")
# Folders that hold no product code of the engine's order.
set(unordered "bench/" "build/" "cmake/" "examples/" "resources/" "scripts/")
# Upward includes that are still to be removed, one "file: header" a line.
# The list only shrinks: an entry that no longer offends fails as well.
set(allowListFile "${SOURCE_DIR}/cmake/upward-includes.txt")

# The floor of a path: the longest matching prefix of the table, else -1.
# A ui/ folder of an area holds that area's windows, which belong to the
# window library: it stands above every floor of the order.
function(floor_of path out)
  # The floor depends only on the folder, so each folder is looked up once.
  string(FIND "${path}" "/" slash REVERSE)
  string(SUBSTRING "${path}" 0 ${slash} folder)
  string(MAKE_C_IDENTIFIER "floor_of_${folder}" key)
  get_property(known GLOBAL PROPERTY ${key} SET)
  if(known)
    get_property(found GLOBAL PROPERTY ${key})
  else()
    floor_of_folder("${path}" found)
    set_property(GLOBAL PROPERTY ${key} ${found})
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(floor_of_folder path out)
  if(path MATCHES "^[^/]+/(.*/)?ui/" AND NOT path MATCHES "^platform/")
    list(LENGTH floors windowFloor)
    set(${out} ${windowFloor} PARENT_SCOPE)
    return()
  endif()
  set(best -1)
  set(bestLength 0)
  set(index 0)
  foreach(prefix IN LISTS floors)
    string(LENGTH "${prefix}" length)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0 AND length GREATER bestLength)
      set(best ${index})
      set(bestLength ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# The number of the first line of a file that includes a header.
function(line_of_include path header out)
  file(STRINGS "${path}" all)
  set(number 0)
  foreach(line IN LISTS all)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"" AND CMAKE_MATCH_1 STREQUAL header)
      break()
    endif()
  endforeach()
  set(${out} ${number} PARENT_SCOPE)
endfunction()

set(allowed "")
if(EXISTS "${allowListFile}")
  file(STRINGS "${allowListFile}" allowLines)
  foreach(line IN LISTS allowLines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    list(APPEND allowed "${line}")
  endforeach()
endif()

set(offences "")
set(used "")
file(GLOB tops RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES true ${SOURCE_DIR}/*)
foreach(top IN LISTS tops)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${top} OR top MATCHES "^\\.")
    continue()
  endif()
  list(FIND unordered "${top}/" skip)
  if(NOT skip EQUAL -1)
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp ${SOURCE_DIR}/${top}/*.inc)
  foreach(file IN LISTS sources)
    if(file MATCHES "(^|/)(tests|fuzz)/" OR file MATCHES "^platform/testing/")
      continue()
    endif()
    floor_of("${file}" own)
    if(own EQUAL -1)
      list(APPEND offences "${file}: its folder has no place in the order of floors")
      continue()
    endif()
    # Only the include lines are read here, which keeps the check to seconds;
    # the line number is looked up for an offence alone.
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      floor_of("${header}" target)
      if(target GREATER own)
        list(FIND allowed "${file}: ${header}" listed)
        if(listed EQUAL -1)
          line_of_include("${SOURCE_DIR}/${file}" "${header}" number)
          list(APPEND offences "${file}:${number}: includes ${header}")
        else()
          list(APPEND used "${file}: ${header}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
foreach(entry IN LISTS allowed)
  list(FIND used "${entry}" seen)
  if(seen EQUAL -1)
    list(APPEND offences "${entry}: no longer includes upward; take it out of cmake/upward-includes.txt")
  endif()
endforeach()
list(REMOVE_DUPLICATES offences)
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Includes that reach a higher floor:\n  ${text}")
endif()
