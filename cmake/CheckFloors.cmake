# Fails when a product file includes a header of a floor its own floor may
# not reach, naming the file and the line. Every top-level folder with
# sources is a floor of the order below, from the bottom; a floor inside a
# folder (import/services/) is the longest matching prefix. A floor reaches
# its own headers and those of the floors below it, unless `reaches` states
# what it reaches: a floor with a stated reach is walled off from every floor
# it does not name (a reach may also name one header), so that the window
# foundation, the update launcher and the manager plug-in stay out of the
# procedures and the program. An area's ui/ folder holds that area's windows
# and may reach every floor, the window foundation included; the ui/ folder
# of a floor with a stated reach stands on that floor instead. Tests, fuzz
# targets, the test support and the benchmarks are not read. A folder with
# sources that the order does not name fails too: a new folder takes its
# place in the order first. Inside the larger floors the first-level
# subfolders have an order of their own, kept the same way (see
# `subfolder_orders`).
# scripts/include-table reads the same tables.
#
#   cmake -DSOURCE_DIR=<tree> -P CheckFloors.cmake
#   cmake -DSELF_TEST=ON -DSCRATCH_DIR=<folder> -P CheckFloors.cmake
#
# The second form plants offending includes in a small tree under
# SCRATCH_DIR and fails unless the check finds exactly those, and finds a
# listed upward line that no longer offends.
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
# The floors whose reach is stated, each as "floor: what it reaches".
set(reaches
  # The window foundation shows the page, its objects and the command
  # language; the procedures and the program install what it needs of them.
  "gui/: platform/ runtime/ import/services/ objects/ output/ sets/ workfile/ lang/"
  # The launcher is a program of its own over the platform layer.
  "updater/: platform/"
  # The plug-in serves the program's type library and nothing else of it.
  "manager/: platform/ app/automation/tamrix_type_library.h")
# The orders of the first-level subfolders inside a floor, each as
# "floor: subfolders from the bottom". A file of a subfolder (or of a folder
# deeper inside it) includes headers of its own subfolder and of those below
# it; the floor's own files stand above all its subfolders, or where "." names
# their place; its ui/ folders, at any depth, hold its windows and reach every
# subfolder, and its tests/ and fuzz/ folders are not read. A subfolder with
# sources that its floor's order does not name fails too. The orders leave the
# fewest upward lines of the include graph (scripts/include-table
# --subfolders computes it) that a natural order allows.
set(subfolder_orders
  "graph/: smoothing device model objects layers statlayers axes axis build records pages output options distanalysis controls commands"
  "dataset/: api core base formats odbc raw sas sheet spss stata exports"
  "dbengine/: api core store query model server native drivers online exports"
  "estimation/: equation dialogs handlers cointreg diagnostics eqtests optimizer tscx panel var pool system arch arma glm discrete logl quantile sspace stepwise"
  # The language: its words, the series expressions and the solvers over
  # them, the statement parser, the evaluator, the commands and the
  # interpreter of programs that runs them all.
  "lang/: keywords rpn solve parser eval command program"
  # The matrix engine: storage blocks, the views over them, orderings,
  # products, numeric kernels, factorisations and the decompositions built on
  # them.
  "matrix/: storage views ordering products numeric factorisations decompositions"
  # The runtime's own files (the thread error, the codes, the number formatter
  # and scanner) below its rooms.
  "runtime/: . settings text records random files dates common"
  # The active page first, then the structure of a page, its pages, the
  # links between them and the files they are read from and written to.
  "workfile/: . records structure pages links files"
  # Output: the byte sinks and the filters' interface, text objects, tables
  # and the spools that hold them both.
  "output/: sinks text table spool"
  # The symbolic-math library: its C interface (formulon.h) at the bottom and
  # its exports at the top.
  "formulon/: . text support numbers names functions tree rules parse rewrite print builtins api")
# Folders that hold no product code of the engine's order.
set(unordered "bench/" "build/" "cmake/" "examples/" "resources/" "scripts/")
# Upward includes that are still to be removed, one "file: header" a line.
# The list only shrinks: an entry that no longer offends fails as well.
set(allowListName "cmake/upward-includes.txt")

# The stated reach of a floor, empty when the floor has none.
function(stated_reach floor out)
  set(found "")
  foreach(entry IN LISTS reaches)
    if(entry MATCHES "^([^:]+):[ \t]*(.*)$" AND CMAKE_MATCH_1 STREQUAL floor)
      string(REGEX REPLACE "[ \t]+" ";" found "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# What each floor may reach, as a global property per floor: its stated
# reach, else every floor below it.
function(set_up_reaches)
  set(below "")
  foreach(floor IN LISTS floors)
    stated_reach("${floor}" stated)
    string(MAKE_C_IDENTIFIER "reach_of_${floor}" key)
    if(stated)
      set_property(GLOBAL PROPERTY ${key} "${stated}")
      set_property(GLOBAL PROPERTY walled_${key} TRUE)
    else()
      set_property(GLOBAL PROPERTY ${key} "${below}")
    endif()
    list(APPEND below "${floor}")
  endforeach()
endfunction()

# The order of each floor's subfolders, as a global property per floor.
function(set_up_subfolder_orders)
  foreach(entry IN LISTS subfolder_orders)
    if(entry MATCHES "^([^:]+):[ \t]*(.*)$")
      string(MAKE_C_IDENTIFIER "order_in_${CMAKE_MATCH_1}" key)
      string(REGEX REPLACE "[ \t]+" ";" order "${CMAKE_MATCH_2}")
      set_property(GLOBAL PROPERTY ${key} "${order}")
    endif()
  endforeach()
endfunction()

# Where a path stands in its floor's order of subfolders, as "floor|place":
# the place of its first-level subfolder from the bottom, the length of the
# order for the floor's own files, "stray" for a subfolder the order does
# not name; empty when the floor has no order or for a ui/, tests/ or fuzz/
# folder.
function(place_of path out)
  looked_up_by_folder(place "${path}" found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(place_of_folder path out)
  set(found "")
  if(path MATCHES "^([^/]+/)(.*)$")
    set(floor "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
    string(MAKE_C_IDENTIFIER "order_in_${floor}" key)
    get_property(order GLOBAL PROPERTY ${key})
    if(order AND NOT rest MATCHES "(^|/)(ui|tests|fuzz)/")
      if(rest MATCHES "^([^/]+)/")
        list(FIND order "${CMAKE_MATCH_1}" place)
        if(place EQUAL -1)
          set(place stray)
        endif()
      else()
        list(FIND order "." place)
        if(place EQUAL -1)
          list(LENGTH order place)
        endif()
      endif()
      set(found "${floor}|${place}")
    endif()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Whether a file at `own` (a place_of) may include a header at `target`:
# false for a header of a subfolder higher in the same floor's order.
function(may_reach_within own target out)
  set(result TRUE)
  if(own MATCHES "^([^|]+)[|]([0-9]+)$")
    set(ownFloor "${CMAKE_MATCH_1}")
    set(ownPlace "${CMAKE_MATCH_2}")
    if(target MATCHES "^([^|]+)[|]([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL ownFloor
       AND CMAKE_MATCH_2 GREATER ownPlace)
      set(result FALSE)
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The floor a path stands on: the longest matching prefix of the order, "ui/"
# for an area's windows, empty for none.
function(floor_of path out)
  looked_up_by_folder(floor "${path}" found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# `kind`_of_folder(path) for a path, which depends only on the path's
# folder, so each folder is looked up once.
function(looked_up_by_folder kind path out)
  string(FIND "${path}" "/" slash REVERSE)
  string(SUBSTRING "${path}" 0 ${slash} folder)
  string(MAKE_C_IDENTIFIER "${kind}_of_${folder}" key)
  get_property(known GLOBAL PROPERTY ${key} SET)
  if(known)
    get_property(found GLOBAL PROPERTY ${key})
  else()
    cmake_language(CALL ${kind}_of_folder "${path}" found)
    set_property(GLOBAL PROPERTY ${key} "${found}")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(floor_of_folder path out)
  set(best "")
  set(bestLength 0)
  foreach(prefix IN LISTS floors)
    string(LENGTH "${prefix}" length)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0 AND length GREATER bestLength)
      set(best "${prefix}")
      set(bestLength ${length})
    endif()
  endforeach()
  if(path MATCHES "^[^/]+/(.*/)?ui/" AND NOT path MATCHES "^platform/")
    string(MAKE_C_IDENTIFIER "reach_of_${best}" key)
    get_property(walled GLOBAL PROPERTY walled_${key})
    if(NOT walled)
      set(best "ui/")
    endif()
  endif()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Whether a file on floor `own` may include `header`, which stands on `target`.
function(may_reach own target header out)
  set(result TRUE)
  if(NOT own STREQUAL target AND NOT own STREQUAL "ui/")
    string(MAKE_C_IDENTIFIER "reach_of_${own}" key)
    get_property(reach GLOBAL PROPERTY ${key})
    list(FIND reach "${target}" floorAt)
    list(FIND reach "${header}" headerAt)
    if(floorAt EQUAL -1 AND headerAt EQUAL -1)
      set(result FALSE)
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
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

# One line per include of the tree at root that reaches beyond its floor.
function(floor_offences root out)
  set(allowed "")
  set(unexplained "")
  if(EXISTS "${root}/${allowListName}")
    file(STRINGS "${root}/${allowListName}" allowLines)
    foreach(line IN LISTS allowLines)
      if(line MATCHES "^[ \t]*(#|$)")
        continue()
      endif()
      # An entry says why it stays after a "#".
      string(REGEX REPLACE "[ \t]*#.*$" "" entry "${line}")
      list(APPEND allowed "${entry}")
      if(NOT line MATCHES "#[ \t]*[^ \t]")
        list(APPEND unexplained "${entry}")
      endif()
    endforeach()
  endif()
  set(offences "")
  set(used "")
  file(GLOB tops RELATIVE ${root} LIST_DIRECTORIES true ${root}/*)
  list(SORT tops)
  foreach(top IN LISTS tops)
    if(NOT IS_DIRECTORY ${root}/${top} OR top MATCHES "^\\.")
      continue()
    endif()
    list(FIND unordered "${top}/" skip)
    if(NOT skip EQUAL -1)
      continue()
    endif()
    file(GLOB_RECURSE sources RELATIVE ${root}
         ${root}/${top}/*.h ${root}/${top}/*.cpp ${root}/${top}/*.inc)
    list(SORT sources)
    foreach(file IN LISTS sources)
      if(file MATCHES "(^|/)(tests|fuzz)/" OR file MATCHES "^platform/testing/")
        continue()
      endif()
      floor_of("${file}" own)
      if(own STREQUAL "")
        list(APPEND offences "${file}: its folder has no place in the order of floors")
        continue()
      endif()
      place_of("${file}" ownPlace)
      if(ownPlace MATCHES "^([^|]+)[|]stray$")
        list(APPEND offences "${file}: its folder has no place in the order of ${CMAKE_MATCH_1}'s subfolders")
        continue()
      endif()
      # Only the include lines are read here, which keeps the check to seconds;
      # the line number is looked up for an offence alone.
      file(STRINGS ${root}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
          continue()
        endif()
        set(header "${CMAKE_MATCH_1}")
        floor_of("${header}" target)
        # A header of no floor (a generated one, say) is not the check's.
        if(target STREQUAL "")
          continue()
        endif()
        may_reach("${own}" "${target}" "${header}" reachable)
        if(reachable AND ownPlace)
          place_of("${header}" targetPlace)
          may_reach_within("${ownPlace}" "${targetPlace}" reachable)
        endif()
        if(NOT reachable)
          list(FIND allowed "${file}: ${header}" listed)
          if(listed EQUAL -1)
            line_of_include("${root}/${file}" "${header}" number)
            list(APPEND offences "${file}:${number}: includes ${header}")
          else()
            list(APPEND used "${file}: ${header}")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  foreach(entry IN LISTS unexplained)
    list(APPEND offences "${entry}: says not why it stays, so write the reason after a \"#\" in ${allowListName}")
  endforeach()
  foreach(entry IN LISTS allowed)
    list(FIND used "${entry}" seen)
    if(seen EQUAL -1)
      list(APPEND offences "${entry}: no longer includes upward; take it out of ${allowListName}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES offences)
  set(${out} "${offences}" PARENT_SCOPE)
endfunction()

set_up_reaches()
set_up_subfolder_orders()

if(SELF_TEST)
  if(NOT SCRATCH_DIR)
    message(FATAL_ERROR "The self-test needs -DSCRATCH_DIR=<folder>")
  endif()
  set(root "${SCRATCH_DIR}/floors-tree")
  file(REMOVE_RECURSE "${root}")
  # Each file includes one header; the planted offenders are the files
  # whose header lies outside their floor's reach.
  set(plants
    # The window foundation and the procedures are walled off both ways.
    "gui/windows/base_window.cpp|estimation/var/var_object.h|offends"
    "estimation/var/var_object.cpp|gui/windows/base_window.h|offends"
    # The window foundation reaches the page, not the program.
    "gui/look/color_theme.cpp|app/shell/frame_commands.h|offends"
    "gui/controls/tree.cpp|workfile/active_page.h|passes"
    # The launcher reaches the platform layer alone, its ui/ folder too.
    "updater/launcher.cpp|runtime/text/text_helpers.h|offends"
    "updater/ui/launcher_main.cpp|updater/launcher.h|passes"
    "updater/ui/update_prompt.cpp|gui/dialogs/message_box.h|offends"
    # The plug-in reaches the one header it names of the program.
    "manager/manager_object.cpp|app/automation/tamrix_type_library.h|passes"
    "manager/manager_module.cpp|app/automation/automation_server.h|offends"
    # Floors without a stated reach keep the order.
    "estimation/pool/pool.cpp|lang/command/command_processor.h|passes"
    "lang/eval/evaluate.cpp|estimation/pool/pool.h|offends"
    # An area's windows reach every floor.
    "data/series/ui/series_window.cpp|gui/windows/base_window.h|passes"
    "data/series/ui/series_table.cpp|estimation/var/var_object.h|passes"
    # A folder the order does not name.
    "nowhere/stray.cpp|platform/sys/file_io.h|stray")
  # Inside a floor, its subfolders keep their order, from the lowest and the
  # highest of the real orders; a deeper folder counts with its first-level
  # subfolder, the floor's own files stand above them all and its ui/
  # folders reach every subfolder. One upward line is listed as still to
  # be removed, and one listed line no longer offends.
  string(MAKE_C_IDENTIFIER "order_in_graph/" key)
  get_property(order GLOBAL PROPERTY ${key})
  list(GET order 0 low)
  list(GET order -1 high)
  string(MAKE_C_IDENTIFIER "order_in_estimation/" key)
  get_property(order GLOBAL PROPERTY ${key})
  list(GET order 0 lowest)
  list(GET order -1 highest)
  list(APPEND plants
    "graph/${low}/low_part.cpp|graph/${high}/high_part.h|offends"
    "graph/${high}/high_part.cpp|graph/${low}/low_part.h|passes"
    "graph/${low}/inner/deeper_part.cpp|graph/${high}/high_part.h|offends"
    "graph/${high}/inner/deeper_part.cpp|graph/${low}/inner/deeper_part.h|passes"
    "graph/${low}/ui/low_window.cpp|graph/${high}/high_part.h|passes"
    "graph/graph_entry.cpp|graph/${high}/high_part.h|passes"
    "graph/${high}/entry_user.cpp|graph/graph_entry.h|offends"
    "graph/unlisted/stray_part.cpp|graph/${low}/low_part.h|stray in graph/"
    "estimation/${lowest}/listed_part.cpp|estimation/${highest}/listed_part.h|listed"
    "estimation/${lowest}/bare_part.cpp|estimation/${highest}/listed_part.h|listed")
  # In a side library the C interface stands at the bottom and what makes
  # every reader or driver at the top: the interface or a reader that
  # includes the top fails, the top that includes a reader passes.
  foreach(library IN ITEMS dataset dbengine)
    string(MAKE_C_IDENTIFIER "order_in_${library}/" key)
    get_property(order GLOBAL PROPERTY ${key})
    list(GET order 0 bottom)
    list(GET order -2 reader)
    list(GET order -1 top)
    list(APPEND plants
      "${library}/${bottom}/interface_part.h|${library}/${top}/maker_part.h|offends"
      "${library}/${reader}/reader_part.cpp|${library}/${top}/maker_part.h|offends"
      "${library}/${top}/maker_part.cpp|${library}/${reader}/reader_part.h|passes"
      "${library}/${reader}/reader_part.h|${library}/${bottom}/interface_part.h|passes")
  endforeach()
  # Where "." names the place of a floor's own files (the runtime's, at the
  # bottom), they include no subfolder's headers and every subfolder reaches
  # them.
  string(MAKE_C_IDENTIFIER "order_in_runtime/" key)
  get_property(order GLOBAL PROPERTY ${key})
  list(GET order 0 rootPlace)
  list(GET order -1 roomTop)
  if(NOT rootPlace STREQUAL ".")
    message(FATAL_ERROR "The runtime's own files no longer stand at the bottom of its order")
  endif()
  list(APPEND plants
    "runtime/own_part.cpp|runtime/${roomTop}/room_part.h|offends"
    "runtime/${roomTop}/room_user.cpp|runtime/own_part.h|passes")
  file(WRITE "${root}/${allowListName}"
       "# still to go\n"
       "estimation/${lowest}/listed_part.cpp: estimation/${highest}/listed_part.h  # planted\n"
       "estimation/${lowest}/bare_part.cpp: estimation/${highest}/listed_part.h\n"
       "estimation/${lowest}/mended_part.cpp: estimation/${highest}/listed_part.h # planted\n")
  file(WRITE "${root}/estimation/${lowest}/mended_part.cpp" "#include \"estimation/${lowest}/listed_part.h\"\n")
  set(expected
    "estimation/${lowest}/mended_part.cpp: estimation/${highest}/listed_part.h: no longer includes upward; take it out of ${allowListName}"
    "estimation/${lowest}/bare_part.cpp: estimation/${highest}/listed_part.h: says not why it stays, so write the reason after a \"#\" in ${allowListName}")
  set(listedLines "")
  foreach(plant IN LISTS plants)
    string(REPLACE "|" ";" parts "${plant}")
    list(GET parts 1 header)
    file(WRITE "${root}/${header}" "")
  endforeach()
  foreach(plant IN LISTS plants)
    string(REPLACE "|" ";" parts "${plant}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    list(GET parts 2 verdict)
    file(WRITE "${root}/${file}" "#include \"${header}\"\n")
    if(verdict STREQUAL "offends")
      list(APPEND expected "${file}:1: includes ${header}")
    elseif(verdict STREQUAL "stray")
      list(APPEND expected "${file}: its folder has no place in the order of floors")
    elseif(verdict MATCHES "^stray in (.*)$")
      list(APPEND expected "${file}: its folder has no place in the order of ${CMAKE_MATCH_1}'s subfolders")
    elseif(verdict STREQUAL "listed")
      list(APPEND listedLines "${file}:1: includes ${header}")
    endif()
  endforeach()
  floor_offences("${root}" offences)
  list(SORT offences)
  list(SORT expected)
  if(NOT "${offences}" STREQUAL "${expected}")
    file(REMOVE_RECURSE "${root}")
    list(JOIN offences "\n  " got)
    list(JOIN expected "\n  " wanted)
    message(FATAL_ERROR "The floor check found:\n  ${got}\nwhere the planted includes are:\n  ${wanted}")
  endif()
  # The include table reads the floors, reaches and orders from this file
  # and must name the same includes, the listed one among them (a stray
  # folder stands on no floor there).
  if(PYTHON)
    file(COPY "${CMAKE_CURRENT_LIST_FILE}" DESTINATION "${root}/cmake")
    execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/../scripts/include-table" --upward "${root}"
                    OUTPUT_VARIABLE report RESULT_VARIABLE status)
    string(REGEX MATCHALL "\n  [^\n]+: includes [^\n]+" listedByTable "${report}")
    string(REPLACE "\n  " "" listedByTable "${listedByTable}")
    list(FILTER expected INCLUDE REGEX ": includes ")
    list(APPEND expected ${listedLines})
    list(SORT expected)
    list(SORT listedByTable)
    if(NOT status EQUAL 0 OR NOT "${listedByTable}" STREQUAL "${expected}")
      file(REMOVE_RECURSE "${root}")
      list(JOIN listedByTable "\n  " got)
      message(FATAL_ERROR "scripts/include-table reads other floors than the check; it lists:\n  ${got}")
    endif()
  endif()
  file(REMOVE_RECURSE "${root}")
  return()
endif()

# A relative tree is taken from the folder the check runs in; a folder that
# holds no tree of ours would read no file and report every listed line as
# gone, so it is refused by name.
if(NOT DEFINED SOURCE_DIR OR SOURCE_DIR STREQUAL "")
  message(FATAL_ERROR "CheckFloors.cmake needs -DSOURCE_DIR=<tree>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT EXISTS "${SOURCE_DIR}/cmake/upward-includes.txt" OR NOT IS_DIRECTORY "${SOURCE_DIR}/runtime")
  message(FATAL_ERROR "SOURCE_DIR ${SOURCE_DIR} holds no source tree (no cmake/upward-includes.txt, no runtime/)")
endif()
floor_offences("${SOURCE_DIR}" offences)
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Includes that reach beyond their floor:\n  ${text}")
endif()
